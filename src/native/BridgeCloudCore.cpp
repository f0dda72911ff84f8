/*
 * Forwards cloud storage and secure key requests to the GameLib and Misc objects reached through
 * nComm_, and delays to CoreNativeBehaviour. It keeps no results itself: callbacks are moved
 * along, and answers arrive through them.
 */
#include "native/BridgeCloudCore.h"

#include "native/CoreNativeBehaviour.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/NComm.h"

namespace grove {

void BridgeCloudCore::waitForSeconds(float seconds, Action action) {
    CoreNativeBehaviour::waitForSeconds(seconds, std::move(action));
}

void BridgeCloudCore::loadStorageData(const std::string& name, const std::string& userId, bool useLegacyAPI,
                                      bool forceReload) {
    nComm_.getGameLib().loadStorageData(name, userId, useLegacyAPI, forceReload);
}

void BridgeCloudCore::setStorageData(const std::string& name, const std::string& sData, bool resolve,
                                     std::int32_t dataIndex, const std::string& userId, bool useLegacyAPI,
                                     DoneCB done) {
    nComm_.getGameLib().setStorageData(name, sData, resolve, dataIndex, userId, useLegacyAPI, std::move(done));
}

void BridgeCloudCore::setSavedGameCB(const std::string& name, StorageDataCB cb, ConflictCB conflictCB) {
    nComm_.getGameLib().setSavedGameCB(name, std::move(cb), std::move(conflictCB));
}

void BridgeSecureKeyStore::saveSecure(const std::string& key, const std::string& value, bool canBackup, DoneCB done) {
    nComm_.getMisc().saveSecure(key, value, canBackup, std::move(done));
}

// Wraps the callback to turn an empty string into nullopt, so a stored empty value and a missing
// one look the same to the caller. The supported flag passes through unchanged, which lets the
// caller tell "no value" from "no secure storage".
void BridgeSecureKeyStore::getSecure(const std::string& key, ValueCB cb) {
    nComm_.getMisc().getSecure(key, [cb = std::move(cb)](std::string value, bool supported) {
        if (cb)
            cb(value.empty() ? std::nullopt : std::optional<std::string>(std::move(value)), supported);
    });
}

} // namespace grove
