/*
 * Plays the native side of the bridge in-process: send picks a handler by component and command,
 * and the handler answers with made-up data through onNativeMessage. Most answers arrive before
 * send returns, so a caller must have stored its callbacks by then; a few come later through the
 * driver and first check that the bridge still exists. Counters make some first attempts fail so
 * that a retry can be exercised. Commands without a case get no reply.
 */
#include "native/Other.h"

#include "native/Ads.h"
#include "native/CoreNativeBehaviour.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/NativeJson.h"
#include "native/Network.h"

#include "engine/log/Log.h"

#include <cctype>
#include <exception>
#include <memory>
#include <filesystem>

namespace grove {

std::string Other::getTestAvatar() {
    return "iVBORw0KGgoAAAANSUhEUgAAABQAAAAUCAIAAAAC64paAAAAQklEQVR42mP4+voS2YiB+prdemzQEFGaMbXhMYKBeJ2Y+hlI0ommnxqaid"
           "eJrH9UM3maBy6eKU2elGYMSrMk/UoSAGPI4P++XjVDAAAAAElFTkSuQmCC";
}

Json Other::compileScore(std::int64_t score, std::int32_t rank, double per, const std::string& name,
                         const std::string& id) {
    return Json{{"s", score}, {"r", rank}, {"p", per}, {"u", name}, {"i", id}};
}

// Holds 32 entries in rank order, so an index in the list is the rank minus 1. The loop starts at
// rank 3 with score 1337, level with rank 2, and ends at rank 32 with 1308.
Json Other::fakeLeaderboard() {
    Json list = Json::array();
    list.push_back(compileScore(2495, 1, 3, "Kalmet", "sdirefb"));
    list.push_back(compileScore(1337, 2, 12, "Drovik", "adsjgafdjka"));
    for (int i = 0; i < 30; ++i)
        list.push_back(
            compileScore(1337 - i, i + 3, 12, "test_" + std::to_string(i), "adsjgafdjka_" + std::to_string(i)));
    return list;
}

Json Other::fakeAchievements() {
    return Json::array(
        {Json{{"i", "id1"},
              {"p", 0},
              {"n", "When you fail you know how to do it"},
              {"d", "Pop 2 red, 4 green, 6 yellow, 8 violet, and 10 blue bubbles in a single level"},
              {"x", "50"}},
         Json{{"i", "id2"}, {"p", 100}, {"n", "Ach Name 2"}, {"d", "Achievement description 2"}, {"x", "100"}},
         Json{{"i", "id3"}, {"p", 0}, {"s", 1}, {"n", "Secret"}, {"d", "Secret description"}, {"x", "--"}}});
}

void Other::reply(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                  std::int32_t arg2, const Json& data) {
    onNativeMessage(component, command, reqId, arg1, arg2, data);
}

void Other::replyLater(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                       std::int32_t arg2) {
    // The bridge may be destroyed during the wait, so the weak lifetime handle is captured beside
    // this and tested before this is used.
    CoreNativeBehaviour::waitForSeconds(REPLY_DELAY, [alive = lifetime(), this, component, command, reqId, arg1, arg2] {
        if (!alive.expired())
            reply(component, command, reqId, arg1, arg2);
    });
}

void Other::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                 const Json& data) {
    switch (component) {
    case COMP_GAME_LIB:
        sendGameLib(command, reqId, arg1, arg2, data);
        break;
    case COMP_MISC:
        if (command == Misc::MISC_LOAD_ON_DEMAND_ASSET)
            loadOnDemandPack(reqId, data);
        else
            sendMisc(command, reqId, arg1, arg2, data);
        break;
    case COMP_ADS:
        sendAds(command, reqId);
        break;
    case COMP_NETWORK:
        if (command == Network::START_DISCOVERY) {
            // The start is confirmed before the first service is reported, both under the id of
            // the request.
            reply(COMP_NETWORK, Network::R_START_DISCOVERY, reqId, 1, 0);
            reply(COMP_NETWORK, Network::R_ON_DISCOVERY_SERVICE_DATA, reqId, 1, 1337,
                  Json{{"n", "TEST GAME||=|1"}, {"a", "192.168.0.255"}});
        }
        break;
    default:
        break;
    }
}

