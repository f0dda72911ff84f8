#include "native/FBRequestManager.h"

#include "native/BaseCore.h"
#include "native/Misc.h"

#include <memory>

namespace grove {
namespace {

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += ',';
        out += item;
    }
    return out;
}

std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        out.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return out;
        start = comma + 1;
    }
}

} // namespace

FBRequestManager::FBRequestManager(BaseCore& core, Misc& misc) : core(core), misc(misc) {}

// [SECTION] Listeners and hand-off

void FBRequestManager::setOnRequestCB(Storage2& storage, FriendRequestCB friendRequestCB, RequestTypesCB typesCB,
                                      IsCompletedCB completedCB, GrantCB grantCB) {
    st = &storage;
    onFriendRequestCB = std::move(friendRequestCB);
    onRequestTypeCompleted = std::move(typesCB);
    isReqCompletedCB = std::move(completedCB);
    onReqTargetReachedGiveLocalPrice = std::move(grantCB);
    if (tmpReqData) {
        auto held = std::move(*tmpReqData);
        tmpReqData.reset();
        handleRequestData(held);
    }
    if (tmpReqCompleted) {
        auto held = std::move(*tmpReqCompleted);
        tmpReqCompleted.reset();
        handleRequestsCompleted(held);
    }
}

void FBRequestManager::handleRequestData(const std::vector<FBRequestData>& list) {
    if (!onFriendRequestCB)
        tmpReqData = list;
    else
        parseRequestData(list);
}

void FBRequestManager::handleRequestsCompleted(const std::string& text) {
    if (!onRequestTypeCompleted)
        tmpReqCompleted = text;
    else
        onRequestTypeCompleted(split(text));
}

// [SECTION] Incoming requests

void FBRequestManager::parseRequestData(const std::vector<FBRequestData>& list) {
    struct Group {
        std::string data;
        std::vector<const FBRequestData*> requests;
    };
    std::vector<Group> done, open;
    auto groupOf = [](std::vector<Group>& groups, const std::string& data) -> Group& {
        for (auto& g : groups)
            if (g.data == data)
                return g;
        groups.push_back(Group{data, {}});
        return groups.back();
    };
    for (const auto& request : list) {
        if (!request.data) {
            onFriendRequestCB(request);
            continue;
        }
        groupOf(isDone(*request.data) ? done : open, *request.data).requests.push_back(&request);
    }
    for (const auto& group : done) {
        std::vector<std::string> senders;
        for (const auto* request : group.requests)
            senders.push_back(request->fromId);
        complete(group.data, senders, {}); // the item is granted already; the answer does not matter
    }
    Answers answers = getAnswers();
    bool added = false;
    for (const auto& group : open)
        for (const auto* request : group.requests)
            added = addAnswer(answers, group.data, request->fromId) || added;
    if (added && st) {
        storeAnswers(answers);
        st->commit();
    }
    for (const auto& group : open)
        for (const auto* request : group.requests)
            onFriendRequestCB(*request);
}

// [SECTION] The collected answers

FBRequestManager::Answers FBRequestManager::getAnswers() const {
    Answers answers;
    if (!st || !st->isInited())
        return answers;
    const auto stored = st->get(PREF_REQ_STORAGE, Storage2::Value());
    if (!stored.is_object())
        return answers;
    for (const auto& [data, ids] : stored.items()) {
        auto& list = answers[data];
        if (ids.is_array())
            for (const auto& id : ids)
                if (id.is_string())
                    list.push_back(id.get<std::string>());
    }
    return answers;
}

bool FBRequestManager::addAnswer(Answers& answers, const std::string& reqData, const std::string& friendId) {
    auto& ids = answers[reqData];
    for (const auto& id : ids)
        if (id == friendId)
            return false;
    ids.push_back(friendId);
    return true;
}

void FBRequestManager::storeAnswers(const Answers& answers) {
    Storage2::Value map = Storage2::Value::object();
    for (const auto& [data, ids] : answers)
        map[data] = ids;
    st->set(PREF_REQ_STORAGE, map);
}

void FBRequestManager::mergeData(const Answers& newData) {
    if (!st)
        return;
    Answers answers = getAnswers();
    bool added = false;
    for (const auto& [data, ids] : newData) {
        if (isDone(data))
            continue;
        for (const auto& id : ids)
            added = addAnswer(answers, data, id) || added;
    }
    if (added)
        storeAnswers(answers);
}

// [SECTION] The request service

void FBRequestManager::post(std::vector<std::pair<std::string, std::string>> fields, BoolCB cb) {
    fields.emplace_back("a", misc.getFBAppId().value_or(""));
    fields.emplace_back("u", misc.getFBUserProfile() ? misc.getFBUserProfile()->id : std::string());
    fields.emplace_back("t", misc.getFBToken().value_or(""));
    core.wwwRequest(requestsUrl_, engine::WebForm(std::move(fields)),
                    life_.guard([cb = std::move(cb)](const Bytes& body, const std::string& error) {
                        callIf(cb, error.empty() && !body.empty());
                    }));
}

void FBRequestManager::complete(const std::string& reqData, const std::vector<std::string>& friendIds, BoolCB cb) {
    post({{"d", reqData}, {"p", joined(friendIds)}}, std::move(cb));
}

void FBRequestManager::requestFromFriends(const std::string& reqData, std::int32_t requiredUsers,
                                          const std::string& requestSelfTitle, const std::string& reqText, BoolCB cb) {
    if (!misc.isFBLoggedIn(true, false)) {
        callIf(cb, false);
        return;
    }
    misc.fbRequest(requestSelfTitle, Misc::FB_REQ_TYPE::NONE, reqText, std::nullopt, Misc::FB_REQ_FILTER::NONE,
                   std::nullopt, reqData,
                   life_.guard([this, reqData, requiredUsers, cb](std::optional<std::string> reqId,
                                                                  std::vector<std::string> recipients,
                                                                  const std::optional<std::string>&) {
                       if (!reqId) {
                           callIf(cb, false);
                           return;
                       }
                       post({{"d", reqData}, {"i", joined(recipients)}, {"c", std::to_string(requiredUsers)}}, cb);
                   }));
}

void FBRequestManager::checkCompletedRequests() {
    if (!isReqCompletedCB)
        return;
    struct Round {
        std::size_t waiting = 0;
        std::vector<std::string> granted; // in the order of the answers
    };
    auto round = std::make_shared<Round>();
    std::vector<std::pair<std::string, std::vector<std::string>>> items;
    for (const auto& [data, ids] : getAnswers())
        if (!completing_.count(data) && isReqCompletedCB(data))
            items.emplace_back(data, ids);
    round->waiting = items.size();
    for (const auto& [data, ids] : items) {
        completing_.insert(data);
        complete(data, ids, [this, round, data = data](bool ok) {
            completing_.erase(data);
            if (ok) {
                Answers answers = getAnswers();
                answers.erase(data);
                if (st)
                    storeAnswers(answers);
                round->granted.push_back(data);
            }
            if (--round->waiting > 0 || round->granted.empty())
                return;
            for (const auto& item : round->granted)
                callIf(onReqTargetReachedGiveLocalPrice, item);
            if (st)
                st->commit();
        });
    }
}

} // namespace grove
