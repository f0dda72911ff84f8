// Short texts (tokens, identifiers) kept in the platform's secure key store, with an encrypted
// ordinary store as fallback on devices without one. Whether the secure store exists is learnt from
// the native side's first answer and kept from then on.
#pragma once

#include "storage/Storage2.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace grove {

// The secure key store of the misc component (native/BridgeCloudCore.h has the bridge-backed one).
class SecureKeyStore {
public:
    using DoneCB = std::function<void(bool ok)>;
    // (value or none, whether the device has a secure store)
    using ValueCB = std::function<void(std::optional<std::string> value, bool supported)>;

    virtual ~SecureKeyStore() = default;
    virtual void saveSecure(const std::string& key, const std::string& value, bool canBackup, DoneCB done) = 0;
    virtual void getSecure(const std::string& key, ValueCB cb) = 0;
};

class SecureDeviceStorage {
public:
    static constexpr const char* FALLBACK_KEY = "sec_dev_st_";
    static constexpr const char* FALLBACK_NOT_ENCRYPTED = "Secure device storage needs an encrypted fallback store";

    using GetCB = std::function<void(std::optional<std::string> value)>;

    // The fallback store must have a password (throws StorageError FALLBACK_NOT_ENCRYPTED otherwise)
    // and be initialised before use. Both references must outlive this object.
    SecureDeviceStorage(SecureKeyStore& core, bool canBackup, Storage2& fallbackStorage);

    void save(const std::string& key, const std::string& value);
    void get(const std::string& key, GetCB callback);
    static std::string getFallbackKey(const std::string& key) { return FALLBACK_KEY + key; }

    bool isInitialized() const { return storageInitialized; }
    bool hasSecureStore() const { return isSupported; }

private:
    std::optional<std::string> fallbackValue(const std::string& key);

    SecureKeyStore& core;
    const bool canBackup;
    Storage2& fallbackStorage;
    bool storageInitialized = false;
    bool isSupported = false;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace grove
