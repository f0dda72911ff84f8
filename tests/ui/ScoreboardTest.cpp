/*
 * Runs the scoreboard for a group of logs on a headless engine and checks what the player would
 * see at given moments. BoardRun builds the board from the shipped settings. A test then shows a
 * group, reports chops one by one with AnimateSingleItem and steps the clock to look at positions,
 * alphas, lit tiles and pool counts. Each chop carries a completion callback: an ordinary tile's
 * runs when the tile has lit, while the one that ends the group is held until the board has slid
 * away. ShowScoreboard has to come first, and the last test builds a bare Scoreboard by hand to
 * check only the cell arithmetic.
 */
#include "ui/Scoreboard.h"
#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "scene/PoolManager.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardConfig.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ScoreboardItem.h"
#include "ui/ScoreboardThick.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace grove {
namespace {

using engine::ui::rectOf;
using QMK::PoolManager;

// Things happen only on frame boundaries, so measured times are compared with a tolerance of one
// or two of these.
constexpr double FRAME = 1.0 / 60.0;

std::string scoreboardJson() {
    return std::string(GROVE_CONTENT_DIR) + "/data/ui/scoreboard.json";
}

// Goes by the whole parent chain, so an image that is switched on under a hidden board counts as
// not shown. Null also counts as not shown.
bool shown(const engine::Component* c) {
    return c && c->gameObject().activeInHierarchy();
}

// The shipped scoreboard on a 1080 x 1920 canvas of a headless engine stepped at 1/60 s. No atlases: the logic
// does not need pictures.
struct BoardRun {
    // The engine is declared first and therefore destroyed last, after the resources and the view
    // built in its world.
    engine::Engine engine;
    UiResources resources;
    ScoreboardView view;
    Character character = Character::Character1;

    // content: where the effect files are read from.
    explicit BoardRun(const std::filesystem::path& content = GROVE_CONTENT_DIR) {
        // Half the canvas size in both directions, so the screen has the same 9:16 shape as the
        // 1080 x 1920 canvas.
        engine.platform().setScreenSize(540, 960);
        auto& canvas = engine::ui::createCanvas(engine.world(), "HUD", {1080, 1920}, 0.0f);
        ScoreboardContent look;
        look.config = ScoreboardConfig::readFile(scoreboardJson());
        look.effects = ScoreboardEffects::load(content);
        view = buildScoreboard(rectOf(canvas), resources, look);
        // The character is looked up when the board asks for it, so a test can change the field
        // after construction. The lambda keeps this pointer, so a BoardRun must stay at the
        // address where it was built.
        board().characterSource = [this] { return character; };
        engine.step();
    }