void Other::sendGameLib(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                        const Json& data) {
    constexpr auto C = COMP_GAME_LIB;
    switch (command) {
    case GameLib::INIT_LOGIN:
        reply(C, GameLib::R_LOGIN, 0, GameLib::LOGIN_NO, 0);
        break;
    case GameLib::AUTH_USER: {
        // Counting from 0, the first sign-in is answered with 2 and no user, and later ones with 1
        // and a user. The replies carry request id 0, as a state report and not as the answer to
        // one request.
        ++testLogin;
        Json d = {{"z", "1"}};
        if (testLogin == 1) {
            reply(C, GameLib::R_LOGIN, 0, 2, 0, d);
        } else {
            d["i"] = "i12";
            d["n"] = "USER NAMEN";
            d["p"] = getTestAvatar();
            reply(C, GameLib::R_LOGIN, 0, 1, 0, d);
        }
        break;
    }
    case GameLib::GET_SCORE:
        // An arg1 of 1 still gets a success, but without a score in it.
        reply(C, GameLib::R_GET_SCORE, reqId, 1, 0,
              arg1 == 1 ? Json() : compileScore(1337, 2, 12, "Drovik", "adsjgafdjka"));
        break;
    case GameLib::LOAD_ACHIEVEMENTS: {
        const bool withImages = arg1 == 1;
        // The counter moves only for requests with images, because && stops at a false withImages.
        // The first of those fails with 2; requests without images succeed from the start.
        if (withImages && ++testGetAchievements == 1) {
            reply(C, GameLib::R_LOAD_ACHIEVEMENTS, reqId, 2, 0);
            break;
        }
        reply(C, GameLib::R_LOAD_ACHIEVEMENTS, reqId, 1, 0, Json{{"l", fakeAchievements()}});
        // The image follows the list in a separate message with request id 0; the request's arg2
        // comes back as arg1 to tie the two together. The id must be one that fakeAchievements
        // lists.
        if (withImages)
            reply(C, GameLib::R_GET_ACHIEVEMENTS_IMAGES, 0, arg2, 0, Json{{"i", "id2"}, {"d", getTestAvatar()}});
        break;
    }
    case GameLib::IS_AVAILABLE:
        reply(C, GameLib::R_IS_AVAILABLE, reqId, 1, 0);
        break;
    case GameLib::GET_SCORES: {
        const bool friends = !textOr(data, "f").empty();
        const std::int32_t skip = arg1, limit = arg2;
        // Fails once for a friends page past the first, then lets the retry through.
        if (friends && skip > 0 && testGetScores == 0) {
            testGetScores = 1;
            reply(C, GameLib::R_GET_SCORES, reqId, 2, 0);
            break;
        }
        const Json board = fakeLeaderboard();
        const auto total = static_cast<std::int32_t>(board.size());
        Json page = Json::array();
        // A negative skip counts as 0, and a limit of 0 or less means no limit. With skip 30 and
        // limit 10 the page gets the last 2 of 32 entries, and 30 + 2 is not below 32, so hasMore
        // is false; with skip 0 the sum is 10 and it is true.
        for (std::int32_t i = std::max(skip, 0); i < total; ++i) {
            if (limit > 0 && static_cast<std::int32_t>(page.size()) >= limit)
                break;
            page.push_back(board[static_cast<std::size_t>(i)]);
        }
        const bool hasMore = std::max(skip, 0) + static_cast<std::int32_t>(page.size()) < total;
        reply(C, GameLib::R_GET_SCORES, reqId, 1, hasMore ? 1 : 0, Json{{"l", page}});
        break;
    }
    case GameLib::GET_STORAGE_DATA:
        // Nothing is stored by this component: the payload of the request is sent back as the
        // data.
        reply(C, GameLib::R_GET_STORAGE_DATA, 0, 1, 0, data);
        break;
    case GameLib::SET_STORAGE_DATA:
        reply(C, GameLib::R_SET_STORAGE_DATA, reqId, 1, 0);
        break;
    case GameLib::IS_STORAGE_AVAILABLE:
        reply(C, GameLib::R_IS_STORAGE_AVAILABLE, reqId, 2, 0);
        break;
    default:
        break;
    }
}

