/*
 * Turns game-service calls into numbered commands with two integers and a JSON payload, and turns
 * the replies back into callbacks. A request that expects its own answer registers its callbacks
 * with addCallbacks and sends the resulting id; handleCommand uses the id that comes back to fetch
 * the one that fits the outcome. Login, saved games and achievement images work differently: their
 * callbacks are kept in members, so they must be set before the reply arrives. Image replies are
 * also matched against a generation counter, and text images are decoded on a background task
 * before they return to the main thread.
 */
#include "native/GameLib.h"

#include "native/CoreNativeBehaviour.h"
#include "native/NativeJson.h"

#include "storage/BGTask.h"

namespace grove {
namespace {

// Built with parentheses on purpose: Json{values} could yield an array that contains the array.
Json list(const std::vector<std::string>& values) {
    return Json(values);
}
Json list(const std::vector<std::int32_t>& values) {
    return Json(values);
}

template <class T> T readRecord(const Json& e) {
    return T(e);
}
// UserInfo is read by a free function instead of a constructor taking Json, so recordsOf needs
// this specialization to treat it like the other records.
template <> UserInfo readRecord<UserInfo>(const Json& e) {
    return userInfoFromJson(e);
}

// A missing key, a value that is not an array and a payload that is not an object all give an
// empty vector, so callers can't tell them from an empty list. Nothing is caught here: an
// exception from one record loses the whole list.
template <class T> std::vector<T> recordsOf(const Json& data, const char* key) {
    std::vector<T> out;
    if (!data.is_object())
        return out;
    auto it = data.find(key);
    if (it == data.end() || !it->is_array())
        return out;
    for (const auto& e : *it)
        out.push_back(readRecord<T>(e));
    return out;
}

} // namespace

// [SECTION] Outgoing

void GameLib::initLogin(LoginStatusCB loginStatus, std::int32_t photoSize, std::int32_t loginTimeoutInSecs) {
    // Stored before sending so that a reply finds it. It is not tied to a request id and stays in
    // place, so onLogin can call it for later logins and logouts too.
    loginStatus_ = std::move(loginStatus);
    send(INIT_LOGIN, 0, photoSize, loginTimeoutInSecs, Json());
}

// Id 0 means that no callback is registered for the request; login results are reported by onLogin
// through the callback given to initLogin.
void GameLib::authenticateUser() {
    send(AUTH_USER, 0);
}

void GameLib::createTurnBasedGame(std::int32_t minPlayers, std::int32_t maxPlayers,
                                  const std::optional<std::string>& message, std::uint32_t group, std::uint32_t mask,
                                  const std::optional<std::vector<std::string>>& ids, MatchCB onSuccess,
                                  TBErrorCB onError) {
    // Payload keys belong to their command and are not shared: "ms" is the mask here but the
    // message text in tbSendMove and tbEndMatch.
    Json d = {{"gr", group}, {"ms", mask}};
    // An absent list leaves the key out, while a present but empty one is sent as an empty array,
    // so the receiver can tell them apart.
    if (ids)
        d["ids"] = list(*ids);
    if (message)
        d["msg"] = *message;
    // The order of the callbacks is a contract with handleCommand, which asks for success at index
    // 0 and error at index 1, with these exact types. Change both places together.
    send(CREATE_TB_GAME, addCallbacks(std::move(onSuccess), std::move(onError)), minPlayers, maxPlayers, d);
}

void GameLib::loadTurnBasedGames(MatchesCB onLoadTBSuccess, TBErrorCB onLoadTBError) {
    send(LOAD_GAMES, addCallbacks(std::move(onLoadTBSuccess), std::move(onLoadTBError)));
}

void GameLib::getPlayerInfo(const std::vector<std::string>& playerIds, std::int32_t photoSize, PlayersCB onSuccess,
                            TBErrorCB onError) {
    send(GET_PLAYER_INFO, addCallbacks(std::move(onSuccess), std::move(onError)), photoSize, 0,
         Json{{"i", list(playerIds)}});
}

void GameLib::getTBGameData(const std::string& gameId, DataCB onSuccess, TBErrorCB onError) {
    send(GET_TB_GAME_DATA, addCallbacks(std::move(onSuccess), std::move(onError)), Json{{"i", gameId}});
}

void GameLib::tbSendMove(const std::string& gameId, const std::vector<std::int32_t>& nextParticipants,
                         std::int64_t timeout, const std::optional<std::string>& message, const Bytes& moveData,
                         MatchResultCB onSuccess, Done onError) {
    // Move data is raw bytes, which JSON text can't hold, so it travels as base64; tbEndMatch does
    // the same with its game data.
    Json d = {{"g", gameId}, {"n", list(nextParticipants)}, {"t", timeout}, {"md", base64Encode(moveData)}};
    if (message)
        d["ms"] = *message;
    send(TB_SEND_MOVE, addCallbacks(std::move(onSuccess), std::move(onError)), d);
}

void GameLib::tbEndMatch(const std::string& gameId, const Bytes& gameData, const std::optional<std::string>& message,
                         const std::vector<std::int32_t>& playerStates, MatchResultCB onSuccess, Done onError) {
    Json d = {{"g", gameId}, {"gd", base64Encode(gameData)}, {"p", list(playerStates)}};
    if (message)
        d["ms"] = *message;
    send(TB_END_MATCH, addCallbacks(std::move(onSuccess), std::move(onError)), d);
}

void GameLib::tbNudge(const std::string& gameId, const std::vector<std::int32_t>& players, const std::string& message,
                      BoolCB onStatus) {
    send(TB_NUDGE, addCallbacks(std::move(onStatus)), Json{{"g", gameId}, {"p", list(players)}, {"m", message}});
}

void GameLib::tbRespInvite(const std::string& gameId, bool accept, OptMatchCB onSuccess, Done onError) {
    send(TB_RESP_INVITE, addCallbacks(std::move(onSuccess), std::move(onError)), accept ? 1 : 0, 0,
         Json{{"g", gameId}});
}

void GameLib::rematch(const std::string& gameId, MatchResultCB onSuccess, Done onError) {
    send(TB_REMATCH, addCallbacks(std::move(onSuccess), std::move(onError)), Json{{"g", gameId}});
}

void GameLib::removeGame(const std::string& gameId, Done onSuccess, Done onError) {
    send(TB_REMOVE_GAME, addCallbacks(std::move(onSuccess), std::move(onError)), Json{{"g", gameId}});
}

void GameLib::quitOutOfTurn(const std::string& gameId, std::int32_t outcome, Done onSuccess, Done onError) {
    send(TB_QUIT_OUT, addCallbacks(std::move(onSuccess), std::move(onError)), outcome, 0, Json{{"g", gameId}});
}

void GameLib::loadFriends(IdsCB onSuccess, Done onError) {
    send(LOAD_FRIENDS, addCallbacks(std::move(onSuccess), std::move(onError)));
}

void GameLib::friendsRequest(const std::vector<std::string>& ids, Done onFinished) {
    // There is only a completion callback: the reply calls it whether or not the request
    // succeeded.
    send(FRIENDS_REQUEST, addCallbacks(std::move(onFinished)), Json{{"f", list(ids)}});
}

void GameLib::setScore(const std::string& leaderboardId, std::int64_t score, bool isLegacy) {
    Json d = {{"l", leaderboardId}, {"s", score}};
    if (isLegacy)
        d["e"] = "";
    send(SET_SCORE, 0, d);
}

void GameLib::getScoreForLocalPlayer(const std::string& leaderboardId, bool friends, ScoreCB onScore) {
    send(GET_SCORE, addCallbacks(std::move(onScore)), friends ? 1 : 0, 0, Json{{"l", leaderboardId}});
}

void GameLib::showScores(const std::string& leaderboardId) {
    send(SHOW_SCORES, 0, Json{{"l", leaderboardId}});
}

void GameLib::loadAchievements(AchievementsCB cb, bool loadImages, std::int32_t imgIndex) {
    // The flag is 1 or 2 here, not the 1 or 0 used by the other commands. imgIndex is the
    // generation that image replies have to carry to be accepted.
    send(LOAD_ACHIEVEMENTS, addCallbacks(std::move(cb)), loadImages ? 1 : 2, imgIndex, Json());
}

void GameLib::reportAchievement(const std::string& aId, std::int32_t percent, bool useLegacyAPI, BoolCB cb) {
    send(REPORT_ACHIEVEMENT, addCallbacks(std::move(cb)), useLegacyAPI ? 1 : 0, 0, Json{{"a", aId}, {"p", percent}});
}

void GameLib::getFriendsBestScore(const std::string& leaderboardId, ScoreCB cb) {
    send(GET_FRIENDS_BEST_SCORE, addCallbacks(std::move(cb)), Json{{"l", leaderboardId}});
}

void GameLib::showAchievements(BoolCB cb) {
    send(SHOW_ACHIEVEMENTS, addCallbacks(std::move(cb)));
}

void GameLib::logoutUser() {
    send(LOGOUT_USER, 0);
}

void GameLib::isAvailable(BoolCB cb) {
    send(IS_AVAILABLE, addCallbacks(std::move(cb)));
}

void GameLib::getScores(const std::string& leaderboardId, bool friends, std::int32_t skip, std::int32_t limit,
                        ScoresCB cb) {
    // Both integer arguments are taken by skip and limit, so the friends choice goes into the
    // payload.
    send(GET_SCORES, addCallbacks(std::move(cb)), skip, limit, Json{{"l", leaderboardId}, {"f", friends ? "f" : ""}});
}

void GameLib::loadStorageData(const std::string& name, const std::string& userId, bool useLegacyAPI, bool forceReload) {
    // Sent without a request id: the answer is routed by name to the callback registered with
    // setSavedGameCB, and is dropped if that name has none.
    send(GET_STORAGE_DATA, 0, useLegacyAPI ? 1 : 0, forceReload ? 1 : 0, Json{{"n", name}, {"i", userId}});
}

void GameLib::setStorageData(const std::string& name, const std::string& sData, bool resolve, std::int32_t dataIndex,
                             const std::string& userId, bool useLegacyAPI, BoolCB cb) {
    // The user id is under "u" here but under "i" in loadStorageData. The legacy flag also moves
    // into the payload, because resolve and dataIndex occupy the two integers.
    Json d = {{"n", name}, {"s", sData}, {"u", userId}};
    if (useLegacyAPI)
        d["l"] = 1;
    send(SET_STORAGE_DATA, addCallbacks(std::move(cb)), resolve ? 1 : 0, dataIndex, d);
}

void GameLib::showUserProfile(const std::string& id) {
    send(SHOW_USER_PROFILE, 0, Json{{"u", id}});
}

void GameLib::isCloudStorageAvailable(BoolCB cb) {
    send(IS_STORAGE_AVAILABLE, addCallbacks(std::move(cb)));
}

void GameLib::sendEvent(const std::string& name, const Json& dimensions, const Json& measurements, std::int32_t inc) {
    Json d = {{"n", name}};
    // Anything but an object is replaced by an empty object, so both keys are present with the
    // same shape whatever the caller passes.
    d["d"] = dimensions.is_object() ? dimensions : Json::object();
    d["m"] = measurements.is_object() ? measurements : Json::object();
    send(SEND_EVENT, 0, inc, 0, d);
}

void GameLib::setPresence(bool activeInTitle, const std::string& pId, const std::vector<std::string>& tokens) {
    send(SET_PRESENCE, 0, activeInTitle ? 1 : 0, 0, Json{{"p", pId}, {"t", list(tokens)}});
}

void GameLib::cancelGetAchievementsImages() {
    // Moving the counter on makes image replies of the earlier generation stale, including those
    // still being decoded: after a step from 4 to 5, an image marked 4 is dropped in
    // onAchievementImage.
    ++achievementsImagesIndex_;
    send(CANCEL_ACHIEVEMENTS_IMAGES, 0, achievementsImagesIndex_, 0, Json());
}

void GameLib::getServerAuth(bool forceGameCenterNewId, TextsCB cb) {
    send(GET_SERVER_AUTH, addCallbacks(std::move(cb)), forceGameCenterNewId ? 1 : 0, 0, Json());
}

void GameLib::setSavedGameCB(const std::string& name, StorageDataCB cb, ConflictCB conflictCB) {
    // Both maps are created together and filled under the same names, so a name has entries in
    // both. Registering a name again replaces its two callbacks.
    if (!storageDataCB_) {
        storageDataCB_.emplace();
        storageConflictCB_.emplace();
    }
    (*storageDataCB_)[name] = std::move(cb);
    (*storageConflictCB_)[name] = std::move(conflictCB);
}

void GameLib::getAchievements(AchievementsCB achievements, ImageCB achievementsImagesCB) {
    // The new generation starts before the callback is replaced and the request is sent. With the
    // counter at 3, this request carries 4, and late images marked 3 can't reach the new callback.
    ++achievementsImagesIndex_;
    achievementsImagesCB_ = std::move(achievementsImagesCB);
    loadAchievements(std::move(achievements), true, achievementsImagesIndex_);
}

// [SECTION] Incoming

void GameLib::handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                            const Json& data) {
    // Most cases treat 1 as success and every other value as failure; the cases that test arg1
    // directly distinguish more codes.
    const bool ok = arg1 == 1;
    switch (command) {
    case R_LOGIN:
        onLogin(arg1, arg2, data);
        break;
    case R_CREATE_TB_GAME:
        // Three outcomes are told apart: a game, a general error and a cancellation. Any other
        // code calls neither callback.
        if (arg1 == 1) {
            auto cb = getCallback<MatchCB>(reqId, 0);
            callIf(cb, *this, TBGameInfo(data));
        } else if (arg1 == 2) {
            auto cb = getCallback<TBErrorCB>(reqId, 1);
            callIf(cb, *this, TBErr::OTHER);
        } else if (arg1 == MATCH_CANCEL) {
            auto cb = getCallback<TBErrorCB>(reqId, 1);
            callIf(cb, *this, TBErr::CANCEL);
        }
        break;
    case R_LOAD_GAMES:
        if (arg1 == 1) {
            auto cb = getCallback<MatchesCB>(reqId, 0);
            callIf(cb, *this, recordsOf<TBGameInfo>(data, "m"));
        } else if (arg1 == 2) {
            auto cb = getCallback<TBErrorCB>(reqId, 1);
            callIf(cb, *this, TBErr::OTHER);
        }
        break;
    case R_GET_PLAYER_INFO:
        if (ok) {
            auto cb = getCallback<PlayersCB>(reqId, 0);
            callIf(cb, recordsOf<UserInfo>(data, "u"));
        } else {
            auto cb = getCallback<TBErrorCB>(reqId, 1);
            callIf(cb, *this, TBErr::OTHER);
        }
        break;
    case R_GET_TB_GAME_DATA:
        if (ok) {
            auto cb = getCallback<DataCB>(reqId, 0);
            // A successful reply without usable data still counts as success and delivers empty
            // bytes.
            callIf(cb, optBytes(data, "d").value_or(Bytes()));
        } else {
            auto cb = getCallback<TBErrorCB>(reqId, 1);
            callIf(cb, *this, TBErr::OTHER);
        }
        break;
    // These three share a branch because their requests register the same pair: a MatchResultCB
    // first and a Done second. A command with other callback types needs its own case.
    case R_TB_SEND_MOVE:
    case R_TB_END_MATCH:
    case R_TB_REMATCH:
        if (ok) {
            auto cb = getCallback<MatchResultCB>(reqId, 0);
            callIf(cb, TBGameInfo(data));
        } else
            callIf(getCallback<Done>(reqId, 1));
        break;
    // Known commands that are deliberately without effect here; no callback is fetched for them.
    case R_TB_TURN_EVENT:
    case R_TB_END:
    case R_TB_REQUEST_MATCH:
    case R_TB_ACCEPT_INVITE:
        break;
    case R_TB_NUDGE: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        callIf(cb, ok);
    } break;
    case R_TB_RESP_INVITE:
        if (!ok)
            callIf(getCallback<Done>(reqId, 1));
        else if (hasKey(data, "i")) {
            auto cb = getCallback<OptMatchCB>(reqId, 0);
            callIf(cb, std::optional<TBGameInfo>(TBGameInfo(data)));
        } else {
            auto cb = getCallback<OptMatchCB>(reqId, 0);
            callIf(cb, std::optional<TBGameInfo>());
        }
        break;
    case R_TB_REMOVE_GAME:
    case R_TB_QUIT_OUT:
        // Success and error callbacks have the same type, so only the index separates them.
        callIf(getCallback<Done>(reqId, ok ? 0 : 1));
        break;
    case R_LOAD_FRIENDS:
        if (ok) {
            auto cb = getCallback<IdsCB>(reqId, 0);
            callIf(cb, optTextList(data, "f").value_or(std::vector<std::string>()));
        } else
            callIf(getCallback<Done>(reqId, 1));
        break;
    case R_FRIENDS_REQUEST:
        callIf(getCallback<Done>(reqId, 0));
        break;
    case R_GET_SCORE: {
        auto cb = getCallback<ScoreCB>(reqId, 0);
        // The score can be empty although ok is true, when the payload is not an object; receivers
        // must check the optional and not just the flag.
        callIf(cb, ok && data.is_object() ? std::optional<Score>(Score(data)) : std::nullopt, ok);
        break;
    }
    case R_GET_FRIENDS_BEST_SCORE: {
        auto cb = getCallback<ScoreCB>(reqId, 0);
        callIf(cb, ok ? std::optional<Score>(Score(data)) : std::nullopt, ok);
        break;
    }
    case R_LOAD_ACHIEVEMENTS: {
        auto cb = getCallback<AchievementsCB>(reqId, 0);
        // An empty list means success with no achievements, while an empty optional means failure.
        if (ok)
            callIf(cb, std::optional(recordsOf<Achievement>(data, "l")));
        else
            callIf(cb, std::nullopt);
        break;
    }
    case R_REPORT_ACHIEVEMENT:
    case R_IS_AVAILABLE:
    case R_SET_STORAGE_DATA:
    case R_IS_STORAGE_AVAILABLE:
    case R_SHOW_ACHIEVEMENTS: {
        auto cb = getCallback<BoolCB>(reqId, 0);
        callIf(cb, ok);
    } break;
    case R_GET_SCORES: {
        auto cb = getCallback<ScoresCB>(reqId, 0);
        if (ok)
            callIf(cb, true, arg2 == 1, std::optional(recordsOf<Score>(data, "l")));
        else
            callIf(cb, false, arg2 == 1, std::nullopt);
        break;
    }
    case R_GET_STORAGE_DATA: {
        // The request was sent with id 0, so the name in the payload selects the callback. The
        // callback also runs on failure, with ok stored in the record; a name nobody registered is
        // ignored.
        const std::string name = reqText(data, "n");
        StorageData sd{textOr(data, "s"), ok, reqText(data, "i"), arg2};
        if (!storageDataCB_)
            break;
        if (auto it = storageDataCB_->find(name); it != storageDataCB_->end())
            callIf(it->second, std::move(sd));
        break;
    }
    case R_RESOLVE_STORAGE_CONFLICT: {
        const std::string name = reqText(data, "n");
        // A missing version list becomes an empty one, so the conflict callback still runs for a
        // registered name.
        auto versions = optTextList(data, "l").value_or(std::vector<std::string>());
        const std::string userId = reqText(data, "i");
        if (!storageConflictCB_)
            break;
        if (auto it = storageConflictCB_->find(name); it != storageConflictCB_->end())
            callIf(it->second, std::move(versions), userId);
        break;
    }
    case R_GET_ACHIEVEMENTS_IMAGES:
        onAchievementImage(arg1, data);
        break;
    case R_GET_SERVER_AUTH: {
        auto cb = getCallback<TextsCB>(reqId, 0);
        // A success in which no text list is found looks the same to the callback as a failure:
        // both give an empty optional.
        callIf(cb, ok ? optTextList(data, "d") : std::nullopt);
        break;
    }
    default:
        break;
    }
}

