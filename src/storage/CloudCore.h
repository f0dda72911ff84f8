// What a cloud store needs from the services core: the saved-game requests of the game services and
// timed callbacks. The bridge-backed implementation is native/BridgeCloudCore.h.
#pragma once

#include "storage/StorageData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace grove {

// The saved-game side of the game-services component.
class CloudSavedGames {
public:
    using StorageDataCB = std::function<void(StorageData)>;
    // (stored texts of the conflicting versions, player id)
    using ConflictCB = std::function<void(std::vector<std::string> versions, std::string userId)>;
    using DoneCB = std::function<void(bool ok)>;

    virtual ~CloudSavedGames() = default;
    // Asks for the user's copy; the answer comes through the data listener of `name`.
    virtual void loadStorageData(const std::string& name, const std::string& userId, bool useLegacyAPI,
                                 bool forceReload) = 0;
    // Uploads one copy. `done` may never be called (the native side need not answer).
    virtual void setStorageData(const std::string& name, const std::string& sData, bool resolve, std::int32_t dataIndex,
                                const std::string& userId, bool useLegacyAPI, DoneCB done) = 0;
    // Registers (or replaces) the listeners of one store. They are never removed, so they must be
    // safe to call after the store is gone.
    virtual void setSavedGameCB(const std::string& name, StorageDataCB cb, ConflictCB conflictCB) = 0;
};

class CloudCore {
public:
    using Action = std::function<void()>;

    virtual ~CloudCore() = default;
    virtual CloudSavedGames& getSavedGames() = 0;
    // Runs the action on the main thread after `seconds` of game time. The action may run after its
    // requester is gone; requesters guard their own actions.
    virtual void waitForSeconds(float seconds, Action action) = 0;
};

} // namespace grove