namespace {

// One folder for the whole process, shared by all bridges of this kind; it stays empty until
// setOnDemandFolder is called.
std::string& onDemandFolder() {
    static std::string folder;
    return folder;
}

// Pack names come from the bundle manifests: a plain name only, so a pack cannot name another folder.
bool isPlainPackName(const std::string& tag) {
    // "level-2.pack" passes; "a/b" fails on the slash, ".x" on its first character and "a..b" on
    // the double dot.
    if (tag.empty() || tag.size() > 200 || tag.front() == '.' || tag.find("..") != std::string::npos)
        return false;
    // Read as unsigned char because std::isalnum is undefined for negative values.
    for (unsigned char c : tag)
        if (!(std::isalnum(c) || c == '_' || c == '-' || c == '.'))
            return false;
    return true;
}

} // namespace

void Other::setOnDemandFolder(std::string folder) {
    onDemandFolder() = std::move(folder);
}

void Other::loadOnDemandPack(std::int32_t reqId, const Json& data) {
    constexpr auto C = COMP_MISC;
    // A missing or non-text "t" becomes an empty name, which the check below refuses, so there is
    // a single failure path.
    const std::string tag = data.is_object() && data.contains("t") && data["t"].is_string() ? data["t"].get<std::string>() : "";
    std::error_code ec;
    const std::string path = onDemandFolder() + "/" + tag;
    // The name is checked before the disk is asked about the path. With ec given, a file system
    // error makes exists return false instead of throwing.
    if (onDemandFolder().empty() || !isPlainPackName(tag) || !std::filesystem::exists(path, ec)) {
        reply(C, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, reqId, 2, 0, Json{{"e", NO_ON_DEMAND_PACK + tag}});
        return;
    }
    reply(C, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, reqId, 1, 100);
    // Success and failure both report 2 in arg1; the payload tells them apart, "p" with the path
    // or "e" with the error.
    reply(C, Misc::R_MISC_LOAD_ON_DEMAND_ASSET, reqId, 2, 0, Json{{"p", path}});
}

void Other::sendMisc(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data) {
    constexpr auto C = COMP_MISC;
    switch (command) {
    case Misc::MISC_FB_COMMAND:
        // arg1 is the sub-command here, since Misc::sendFBCommand puts it in that place.
        sendFacebook(reqId, arg1, arg2, data);
        break;
    case Misc::MISC_GET_PLATFORM_VARIANT:
        reply(C, Misc::R_MISC_GET_PLATFORM_VARIANT, reqId, 0, 0);
        break;
    case Misc::MISC_PLATFORM_HARDWARE:
        reply(C, Misc::R_MISC_PLATFORM_HARDWARE, reqId, 2, 2, fbSim_.available ? Json{{"f", 1}} : Json());
        break;
    case Misc::MISC_GET_PACKAGE_VERSION:
        reply(C, Misc::R_MISC_GET_PACKAGE_VERSION, reqId, 0, 0, Json{{"v", "$BONR"}});
        break;
    case Misc::MISC_RATE_AVAILABLE:
        reply(C, Misc::R_MISC_RATE_AVAILABLE, reqId, 1, 1);
        break;
    case Misc::MISC_CONNECTED_DISPLAY_INFO:
        reply(C, Misc::R_MISC_CONNECTED_DISPLAY_INFO, reqId, 2, 0);
        break;
    case Misc::MISC_GET_REFERER:
        reply(C, Misc::R_MISC_GET_REFERER, reqId, 2, 0);
        break;
    case Misc::MISC_GET_SECURE:
        reply(C, Misc::R_MISC_GET_SECURE, reqId, 2, 0);
        break;
    default:
        break;
    }
}