    ScoreboardContainer& board() { return *view.container.get(); }
    // Null while no page is out, for example after the board has slid away. grid() and litTiles()
    // dereference it unchecked, so they need a shown board.
    Scoreboard* page() { return board().activeScoreboard.get(); }
    double now() { return engine.clock().time(); }
    void run(double seconds) {
        // The small slack absorbs rounding in the summed frame times. Without it a clock that
        // stands a hair below the target would take one more frame than asked.
        const double until = now() + seconds - 1e-9;
        while (now() < until)
            engine.step();
    }
    // Steps until pred holds (at most `limit` seconds); returns the time it took.
    template <class P> double until(P pred, double limit = 5.0) {
        // The condition is tested before the first step, so one that already holds gives 0. A
        // timeout is not reported as a failure: the caller has to check the returned time or the
        // state afterwards.
        const double from = now();
        while (!pred() && now() - from < limit)
            engine.step();
        return now() - from;
    }
    float areaY() { return rectOf(*view.area.get()).anchoredPosition().y; }
    float boardAlpha() { return board().scoreboardCanvasGroup.get()->alpha(); }
    // Tile rows and columns as laid out: distinct y and x of the tiles' centres.
    std::pair<int, int> grid() {
        // Positions are rounded to whole units so that tiles of one row fall together despite
        // float noise. Six tiles in a row give one y and six x values, returned as rows first: {1,
        // 6}.
        std::set<int> xs, ys;
        for (const auto& h : page()->spawnedScoreboardItems) {
            const glm::vec3 p = h.get()->transform().localPosition();
            xs.insert(static_cast<int>(std::lround(p.x)));
            ys.insert(static_cast<int>(std::lround(p.y)));
        }
        return {static_cast<int>(ys.size()), static_cast<int>(xs.size())};
    }
    int litTiles() {
        int n = 0;
        for (const auto& h : page()->spawnedScoreboardItems)
            n += shown(h.get()->activeImage.get()) ? 1 : 0;
        return n;
    }
};

// The drop has two stages: for at least 0.55 s only the number is visible, and by 1.05 s the board
// has arrived at its rest height and is opaque.
TEST(ScoreboardTest, DropsInFromAboveAfterTheNumberPops) {
    BoardRun r;
    const float rest = r.board().initYPos;
    // Before a group is shown the board waits below its rest height. Showing it moves it 200 above
    // within the same call, still transparent, so the jump cannot be seen.
    EXPECT_FLOAT_EQ(r.areaY(), rest - r.board().scoreboardOffset);
    EXPECT_FLOAT_EQ(r.boardAlpha(), 0.0f);
    r.board().ShowScoreboard(1, 6);
    EXPECT_TRUE(r.board().scoreboardShown);
    EXPECT_FLOAT_EQ(r.areaY(), rest + 200.0f);
    r.run(0.55);
    EXPECT_FLOAT_EQ(r.areaY(), rest + 200.0f);
    EXPECT_FLOAT_EQ(r.boardAlpha(), 0.0f);
    EXPECT_NEAR(r.board().scoreboardText.get()->alpha(), 1.0f, 1e-4f);
    r.run(0.5);
    EXPECT_NEAR(r.areaY(), rest, 1e-3f);
    EXPECT_NEAR(r.boardAlpha(), 1.0f, 1e-4f);
    EXPECT_EQ(r.board().scoreboardText.get()->text(), "1");
    // The shadow is a text of its own and has to be given the same number separately.
    EXPECT_EQ(r.board().scoreboardTextShadow.get()->text(), "1");
}

// The first group's number appears at its size; every later one starts larger and bounces down to it.
TEST(ScoreboardTest, GroupOneShowsItsNumberAtNormalSizeLaterOnesStartLarger) {
    struct Case {
        int group;
        float startScale;
        const char* text;
    };
    for (const Case c : {Case{1, 1.0f, "1"}, Case{2, 1.3f, "2"}, Case{27, 1.3f, "27"}}) {
        SCOPED_TRACE(c.group);
        // A new board for each case, because showing a group while another is up is an error.
        BoardRun r;
        r.board().ShowScoreboard(c.group, 3);
        for (auto* t : {r.board().scoreboardText.get(), r.board().scoreboardTextShadow.get()}) {
            EXPECT_FLOAT_EQ(t->transform().localScale().x, c.startScale);
            EXPECT_EQ(t->text(), c.text);
        }
        // The same 0.55 s in which the board still waits above: the bounce must have ended by
        // then.
        r.run(0.55);
        EXPECT_NEAR(r.board().scoreboardText.get()->transform().localScale().x, 1.0f, 1e-4f);
    }
}

// Six logs: one row of six; the sixth tile lights 0.2 s after its chop, the tick plays, and 1.3 s later the board
// slides away in 0.3 s, then the sixth chop's completion runs.
TEST(ScoreboardTest, SixLogsTickAfterTheLastTileAndSlideAwayOnePointThreeSecondsLater) {
    BoardRun r;
    r.board().ShowScoreboard(4, 6);
    r.run(1.0);
    ASSERT_NE(r.page(), nullptr);
    ASSERT_EQ(r.page()->spawnedScoreboardItems.size(), 6u);
    EXPECT_EQ(r.grid(), std::make_pair(1, 6));

    std::vector<double> done;
    // Only five of the six are chopped here. The sixth completes the group and follows a different
    // path, checked below.
    for (int i = 0; i < 5; ++i) {
        const double chop = r.now();
        r.board().AnimateSingleItem([&] { done.push_back(r.now()); });
        // Longer than the 0.2 s a tile takes to light, so each chop is finished before the next
        // and exactly one more tile is lit per round.
        r.run(0.3);
        ASSERT_EQ(done.size(), static_cast<std::size_t>(i + 1));
        EXPECT_NEAR(done.back() - chop, 0.2, FRAME + 1e-6);
        EXPECT_EQ(r.litTiles(), i + 1);
    }
    auto* tick = r.board().scoreboardThick.get();
    EXPECT_FALSE(shown(tick->thick.get()));
    bool last = false;
    r.board().AnimateSingleItem([&] { last = true; });
    // The board counts as animating from the moment the last tile has lit and the tick starts, not
    // from the chop. That makes this wait a measure of the tile's own 0.2 s.
    const double lit = r.until([&] { return r.board().ScoreboardAnimating(); });
    EXPECT_NEAR(lit, 0.2, FRAME + 1e-6);
    EXPECT_TRUE(shown(tick->thick.get()));
    EXPECT_TRUE(shown(tick->whiteThick.get()));
    // The tick starts large and shrinks to 1. The wide tolerance allows for the shrink having
    // begun by the frame that is looked at.
    EXPECT_NEAR(tick->thick.get()->transform().localScale().x, ScoreboardThick::THICK_MAX_SCLAE, 0.1f);
    const float rest = r.board().initYPos;
    // The slide is noticed only once the board has moved half a unit, which may cost another
    // frame, hence the tolerance of two.
    const double leave = r.until([&] { return r.areaY() < rest - 0.5f; });
    EXPECT_NEAR(leave, 1.3, 2 * FRAME);
    EXPECT_NEAR(tick->thick.get()->transform().localScale().x, 1.0f, 1e-4f);
    // The slide has begun, but the sixth completion is still held back: whoever waits for it must
    // not go on while the board is on screen.
    EXPECT_FALSE(last);
    EXPECT_TRUE(r.board().ScoreboardAnimating());
    const double gone = r.until([&] { return last; });
    EXPECT_NEAR(gone, 0.3, 2 * FRAME);
    EXPECT_FALSE(r.board().ScoreboardAnimating());
    EXPECT_FALSE(r.board().scoreboardShown);
    EXPECT_NEAR(r.areaY(), rest - 200.0f, 1e-3f);
    EXPECT_NEAR(r.boardAlpha(), 0.0f, 1e-4f);
    EXPECT_FALSE(shown(tick->thick.get()));
    // Once the board is gone its page and tiles must be back in the pool. An active count above 0
    // would mean that each group leaves objects behind.
    EXPECT_EQ(r.page(), nullptr);
    EXPECT_EQ(PoolManager::GetActivePoolSize("Scoreboard Page"), 0);
    EXPECT_EQ(PoolManager::GetActivePoolSize("ScoreboardItem Character1"), 0);
}

// Without its effect files the board builds no chips or sparks and still runs a whole group to its end.
TEST(ScoreboardTest, MissingEffectFilesLeaveOutTheParticlesOnly) {
    {
        // With the files in place the particle system exists, so the null further down comes from
        // the empty folder. The block ends this engine before the second one is built.
        BoardRun withFiles;
        EXPECT_NE(withFiles.board().scoreboardThick.get()->thickParticleSystem.get(), nullptr);
    }
    const test::TempDir empty("scoreboard-fx");
    // Only the effects are read from the empty folder. The scoreboard settings still come from the
    // shipped content.
    BoardRun r(empty.path());
    EXPECT_EQ(r.board().scoreboardThick.get()->thickParticleSystem.get(), nullptr);
    r.board().ShowScoreboard(1, 3);
    r.run(1.0);
    ASSERT_NE(r.page(), nullptr);
    for (const auto& h : r.page()->spawnedScoreboardItems)
        EXPECT_EQ(h.get()->succParticleSystem.get(), nullptr);
    int done = 0;
    for (int i = 0; i < 3; ++i) {
        r.board().AnimateSingleItem([&] { ++done; });
        r.run(0.3);
    }
    // The third callback comes only after the tick and the slide, so the 0.3 s steps above are not
    // enough for it.
    r.until([&] { return done == 3; });
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(r.board().scoreboardShown);
}

// Twenty logs: sixteen tiles in two rows of eight; the sixteenth slides that page out to the right and a page of
// four in one row in from the left; the twentieth ends the board.
TEST(ScoreboardTest, TwentyLogsMakeTwoPagesThatSlideRightThenInFromTheLeft) {
    BoardRun r;
    r.board().ShowScoreboard(9, 20);
    EXPECT_EQ(r.board().totalPages, 2);
    r.run(1.0);
    // The raw pointer remains usable after the page has left, because the pool switches a returned
    // board off and keeps the object.
    auto* first = r.page();
    ASSERT_EQ(first->spawnedScoreboardItems.size(), 16u);
    EXPECT_EQ(r.grid(), std::make_pair(2, 8));
    int completions = 0;
    for (int i = 0; i < 15; ++i) {
        r.board().AnimateSingleItem([&] { ++completions; });
        // Chops come faster than the 0.2 s a tile needs, so several tiles are lighting at the same
        // time. The 0.3 s after the loop lets the last of them finish.
        r.run(0.05);
    }
    r.run(0.3);
    EXPECT_EQ(completions, 15);
    bool sixteenth = false;
    r.board().AnimateSingleItem([&] { sixteenth = true; });
    // The page is swapped within one step of this wait: the old one moves to
    // animateDespawnScoreboard and the new one becomes the active page.
    r.until([&] { return r.page() != first; });
    auto* second = r.page();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(r.board().animateDespawnScoreboard.get(), first);
    // Pages count from 0, so 1 is the second of the two.
    EXPECT_EQ(r.board().currentPage, 1);
    ASSERT_EQ(second->spawnedScoreboardItems.size(), 4u);
    EXPECT_EQ(r.grid(), std::make_pair(1, 4));
    EXPECT_FLOAT_EQ(second->RectTransform()->anchoredPosition().x, -Scoreboard::X_OFFSET);
    EXPECT_FLOAT_EQ(second->CanvasGroup()->alpha(), 0.0f);
    // Part-way through the slide, where both pages must be moving at once. The bounds are loose so
    // that they hold whichever frame the look falls on.
    r.run(0.08);
    EXPECT_GT(first->RectTransform()->anchoredPosition().x, 20.0f);
    EXPECT_LT(first->CanvasGroup()->alpha(), 0.8f);
    EXPECT_GT(second->RectTransform()->anchoredPosition().x, -80.0f);
    EXPECT_LT(second->RectTransform()->anchoredPosition().x, 0.0f);
    // About 0.18 s after the swap the new page is in place and the old one has been released.
    r.run(0.1);
    EXPECT_FLOAT_EQ(second->RectTransform()->anchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(second->CanvasGroup()->alpha(), 1.0f);
    EXPECT_EQ(r.board().animateDespawnScoreboard.get(), nullptr);
    EXPECT_FALSE(shown(first));
    // The chop that filled the page has not reported back at this point, although the next page is
    // ready. ScoreboardAnimating is false as well, since it stands for the end of a group and not
    // for a change of page.
    EXPECT_FALSE(sixteenth);
    EXPECT_FALSE(r.board().ScoreboardAnimating());

    bool twentieth = false;
    // All four chops fall in one frame. Three report when their tiles have lit, making 15 + 3 = 18
    // completions, and the twentieth reports when the board has gone.
    for (int i = 0; i < 3; ++i)
        r.board().AnimateSingleItem([&] { ++completions; });
    r.board().AnimateSingleItem([&] { twentieth = true; });
    r.until([&] { return r.board().ScoreboardAnimating(); });
    r.until([&] { return twentieth; });
    EXPECT_EQ(completions, 18);
    EXPECT_FALSE(r.board().scoreboardShown);
}

// Two logs chopped by one strike: only the last tile's end completes the page.
TEST(ScoreboardTest, TilesLitTogetherCompleteThePageOnce) {
    BoardRun r;
    r.board().ShowScoreboard(2, 2);
    r.run(1.0);
    int completions = 0;
    r.board().AnimateSingleItem([&] { ++completions; });
    r.board().AnimateSingleItem([&] { ++completions; });
    // Both tiles have lit after 0.2 s, but only one callback has run: the other belongs to the
    // chop that completed the group and waits for the tick and the slide.
    r.run(0.25);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(r.board().ScoreboardAnimating());
    // More than the 1.3 s wait and the 0.3 s slide together.
    r.run(2.0);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(r.board().ScoreboardAnimating());
}

// Each failing call must throw a ScoreboardError with its own message and leave the state as it
// was: either the earlier board untouched or no board and no pooled page in use.
TEST(ScoreboardTest, FailuresCarryTheirMessagesAndLeaveNoBoardHalfShown) {
    struct Case {
        const char* name;
        Character character;
        std::function<void(ScoreboardContainer&)> act;
        const char* message;
        bool shownAfter;
    };
    const Case cases[] = {
        {"shown twice", Character::Character1,
         [](ScoreboardContainer& c) {
             // The first call succeeds and the second fails. The check for 6 logs below shows that
             // the 9 of the refused call were not taken over.
             c.ShowScoreboard(1, 6);
             c.ShowScoreboard(2, 9);
         },
         ScoreboardContainer::ERR_ALREADY_SHOWN, true},
        {"no tiles for the character", Character::Character3, [](ScoreboardContainer& c) { c.ShowScoreboard(1, 6); },
         ScoreboardContainer::ERR_NO_LOG, false},
        {"no background for the character", Character::Character3,
         [](ScoreboardContainer& c) { c.UpdateScoreBoardData(); }, ScoreboardContainer::ERR_NO_BGR, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardRun r;
        // Only the first character has a look.
        r.board().themes.resize(1);
        // Set after construction, which works because the board asks characterSource when it needs
        // the character.
        r.character = c.character;
        try {
            c.act(r.board());
            // Reached only if the call returned normally. Another type of exception is not caught
            // here and fails the test too.
            ADD_FAILURE() << "no error";
        } catch (const ScoreboardError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(r.board().scoreboardShown, c.shownAfter);
        if (c.shownAfter) {
            EXPECT_EQ(r.board().totalLogs, 6);
            EXPECT_EQ(r.page()->spawnedScoreboardItems.size(), 6u);
        } else {
            EXPECT_EQ(r.page(), nullptr);
            EXPECT_EQ(PoolManager::GetActivePoolSize("Scoreboard Page"), 0);
        }
    }
}

// The scene's links log a board that cannot be shown (the run goes on), and without a board a chop completes at once.
TEST(ScoreboardTest, LinksKeepTheRunGoingWhenNoBoardCanBeShown) {
    {
        BoardRun r;
        auto& services = r.engine.world().services();
        linkScoreboard(services.get<ScreensLink>());
        // With no themes left there are no tiles for any character, so showing a group has to
        // fail.
        r.board().themes.clear();
        EXPECT_NO_THROW(services.get<ScreensLink>().showScoreboard(1, 6));
        EXPECT_FALSE(r.board().scoreboardShown);
        bool done = false;
        // The board exists but shows nothing, so the link has to run the callback itself.
        // Otherwise the caller would wait for a tile that will not light.
        services.get<ScreensLink>().animateScoreboardItem([&] { done = true; });
        EXPECT_TRUE(done);
        EXPECT_FALSE(services.get<ScreensLink>().scoreboardAnimating());
    }
    // The block's end has destroyed the engine together with the board, so the second half runs
    // with no board at all.
    EXPECT_EQ(ScoreboardContainer::Instance(), nullptr);
    ScreensLink links;
    linkScoreboard(links);
    bool done = false;
    links.animateScoreboardItem([&] { done = true; });
    EXPECT_TRUE(done);
}

// A loss hides the board at once; a tick waiting to end the group is dropped with it.
TEST(ScoreboardTest, TheLossHidesTheBoardAndDropsAPendingTick) {
    BoardRun r;
    // A group of one log: its first chop is also its last and leads straight to the tick.
    r.board().ShowScoreboard(3, 1);
    r.run(1.0);
    bool done = false;
    r.board().AnimateSingleItem([&] { done = true; });
    r.until([&] { return r.board().ScoreboardAnimating(); });
    // Half-way through the tick's pop.
    r.run(0.15);
    auto* tick = r.board().scoreboardThick.get();
    EXPECT_TRUE(tick->pending());
    // The checks right after this need no step, so the tick must be dropped inside the event
    // itself.
    EventsController::TriggerOnPreGameOverEvent();
    EXPECT_FALSE(r.board().ScoreboardAnimating());
    EXPECT_FALSE(tick->pending());
    r.run(0.3);
    EXPECT_FALSE(r.board().scoreboardShown);
    EXPECT_NEAR(r.boardAlpha(), 0.0f, 1e-4f);
    EXPECT_NEAR(r.board().scoreboardText.get()->alpha(), 0.0f, 1e-4f);
    // Long enough for a tick that survived to have played out, slid the board away and run the
    // callback.
    r.run(2.0);
    EXPECT_FALSE(done);
    EXPECT_FALSE(r.board().ScoreboardAnimating());
    // The interrupted group must not leave the board marked as shown, or this would throw.
    EXPECT_NO_THROW(r.board().ShowScoreboard(1, 6));
}

// Boards and tiles go back to the pool and come out again dark, unlit and where a board belongs.
TEST(ScoreboardTest, BoardsAndTilesAreReusedFromThePool) {
    BoardRun r;
    const Scoreboard* firstBoard = nullptr;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        r.board().ShowScoreboard(round + 1, 6);
        r.run(1.0);
        if (round == 0)
            firstBoard = r.page();
        // The same object has to come back in each round, which makes the state checks below tests
        // of the reset and not of a newly built page.
        EXPECT_EQ(r.page(), firstBoard);
        EXPECT_EQ(r.page()->animatedItems, 0);
        EXPECT_EQ(r.litTiles(), 0);
        EXPECT_FLOAT_EQ(r.page()->RectTransform()->anchoredPosition().x, 0.0f);
        for (int i = 0; i < 6; ++i)
            r.board().AnimateSingleItem({});
        // The board is no longer shown only when the slide has ended, and by then the tiles are
        // back in the pool.
        r.until([&] { return !r.board().scoreboardShown; });
        // The totals stay at one page and six tiles after three rounds, so later groups create
        // nothing new.
        EXPECT_EQ(PoolManager::GetPoolSize("Scoreboard Page"), 1);
        EXPECT_EQ(PoolManager::GetPoolSize("ScoreboardItem Character1"), 6);
        EXPECT_EQ(PoolManager::GetInactivePoolSize("ScoreboardItem Character1"), 6);
    }
    // Another character's tiles are their own pool.
    r.character = Character::Character5;
    r.board().ShowScoreboard(4, 3);
    // No step is needed: the tiles are taken from the pool during the call.
    EXPECT_EQ(PoolManager::GetActivePoolSize("ScoreboardItem Character5"), 3);
    EXPECT_EQ(r.board().cacheCharacter, Character::Character5);
}

// Every shipped character has a look of its own.
TEST(ScoreboardTest, EveryCharacterHasATheme) {
    const auto config = ScoreboardConfig::readFile(scoreboardJson());
    std::set<Character> seen;
    std::set<std::string> boards;
    for (const auto& t : config.themes) {
        seen.insert(t.character);
        boards.insert(t.boardImage.region);
    }
    // Sets drop duplicates, so six means six different characters, and likewise six different
    // board images.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(boards.size(), 6u);
}

// RebuildLayout: up to eight tiles in one row with the built top and bottom margins (rounded, halves to even),
// more in two rows of eight without them; cells share out the board.
TEST(ScoreboardTest, RebuildLayoutSharesTheBoardIntoCells) {
    // Six tiles: 600 - 5 - 5 = 590, less five gaps of 10 is 540, so cells are 90 wide. In height
    // 200 - 20 - 22 - 8 = 150 for one row and (200 - 8) / 2 = 96 for two, so one gap of 8 is taken
    // off either way. Halves to even turns 20.5 into 20 and 21.5 into 22.
    struct Case {
        int tiles;
        int columns;
        float top, bottom, cellWidth, cellHeight;
    };
    // A 600 x 200 board, spacing 10 x 8, side margins 5, built top 20.5 and bottom 21.5.
    const Case cases[] = {
        {1, 1, 20, 22, 590.0f, 150.0f},
        {6, 6, 20, 22, (590.0f - 50.0f) / 6.0f, 150.0f},
        {8, 8, 20, 22, (590.0f - 70.0f) / 8.0f, 150.0f},
        {9, 8, 0, 0, (590.0f - 70.0f) / 8.0f, 96.0f},
        {16, 8, 0, 0, (590.0f - 70.0f) / 8.0f, 96.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiles);
        engine::Engine engine;
        auto& canvas = engine::ui::createCanvas(engine.world(), "C", {1080, 1920}, 0.0f);
        auto& o = engine::ui::createUIObject(canvas, "Board");
        rectOf(o).setSize({600, 200});
        auto& grid = o.addComponent<engine::ui::GridLayoutGroup>();
        grid.setSpacing({10, 8});
        grid.setPadding({5, 5, 20.5f, 21.5f});
        auto& board = o.addComponent<Scoreboard>();
        for (int i = 0; i < c.tiles; ++i)
            engine::ui::createUIObject(o, "Tile").addComponent<ScoreboardItem>();
        // Called directly and without a frame in between, so the grid and tile sizes checked below
        // must follow from this call alone.
        board.RebuildLayout();
        EXPECT_EQ(grid.constraint(), engine::ui::GridConstraint::FixedColumnCount);
        EXPECT_EQ(grid.constraintCount(), c.columns);
        EXPECT_FLOAT_EQ(grid.padding().top, c.top);
        EXPECT_FLOAT_EQ(grid.padding().bottom, c.bottom);
        EXPECT_NEAR(grid.cellSize().x, c.cellWidth, 1e-3f);
        EXPECT_NEAR(grid.cellSize().y, c.cellHeight, 1e-3f);
        const auto* last = o.transform().child(static_cast<std::size_t>(c.tiles - 1));
        EXPECT_NEAR(rectOf(last->gameObject()).size().x, c.cellWidth, 1e-3f);
    }
}

} // namespace
} // namespace grove
