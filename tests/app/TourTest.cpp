#include "ScreenDriver.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "../support/TestFiles.h"
#include "support/EventTraceReader.h"

#include "app/Autoplayer.h"
#include "scene/CharacterManager.h"
#include "ui/ChangeCharacterLoader.h"
#include "ui/CharacterRowComponent.h"
#include "ui/CharacterStateUnlockedPanel.h"
#include "ui/TweenButton.h"
#include "ui/UICharactersScreen.h"
#include "ui/UIToastController.h"
#include "ui/UIToastGeneric.h"

#include "engine/ui/EventSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove {
namespace {

namespace fs = std::filesystem;
using test::findEvent;
using test::TraceEvent;

// The index of the first event of that name at or after from whose field has the value, or events.size().
std::size_t findWith(const std::vector<TraceEvent>& events, const std::string& name, const char* field,
                     const nlohmann::json& value, std::size_t from) {
    for (std::size_t i = findEvent(events, name, from); i < events.size(); i = findEvent(events, name, i + 1))
        if (events[i].line.value(field, nlohmann::json()) == value)
            return i;
    return events.size();
}

// The whole loop of the game through its trace, played by the automatic player on the tour: a run, its loss and
// count-up, the bonus video watched and its bonus counted, the characters screen opened from the game-over screen,
// another unlocked character chosen there and loaded, back to the game-over screen, and the next run played with it.
// The menus are worked with the arrow keys and Enter, as a keyboard player works them.
TEST(TourTest, PlayLoseWatchTheBonusChooseAnotherCharacterAndPlayAgain) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir dir("grove-tour");
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.autoplayPlan = "tour";
    o.seed = 3;
    o.dataDir = (dir / "saves").string();
    o.eventsOut = (dir / "events.jsonl").string();
    Character chosen = Character::None;
    {
        GameSession session(o);
        test::ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil(
            [&] {
                const auto* player = d.world().findObjectOfType<Autoplayer>();
                return player && player->tourStep() == TourStep::Done && d.runOn();
            },
            40000));
        chosen = GCore::get().getCurrentCharacter();
        EXPECT_NE(chosen, Character::Character1);
        ASSERT_NE(CharacterManager::Instance(), nullptr);
        EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter, chosen) << "the run is played with it";
        session.finish();
    }
    const auto trace = test::readEventTrace(dir / "events.jsonl");
    SCOPED_TRACE(test::describe(trace));
    const std::size_t n = trace.size();
    // Each moment after the one before.
    std::size_t at = findEvent(trace, "start");
    // The run that offered the video: the tour watched it at its game over.
    const std::size_t video = findWith(trace, "video", "for", "bonus", at);
    ASSERT_LT(video, n);
    EXPECT_TRUE(trace[video].line.value("completed", false));
    std::size_t end = video;
    while (end > 0 && trace[end].event != "end")
        --end;
    ASSERT_EQ(trace[end].event, "end");
    const long long score = trace[end].number("score");
    ASSERT_GT(score, 0);
    EXPECT_LT(findEvent(trace, "loss", at), end);
    EXPECT_LT(findWith(trace, "screen", "screen", "GameOverScreen", end), video);
    const long long bonus = static_cast<long long>(std::trunc(static_cast<double>(score) * GCore::VIDEO_BONUS_SHARE));
    const std::size_t counted = findWith(trace, "countup", "score", score + bonus, video);
    ASSERT_LT(counted, n) << "the bonus counted on from the run's score";
    at = findWith(trace, "screen", "screen", "CharactersScreen", counted);
    ASSERT_LT(at, n);
    const std::size_t pick = findWith(trace, "character", "phase", "chosen", at);
    ASSERT_LT(pick, n);
    EXPECT_EQ(trace[pick].number("character"), static_cast<int>(chosen));
    const std::size_t loaded = findWith(trace, "character", "phase", "loaded", pick);
    ASSERT_LT(loaded, n);
    EXPECT_EQ(trace[loaded].number("character"), static_cast<int>(chosen));
    std::size_t back = loaded;
    for (; back < n; ++back)
        if (trace[back].event == "screen" && trace[back].text("screen") == "CharactersScreen" &&
            trace[back].text("phase") == "closed")
            break;
    ASSERT_LT(back, n);
    const std::size_t gameOver = findWith(trace, "screen", "screen", "GameOverScreen", back);
    ASSERT_LT(gameOver, n) << "back where the characters screen was opened from";
    EXPECT_LT(findEvent(trace, "start", gameOver), n) << "and the next run played";

    // The choice and the bonus are saved.
    Options next;
    next.headless = true;
    next.dataDir = o.dataDir;
    GameSession again(next);
    test::ScreenDriver d(again);
    ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
    EXPECT_EQ(GCore::get().getCurrentCharacter(), chosen);
    again.finish();
}

