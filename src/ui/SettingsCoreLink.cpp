/*
 * Connects the game core and the screens in both directions. linkSettingsToCore fills the link's
 * hooks with lambdas that pass a screen's requests to the core and reshape its scores and
 * achievements into the screens' own records. registerSettingsCallbacks covers the way back, with
 * callbacks that capture no screen and so can stay registered while scenes come and go.
 * localizedAlert belongs to that second path and translates an alert before it is shown as a
 * toast.
 */
#include "ui/SettingsCoreLink.h"

#include "ui/SettingsLink.h"
#include "ui/UIAchievementsScreen.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIToastController.h"
#include "ui/UiResources.h"

#include "game/CoreError.h"
#include "game/GCore.h"
#include "native/BaseCore.h"

#include "engine/core/World.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <stdexcept>

namespace grove {
namespace {

constexpr const char* TAG = "settings";
// Long enough to read a facade alert's message.
constexpr float ALERT_TOAST_SECONDS = 4.0f;

LeaderboardEntry entryOf(const Score& s) {
    return {s.score, s.rank, s.userName};
}

} // namespace

void linkSettingsToCore(GCore& core, SettingsLink& link) {
    GCore* c = &core;
    link.getSoundState = [c] { return c->getSoundState(); };
    link.toggleSound = [c] { c->toggleSound(); };
    link.hasGameServices = [c] { return c->hasGameServices(); };
    link.isLoggedInGameServices = [c] { return c->isLoggedInGameServices(); };
    link.mustShowGamesServicesLoginLogoutButtons = [c] { return c->mustShowGamesServicesLoginLogoutButtons(); };
    link.requireConsent = [c] { return c->requiresConsent(); };
    link.gamesServicesToggleLogin = [c](std::function<void()> done) { c->gamesServicesToggleLogin(std::move(done)); };
    link.abandonToggleLogin = [c] { c->abandonToggleLogin(); };
    link.openBestRunLeaderboard = [c] { c->openBestRunLeaderboard(); };
    link.openHighScoreLeaderboard = [c] { c->openHighScoreLeaderboard(); };
    link.openAchievements = [c] { c->showAchievements({}); };
    // An exception from the core ends here as a log line and does not reach the screen that asked.
    // Nothing in this lambda runs done in that case.
    link.changeConsent = [c](std::function<void()> done) {
        try {
            c->changeConsent(std::move(done));
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "consent form not shown: {}", e.what());
        }
    };
    link.loadLeaderboard = [c](bool bestRun, int limit, std::function<void(LeaderboardPage)> done) {
        std::string id;
        // Asking for the id can throw where there is no such leaderboard. The caller still gets
        // its answer, a default page with ok false, and gets it before this call returns.
        try {
            id = bestRun ? c->getBestRunLeaderboardId() : c->getHighScoreLeaderboardId();
        } catch (const CoreError& e) {
            engine::Log::warn(TAG, "no leaderboard here: {}", e.what());
            done(LeaderboardPage{});
            return;
        }
        c->getScores(id, false, 0, limit,
                     [done = std::move(done)](bool ok, bool, std::optional<Score> own,
                                              std::optional<std::vector<Score>> page) {
                         LeaderboardPage result;
                         // Success without a page counts as a failure, while an empty page is a
                         // valid answer with no entries. The player's own entry is passed on in
                         // either case.
                         result.ok = ok && page.has_value();
                         if (page)
                             for (const auto& s : *page)
                                 result.entries.push_back(entryOf(s));
                         if (own)
                             result.own = entryOf(*own);
                         done(std::move(result));
                     });
    };
    link.achievements = [c] {
        std::vector<AchievementEntry> list;
        // No cache gives an empty list, so the caller cannot tell that apart from a cache with
        // nothing in it.
        if (const auto& cache = c->getAchievements())
            for (const auto& [id, a] : *cache)
                list.push_back({a.name.empty() ? id : a.name, a.description, a.getProgress(), a.isSecret});
        return list;
    };
}

