/*
 * Turns the JSON payloads of game-services replies into records. Required keys go through the req
 * helpers and getIntKey, while optional ones fall back to a default. A match builds its
 * participants from nested objects and fits them to the static player limits, which must therefore
 * be set before parsing. An achievement can later fetch its image, once a bridge has been given to
 * it.
 */
#include "native/GameLibTypes.h"

#include "native/BaseComp.h"
#include "native/NComm.h"
#include "native/NativeJson.h"

#include <algorithm>

namespace grove {

UserInfo userInfoFromJson(const Json& data) {
    UserInfo user;
    user.id = reqText(data, "i");
    user.name = textOr(data, "n");
    user.photo = optBytes(data, "p").value_or(Bytes());
    user.photoUrl = textOr(data, "u");
    return user;
}

Score::Score(const Json& data) {
    if (!data.is_object())
        return;
    // Returns null for a missing key, and the checks below test the kind too: an "s" of 12.0 is
    // not an integer, so score stays 0.
    const auto get = [&](const char* key) -> const Json* {
        auto it = data.find(key);
        return it == data.end() ? nullptr : &*it;
    };
    if (auto* v = get("s"); v && v->is_number_integer())
        score = v->get<std::int64_t>();
    if (auto* v = get("r"); v && v->is_number_integer()) {
        // If getIntKey throws, the rank falls back to 0 and the remaining fields are still read.
        try {
            rank = BaseComp::getIntKey(data, "r");
        } catch (const std::exception&) {
            rank = 0;
        }
    }
    if (auto* v = get("p"); v && v->is_number())
        percent = v->get<double>();
    userId = textOr(data, "i");
    userName = textOr(data, "u");
    userPicUrl = textOr(data, "pu");
}

Achievement::Achievement(const Json& data)
    : id(reqText(data, "i")), isSecret(hasKey(data, "s")), name(textOr(data, "n")), description(textOr(data, "d")),
      xp(optText(data, "x").value_or("--")), url(textOr(data, "u")), progress(BaseComp::getIntKey(data, "p")),
      imgUrl(optText(data, "m")) {}

Achievement::Achievement(std::string id, std::int32_t progress) : id(std::move(id)), progress(progress) {}

// Without an address or a bridge, cb runs before this returns. The request's lambda captures cb
// and not this, so the achievement may be destroyed while the load is pending.
void Achievement::loadImage(ImageCallback cb) const {
    if (!imgUrl || !comm) {
        callIf(cb, Bytes());
        return;
    }
    comm->onWWWRequest(*imgUrl, std::nullopt, std::nullopt, [cb = std::move(cb)](Bytes body, const std::string& error) {
        callIf(cb, error.empty() ? std::move(body) : Bytes());
    });
}

TBParticipantInfo::TBParticipantInfo(const Json& data) : playerId(reqText(data, "i")) {
    if (hasKey(data, "lu"))
        lastUpdate = TBGameInfo::unixTimeStampToDateTime(reqInt64(data, "lu"));
    if (hasKey(data, "s"))
        status = BaseComp::getIntKey(data, "s");
}

std::chrono::system_clock::time_point TBGameInfo::unixTimeStampToDateTime(std::int64_t seconds) {
    return std::chrono::system_clock::time_point(std::chrono::seconds(seconds));
}

TBGameInfo::TBGameInfo(const Json& data)
    : gameId(reqText(data, "i")), hasMatchData(reqInt64(data, "hd") == 1),
      creationDate(unixTimeStampToDateTime(reqInt64(data, "cd"))),
      status(static_cast<std::int32_t>(reqInt64(data, "s"))), isNudgeAvailable(reqInt64(data, "n") == 1) {
    std::vector<TBParticipantInfo> listed;
    if (auto it = data.find("p"); it != data.end() && it->is_array())
        for (const auto& p : *it)
            listed.emplace_back(p);
    // The list is cut to maxPlayers, then padded to minPlayers. With 3 listed and a maximum of 2,
    // 2 remain; with 1 listed and a minimum of 2, the second is a default entry. If the limits
    // conflict, the minimum wins because it is applied last.
    std::size_t count = listed.size();
    if (maxPlayers > 0 && static_cast<std::size_t>(maxPlayers) < count)
        count = static_cast<std::size_t>(maxPlayers);
    if (minPlayers > 0 && static_cast<std::size_t>(minPlayers) > count)
        count = static_cast<std::size_t>(minPlayers);
    listed.resize(std::min(count, listed.size()));
    participants = std::move(listed);
    participants.resize(count); // positions beyond the list: STATUS_UNKNOWN
    if (auto it = data.find("cp"); it != data.end() && it->is_object())
        currentParticipant = TBParticipantInfo(*it);
}

std::vector<std::int32_t> TBGameInfo::getParticipantsStatus() const {
    std::vector<std::int32_t> out;
    for (const auto& p : participants)
        out.push_back(p.status);
    return out;
}

std::vector<std::chrono::system_clock::time_point> TBGameInfo::getLastMoveTimes() const {
    std::vector<std::chrono::system_clock::time_point> out;
    for (const auto& p : participants)
        out.push_back(p.lastUpdate);
    return out;
}

// A participant without "lu" stays at the clock's epoch and does not beat a later creation date.
// The result is cached, so changes to participants after the first call are not seen.
std::chrono::system_clock::time_point TBGameInfo::getLastUpdate() const {
    if (!lastUpdateCalculated) {
        lastUpdate = creationDate;
        for (const auto& p : participants)
            lastUpdate = std::max(lastUpdate, p.lastUpdate);
        lastUpdateCalculated = true;
    }
    return lastUpdate;
}

} // namespace grove