void Other::sendAds(std::int32_t command, std::int32_t reqId) {
    constexpr auto C = COMP_ADS;
    switch (command) {
    case Ads::LOAD_REWARD:
        reply(C, Ads::R_REWARD_AD_STATUS, reqId, 1, 0);
        break;
    case Ads::SHOW_REWARD:
        showAd(AdKind::Rewarded, Ads::R_REWARD_AD_SHOW_STATUS, reqId);
        break;
    case Ads::LOAD_INTERSTITIAL:
        reply(C, Ads::R_INT_AD_STATUS, reqId, 1, 0);
        break;
    case Ads::SHOW_INTERSTITIAL:
        showAd(AdKind::Interstitial, Ads::R_INT_AD_SHOW_STATUS, reqId);
        break;
    case Ads::REWARD_ADS_AVAILABLE:
        reply(C, Ads::R_REWARD_ADS_AVAILABLE, reqId, 1, 0);
        break;
    case Ads::REQ_CONSENT:
        reply(C, Ads::R_REQ_CONSENT, reqId, 1, 1);
        break;
    case Ads::CHANGE_CONSENT:
        replyLater(C, Ads::R_CHANGE_CONSENT, reqId, 2, 0);
        break;
    default:
        break;
    }
}

// The token tells owners apart. If one caller gets token 1 and another then sets its own and gets
// 2, a late clearAdPresenter(1) does nothing and the newer presenter stays.
std::uint64_t Other::setAdPresenter(AdPresenter presenter) {
    adPresenter_ = std::move(presenter);
    return ++adPresenterToken_;
}

void Other::clearAdPresenter(std::uint64_t token) {
    if (token == adPresenterToken_)
        adPresenter_ = nullptr;
}

// Reports 1 when the ad starts and 2 when it ends, with arg2 1 if it was watched to the end.
// Without a presenter the end comes after a delay, and a rewarded ad then counts as watched.
void Other::showAd(AdKind kind, std::int32_t statusCommand, std::int32_t reqId) {
    constexpr auto C = COMP_ADS;
    reply(C, statusCommand, reqId, 1, 0);
    if (!adPresenter_) {
        replyLater(C, statusCommand, reqId, 2, kind == AdKind::Rewarded ? 1 : 0);
        return;
    }
    // The presenter may outlive the bridge (a scene's screen): a late close then goes nowhere. A second close
    // from the presenter is ignored, so the core hears of each ad's end once.
    auto once = std::make_shared<bool>(false);
    // The flag is shared because std::function copies its target: all copies of closed must see
    // the same close. It is set before the reply, so a close made from inside that reply is
    // ignored too.
    AdClosed closed = [alive = lifetime(), this, statusCommand, reqId, once](bool watchedToEnd) {
        if (*once || alive.expired())
            return;
        *once = true;
        reply(C, statusCommand, reqId, 2, watchedToEnd ? 1 : 0);
    };
    // A copy: the presenter may replace itself while it runs.
    const AdPresenter presenter = adPresenter_;
    bool shown = false;
    try {
        shown = presenter(kind, closed);
    } catch (const std::exception& e) {
        engine::Log::warn("simulator", "the ad could not be shown: {}", e.what());
    }
    // A presenter that returned false or threw still has its ad ended, unwatched, so the request
    // does not stay open. If it had already called closed, the flag makes this call do nothing.
    if (!shown)
        closed(false);
}

} // namespace grove