std::pair<std::string, std::string> localizedAlert(const std::string& title, const std::string& message,
                                                   const std::function<std::string(std::string_view)>& localize) {
    // Cuts the suffix off the message to get the player's name and puts it into the translated
    // text. If the suffix were " signed in", "Player1 signed in" would give "Player1", and a text
    // "Hello {name}" would become "Hello Player1". The message must already be known to end with
    // the suffix, or the subtraction would wrap around. Only the first {name} is replaced, and a
    // text without one stays as it is.
    const auto named = [&](const char* suffix, const char* titleKey, const char* textKey) {
        std::string name = message.substr(0, message.size() - std::string_view(suffix).size());
        std::string text = localize(textKey);
        if (const auto at = text.find("{name}"); at != std::string::npos)
            text.replace(at, 6, name);
        return std::pair{localize(titleKey), text};
    };
    const auto endsWith = [&](std::string_view suffix) {
        // The length is tested first because the position is unsigned and would wrap for a message
        // shorter than the suffix.
        return message.size() >= suffix.size() && message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0;
    };
    // Title and message must both match, so another alert that shares only the title is not
    // mistaken for this one.
    if (title == BaseCore::ALERT_CONNECTION_TITLE && message == BaseCore::ALERT_CONNECTION_MESSAGE)
        return {localize("ALERT_CONNECTION_ERROR"), localize("ALERT_CONNECTION_ERROR_TEXT")};
    if (title == BaseCore::ALERT_SIGNED_IN_TITLE && endsWith(BaseCore::ALERT_SIGNED_IN_SUFFIX))
        return named(BaseCore::ALERT_SIGNED_IN_SUFFIX, "ALERT_SIGNED_IN", "ALERT_SIGNED_IN_TEXT");
    if (title == BaseCore::ALERT_SIGNED_OUT_TITLE && endsWith(BaseCore::ALERT_SIGNED_OUT_SUFFIX))
        return named(BaseCore::ALERT_SIGNED_OUT_SUFFIX, "ALERT_SIGNED_OUT", "ALERT_SIGNED_OUT_TEXT");
    return {title, message};
}

void registerSettingsCallbacks(GCore& core, void (*soundApplied)(bool on)) {
    // A null soundApplied is allowed and is skipped; the settings screen is told either way.
    core.setSoundCallback([soundApplied](bool on) {
        if (soundApplied)
            soundApplied(on);
        UISettingsScreen::NotifySoundToggled();
    });
    core.setGamesServicesLoginStatusCB([](bool isLogged) { UISettingsScreen::NotifyGameServicesLogged(isLogged); });
    core.setShowScoresAchievementsCallback([](const std::string& id) { UILeaderboardScreen::OpenFromCore(id); },
                                           [] { UIAchievementsScreen::OpenFromCore(); });
    // The toast controller is looked up at each alert, since the one of an earlier scene may be
    // gone. The third argument is not used.
    core.setGenericAlertCB([](const std::string& title, const std::string& message, const auto&) {
        auto* toasts = UIToastController::Instance();
        if (!toasts) {
            engine::Log::warn(TAG, "alert with no toast to show it: {}: {}", title, message);
            return;
        }
        // The texts come from the world of the toast, so the alert appears in the language of the
        // scene that shows it. Without resources the core's own wording is used.
        const auto* resources = toasts->world().services().find<UiResources>();
        const auto [shownTitle, shownMessage] =
            resources ? localizedAlert(title, message, [resources](std::string_view key) { return resources->localize(key); })
                      : std::pair{title, message};
        // The toast takes a single string, so title and message are joined by a line break; an
        // empty message leaves the title alone, with no blank line after it.
        toasts->OpenGenericToast(shownMessage.empty() ? shownTitle : shownTitle + "\n" + shownMessage,
                                 ALERT_TOAST_SECONDS);
    });
}

} // namespace grove