// The built content with one character's configuration broken: it cannot be loaded.
void makeBrokenCharacterContent(const fs::path& dir) {
    fs::copy(test::buildDir() / "content", dir, fs::copy_options::recursive);
    test::writeFile(dir / "data/characters/cowgirl.json", "{\"character\": \"Character5\", broken");
}

// Choosing a character whose content cannot be loaded keeps the character the scene shows: the choice goes back in
// the core and on the screen, a toast says so, the loading overlay goes away and the player stays to choose again.
TEST(TourTest, ACharacterWhoseContentFailsToLoadKeepsThePreviousOne) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir content("grove-broken-content"), data("grove-broken-data");
    const fs::path contentDir = content / "content";
    makeBrokenCharacterContent(contentDir);
    Options o;
    o.headless = true;
    o.contentDir = contentDir.string();
    o.dataDir = data.path().string();
    o.eventsOut = (data / "events.jsonl").string();
    {
        GameSession session(o);
        test::ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
        d.steps(300); // the first start's sign-in toast has gone
        auto* screen = dynamic_cast<UICharactersScreen*>(d.screens().CharactersScreen());
        ASSERT_NE(screen, nullptr);
        ASSERT_TRUE(d.pressUntil(
            [&] {
                if (auto* button = d.button(d.screens().LandingScreen(), "CharactersButton"))
                    d.click(button);
            },
            [&] { return d.ready(screen); }));
        CharacterRowComponent* cowgirl = screen->row(Character::Character5);
        ASSERT_TRUE(cowgirl && cowgirl->showsUnlocked());
        auto* choose = cowgirl->unlockedStatePanel.get()->tweenButton.get();
        ASSERT_TRUE(engine::ui::EventSystem::current()->sendSubmit(choose->gameObject()));
        ASSERT_TRUE(d.stepUntil([&] { return !ChangeCharacterLoader::Instance()->covering(); }, 120))
            << "the overlay always goes";
        EXPECT_EQ(GCore::get().getCurrentCharacter(), Character::Character1);
        EXPECT_EQ(CharacterManager::Instance()->CurrentCharacter, Character::Character1);
        EXPECT_TRUE(screen->row(Character::Character1)->unlockedStatePanel.get()->isChosen());
        EXPECT_FALSE(cowgirl->unlockedStatePanel.get()->isChosen());
        EXPECT_TRUE(d.ready(screen));
        const auto* toast = UIToastController::Instance()->toastGeneric.get();
        ASSERT_NE(toast, nullptr);
        ASSERT_NE(toast->currentToast, nullptr);
        EXPECT_EQ(toast->currentToast->obj, "That character could not be loaded.");
        session.finish();
    }
    const auto trace = test::readEventTrace(data / "events.jsonl");
    const std::size_t pick = findWith(trace, "character", "phase", "chosen", 0);
    ASSERT_LT(pick, trace.size());
    EXPECT_EQ(findWith(trace, "character", "phase", "failed", pick) < trace.size(), true);
    EXPECT_EQ(findWith(trace, "character", "phase", "loaded", pick), trace.size());
}

} // namespace
} // namespace grove
