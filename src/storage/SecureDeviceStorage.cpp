/*
 * Tries the secure key store first and turns to the encrypted fallback store once an answer says
 * the device has none. Both directions steer by storageInitialized and isSupported, which the
 * answers to getSecure set: get calls itself again to land in the fallback branch, and save, while
 * nothing is known yet, runs a get just to learn the answer. A value found only in the fallback
 * store is copied into the secure one when it is read.
 */
#include "storage/SecureDeviceStorage.h"

namespace grove {

SecureDeviceStorage::SecureDeviceStorage(SecureKeyStore& core, bool canBackup, Storage2& fallbackStorage)
    : core(core), canBackup(canBackup), fallbackStorage(fallbackStorage) {
    // Tokens must never rest in the clear, not even on devices without a secure store.
    if (!fallbackStorage.hasPassword())
        throw StorageError(FALLBACK_NOT_ENCRYPTED);
}

std::optional<std::string> SecureDeviceStorage::fallbackValue(const std::string& key) {
    const Storage2::Value v = fallbackStorage.get(getFallbackKey(key), Storage2::Value());
    // A missing entry and an entry that is not text both count as no value.
    if (!v.is_string())
        return std::nullopt;
    return v.get<std::string>();
}

void SecureDeviceStorage::get(const std::string& key, GetCB callback) {
    if (storageInitialized && !isSupported) {
        if (callback)
            callback(fallbackValue(key));
        return;
    }
    std::weak_ptr<char> alive = alive_;
    core.getSecure(key, [this, alive, key, callback = std::move(callback)](std::optional<std::string> value,
                                                                           bool supported) mutable {
        // The answer may come after this object is gone; the expired weak pointer then stops it
        // from touching the fields.
        if (!alive.lock())
            return;
        storageInitialized = true;
        isSupported = supported;
        if (!supported) {
            get(key, std::move(callback));
            return;
        }
        if (value) {
            if (callback)
                callback(std::move(value));
            return;
        }
        std::optional<std::string> fallback = fallbackValue(key);
        if (fallback)
            save(key, *fallback); // moves it into the secure store; the fallback entry stays
        if (callback)
            callback(std::move(fallback));
    });
}

void SecureDeviceStorage::save(const std::string& key, const std::string& value) {
    // The value read is ignored; by the time the callback runs, storageInitialized is set, so the
    // second save cannot come back here.
    if (!storageInitialized) {
        std::weak_ptr<char> alive = alive_;
        get(key, [this, alive, key, value](std::optional<std::string>) {
            if (alive.lock())
                save(key, value);
        });
        return;
    }
    if (!isSupported) {
        fallbackStorage.set(getFallbackKey(key), value);
        fallbackStorage.commit();
        return;
    }
    core.saveSecure(key, value, canBackup, nullptr);
}

} // namespace grove
