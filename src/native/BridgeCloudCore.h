// The cloud stores' and the secure store's view of the native bridge: saved games through GameLib,
// secure keys through Misc, timed callbacks through the driver.
#pragma once

#include "storage/CloudCore.h"
#include "storage/SecureDeviceStorage.h"

namespace grove {

class NComm;

// Saved-game requests and timers over one bridge; the bridge must outlive it.
class BridgeCloudCore : public CloudCore, private CloudSavedGames {
public:
    explicit BridgeCloudCore(NComm& nComm) : nComm_(nComm) {}

    CloudSavedGames& getSavedGames() override { return *this; }
    // Game time of the driver (CoreNativeBehaviour::waitForSeconds); dropped without a driver.
    void waitForSeconds(float seconds, Action action) override;

private:
    void loadStorageData(const std::string& name, const std::string& userId, bool useLegacyAPI,
                         bool forceReload) override;
    void setStorageData(const std::string& name, const std::string& sData, bool resolve, std::int32_t dataIndex,
                        const std::string& userId, bool useLegacyAPI, DoneCB done) override;
    void setSavedGameCB(const std::string& name, StorageDataCB cb, ConflictCB conflictCB) override;

    NComm& nComm_;
};

// Secure keys through the misc component; the bridge must outlive it.
class BridgeSecureKeyStore : public SecureKeyStore {
public:
    explicit BridgeSecureKeyStore(NComm& nComm) : nComm_(nComm) {}
    void saveSecure(const std::string& key, const std::string& value, bool canBackup, DoneCB done) override;
    // An empty value from the native side means none.
    void getSecure(const std::string& key, ValueCB cb) override;

private:
    NComm& nComm_;
};

} // namespace grove
