// The request-reward protocol: friends' answers to the player's requests are collected in a store,
// and the backend's request service confirms when an item has enough of them.
#pragma once

#include "native/FBTypes.h"
#include "native/LifeToken.h"

#include "storage/Storage2.h"

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace grove {

class BaseCore;
class Misc;

class FBRequestManager {
public:
    // Key, in the store given to setOnRequestCB, of the map request data -> ids of friends who answered.
    static constexpr const char* PREF_REQ_STORAGE = "rst";
    static constexpr const char* REQUESTS_URL = "https://backend.grovecleave.example/fb_services/fb_requests.php";

    using FriendRequestCB = std::function<void(const FBRequestData&)>;
    using RequestTypesCB = std::function<void(const std::vector<std::string>&)>;
    using IsCompletedCB = std::function<bool(const std::string& reqData)>;
    using GrantCB = std::function<void(const std::string& reqData)>;
    using BoolCB = std::function<void(bool)>;
    using Answers = std::map<std::string, std::vector<std::string>>;

    // Both must outlive the manager (the core owns it).
    FBRequestManager(BaseCore& core, Misc& misc);

    // Processes what was held for the listeners. `st` must outlive the manager.
    void setOnRequestCB(Storage2& st, FriendRequestCB onFriendRequestCB, RequestTypesCB onRequestTypeCompleted,
                        IsCompletedCB isReqCompletedCB, GrantCB onReqTargetReachedGiveLocalPrice);
    void handleRequestData(const std::vector<FBRequestData>& list);
    void handleRequestsCompleted(const std::string& text);
    void requestFromFriends(const std::string& reqData, std::int32_t requiredUsers, const std::string& requestSelfTitle,
                            const std::string& reqText, BoolCB cb);
    void checkCompletedRequests();
    // Adds friends' answers (for items not done yet) without committing.
    void mergeData(const Answers& newData);

    // The collected answers as stored under PREF_REQ_STORAGE (empty without a store).
    Answers getAnswers() const;
    // Where the request service lives; REQUESTS_URL unless configured.
    void setRequestsUrl(std::string url) { requestsUrl_ = std::move(url); }
    const std::string& getRequestsUrl() const { return requestsUrl_; }

private:
    void parseRequestData(const std::vector<FBRequestData>& list);
    bool isDone(const std::string& reqData) const { return isReqCompletedCB && isReqCompletedCB(reqData); }
    // Adds the id unless present; true when added.
    static bool addAnswer(Answers& answers, const std::string& reqData, const std::string& friendId);
    void storeAnswers(const Answers& answers);
    // A POST to the request service with "a", "u" and the sign-in token "t" appended; cb(success).
    void post(std::vector<std::pair<std::string, std::string>> fields, BoolCB cb);
    void complete(const std::string& reqData, const std::vector<std::string>& friendIds, BoolCB cb);

    BaseCore& core;
    Misc& misc;
    FriendRequestCB onFriendRequestCB;
    RequestTypesCB onRequestTypeCompleted;
    std::optional<std::vector<FBRequestData>> tmpReqData;
    std::optional<std::string> tmpReqCompleted;
    IsCompletedCB isReqCompletedCB;
    Storage2* st = nullptr;
    GrantCB onReqTargetReachedGiveLocalPrice;
    std::string requestsUrl_ = REQUESTS_URL;
    // Items asked to complete and not answered yet: a second check must not grant them twice.
    std::set<std::string> completing_;
    LifeToken life_;
};

} // namespace grove
