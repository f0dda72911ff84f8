#include "ui/SettingsCoreLink.h"

#include "ui/SettingsLink.h"
#include "ui/UIAchievementsScreen.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIToastController.h"

#include "game/CoreError.h"
#include "game/GCore.h"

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
    link.changeConsent = [c](std::function<void()> done) {
        try {
            c->changeConsent(std::move(done));
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "consent form not shown: {}", e.what());
        }
    };
    link.loadLeaderboard = [c](bool bestRun, int limit, std::function<void(LeaderboardPage)> done) {
        std::string id;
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
        if (const auto& cache = c->getAchievements())
            for (const auto& [id, a] : *cache)
                list.push_back({a.name.empty() ? id : a.name, a.description, a.getProgress(), a.isSecret});
        return list;
    };
}

void registerSettingsCallbacks(GCore& core, void (*soundApplied)(bool on)) {
    core.setSoundCallback([soundApplied](bool on) {
        if (soundApplied)
            soundApplied(on);
        UISettingsScreen::NotifySoundToggled();
    });
    core.setGamesServicesLoginStatusCB([](bool isLogged) { UISettingsScreen::NotifyGameServicesLogged(isLogged); });
    core.setShowScoresAchievementsCallback([](const std::string& id) { UILeaderboardScreen::OpenFromCore(id); },
                                           [] { UIAchievementsScreen::OpenFromCore(); });
    core.setGenericAlertCB([](const std::string& title, const std::string& message, const auto&) {
        auto* toasts = UIToastController::Instance();
        if (!toasts) {
            engine::Log::warn(TAG, "alert with no toast to show it: {}: {}", title, message);
            return;
        }
        toasts->OpenGenericToast(message.empty() ? title : title + "\n" + message, ALERT_TOAST_SECONDS);
    });
}

} // namespace grove
