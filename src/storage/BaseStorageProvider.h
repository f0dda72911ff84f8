// An extra copy of a cloud store's data kept somewhere other than the game services, for a user of
// its own. A cloud store initialises its providers, mirrors changed commits to them and merges what
// they deliver like any other copy.
#pragma once

#include "storage/UserInfo.h"

#include <functional>
#include <optional>
#include <string>

namespace grove {

class CloudCore;

class BaseStorageProvider {
public:
    // (the provider's copy or none, the user whose password encrypted it)
    using DataCB =
        std::function<void(const std::optional<std::string>& data, const std::optional<UserInfo>& cryptUser)>;

    virtual ~BaseStorageProvider() = default;

    // Called once by the owning store; the callback delivers copies for merging (main thread).
    virtual void init(CloudCore& core, DataCB onDataUpdated, const std::string& storeName);
    // The provider's copy as it holds it (stored text), or none.
    virtual std::optional<std::string> getData() = 0;
    virtual bool isAvailable() = 0;
    // The user whose password encrypts this provider's copies.
    virtual std::optional<UserInfo> getCryptUser() = 0;
    // A changed commit of the store, encrypted for getCryptUser().
    virtual void setNewData(const std::optional<UserInfo>& user, const std::string& data) = 0;
    // The store now holds the data of this user.
    virtual void setMainUser(const std::optional<UserInfo>& user, bool hasDataChange);

    const std::string& getName() const { return name; }
    const std::optional<UserInfo>& getMainUser() const { return mainUser; }
    bool mainUserSet() const { return mainUserWasSet; }
    // Delivers a copy to the store when there is one, or when no main user is known yet.
    void sendNewData(const std::optional<std::string>& data);

protected:
    DataCB onDataUpdatedCB;
    std::optional<UserInfo> mainUser;
    bool mainUserWasSet = false;
    std::string name;
};

} // namespace grove