void GameLib::onLogin(std::int32_t code, std::int32_t arg2, const Json& data) {
    const bool userInitiated = hasKey(data, "z");
    // Copied before currentUser_ changes, because the callback reports who was signed in until
    // now.
    std::optional<UserInfo> previous = currentUser_;
    if (code == 1) {
        UserInfo user = userInfoFromJson(data);
        // Compared before the move below empties the new record. If "A" is signed in, a reply for
        // "A" updates the stored details silently, while one for "B" calls the callback with "A"
        // as the previous user.
        const bool sameUser = currentUser_ && currentUser_->id == user.id;
        currentUser_ = std::move(user);
        if (sameUser)
            return; // a refresh of the same player
    } else {
        // Any code other than 1 signs the user out locally, and the callback is told even if
        // nobody was signed in.
        currentUser_.reset();
    }
    callIf(loginStatus_, code, arg2 == 1, std::move(previous), userInitiated);
}

void GameLib::onAchievementImage(std::int32_t generation, const Json& data) {
    // First of two generation checks: this one spares the decoding of an image that is already
    // stale.
    if (generation != achievementsImagesIndex_)
        return; // a cancelled or superseded request
    std::string id = reqText(data, "i");
    auto it = data.find("d");
    if (it != data.end() && it->is_string()) {
        // Decoding can take a while for large images; the result returns through the main-thread
        // queue and is dropped if the generation moved on or the component is gone by then.
        BGTask::Run([text = it->get<std::string>(), id, generation,
                     deliver = life_.guard([this](std::string imageId, Bytes bytes, std::int32_t gen) {
                         // Second check, because the counter may have changed during decoding.
                         // This body runs from the main-thread queue, so the worker never touches
                         // the counter or the callback itself.
                         if (gen == achievementsImagesIndex_)
                             callIf(achievementsImagesCB_, std::move(imageId), std::move(bytes));
                     })]() mutable {
            // The lambda is mutable so that its captures can really be moved on; in a const one,
            // std::move would copy the image bytes.
            Bytes bytes;
            try {
                bytes = base64Decode(text);
            } catch (const std::exception&) {
                bytes.clear(); // a broken image is delivered as none
            }
            CoreNativeBehaviour::run([deliver = std::move(deliver), id = std::move(id), bytes = std::move(bytes),
                                      generation]() mutable { deliver(std::move(id), std::move(bytes), generation); });
        });
        return;
    }
    // Binary values and arrays need no base64 step and are delivered within this call. A missing
    // or differently typed "d" also reaches the callback, with empty bytes, so a receiver must
    // accept an image without data.
    Bytes bytes;
    if (it != data.end() && (it->is_binary() || it->is_array()))
        bytes = optBytes(data, "d").value_or(Bytes());
    callIf(achievementsImagesCB_, std::move(id), std::move(bytes));
}

} // namespace grove
