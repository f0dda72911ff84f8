#include "engine/gfx/Image.h"
#include "scene/EventsController.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "GameModePath.h"
#include "ProgressStore.h"
#include "support/EventTraceReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace grove {
namespace {

using engine::gfx::Image;

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

struct PlayedGame {
    test::CommandResult run;
    std::vector<test::TraceEvent> trace;
    nlohmann::json progress; // the decoded progress store
};

// Automatic runs of the built game saving under dataDir and tracing to events, then its event trace and its progress
// store as grovectl decodes it.
PlayedGame play(const std::filesystem::path& dataDir, const std::filesystem::path& events, int runs,
                const std::string& extra = {}) {
    PlayedGame g;
    g.run = test::runCommand(
        "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + quoted(test::buildDir() / "grove-cleave") +
        " --headless --autoplay --autoplay-skill 0.8 --frames 30000 --seed 1 --exit-after-runs " +
        std::to_string(runs) + " --data-dir " + quoted(dataDir) + " --events-out " + quoted(events) + extra);
    g.trace = test::readEventTrace(events);
    g.progress = test::decodedProgress(dataDir);
    return g;
}

// The scores of the runs a game's trace reports, in order.
std::vector<long long> runScores(const std::vector<test::TraceEvent>& trace) {
    std::vector<long long> scores;
    for (const auto& e : test::eventsNamed(trace, "end"))
        scores.push_back(e.number("score"));
    return scores;
}

// What the last end of run in the trace says of the all-time total and the best run.
long long lastEnd(const std::vector<test::TraceEvent>& trace, const char* field) {
    const auto ends = test::eventsNamed(trace, "end");
    return ends.empty() ? -1 : ends.back().number(field);
}

// How many pixels of the rectangle pass the test.
template <class Test> int count(const Image& img, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            n += test(p[0], p[1], p[2]) ? 1 : 0;
        }
    return n;
}

TEST(GameRunTest, AutomaticRunsScoreIntoTheProgressStoreSurviveARestartAndRepeatForASeed) {
    test::TempDir first("grove-game"), second("grove-game");
    // A data folder that does not exist yet, as on a machine where the game never ran.
    const std::filesystem::path saves = first / "fresh" / "grove-cleave";
    const std::filesystem::path shot = first / "mid_run.png";
    const PlayedGame a = play(saves, first / "a.jsonl", 3, " --screenshot 700:" + quoted(shot));
    ASSERT_EQ(a.run.status, 0) << a.run.out;
    EXPECT_NE(a.run.out.find("runs=3"), std::string::npos) << a.run.out;
    const auto scores = runScores(a.trace);
    ASSERT_EQ(scores.size(), 3u) << test::describe(a.trace);
    ASSERT_TRUE(a.progress.is_object()) << a.progress;
    const long long total = scores[0] + scores[1] + scores[2];
    EXPECT_GT(total, 0);
    EXPECT_EQ(a.progress.value("ts", std::int64_t{-1}), total) << a.progress;
    // Each end of run reports the total so far.
    const auto ends = test::eventsNamed(a.trace, "end");
    EXPECT_EQ(ends[0].number("total"), scores[0]);
    EXPECT_EQ(ends[1].number("total"), scores[0] + scores[1]);
    EXPECT_EQ(ends[2].number("total"), total);
    // The best run is counted in groups reached.
    const auto best = a.progress.value("bs", std::int64_t{0});
    EXPECT_GT(best, 0) << a.progress;
    EXPECT_EQ(lastEnd(a.trace, "best"), best);

    // A restart goes on from the saved progress.
    const PlayedGame again = play(saves, first / "again.jsonl", 1);
    ASSERT_EQ(again.run.status, 0) << again.run.out;
    const auto more = runScores(again.trace);
    ASSERT_EQ(more.size(), 1u) << test::describe(again.trace);
    EXPECT_EQ(again.progress.value("ts", std::int64_t{-1}), total + more[0]) << again.progress;
    EXPECT_EQ(lastEnd(again.trace, "total"), total + more[0]);
    EXPECT_GE(again.progress.value("bs", std::int64_t{0}), best) << again.progress;
    EXPECT_EQ(lastEnd(again.trace, "best"), again.progress.value("bs", std::int64_t{0}));

    // The same seed in another folder plays the same runs, and drawing every frame (automatic play draws only the
    // frames it takes a picture of) changes neither the play nor the picture.
    const std::filesystem::path drawnShot = second / "mid_run.png";
    const PlayedGame b = play(second / "saves", second / "b.jsonl", 3, " --render --screenshot 700:" + quoted(drawnShot));
    ASSERT_EQ(b.run.status, 0) << b.run.out;
    EXPECT_EQ(runScores(b.trace), scores);
    EXPECT_EQ(b.progress.value("ts", std::int64_t{-1}), total);
    EXPECT_EQ(b.progress.value("bs", std::int64_t{-1}), best);
    EXPECT_EQ(Image::load(drawnShot).rgba, Image::load(shot).rgba);

    // A frame in the middle of play: the scenery covers the clear colour, the chopper is drawn.
    const Image img = Image::load(shot);
    ASSERT_EQ(img.width, 540);
    ASSERT_EQ(img.height, 960);
    const int cleared = count(img, 0, 0, 540, 960, [](int r, int g, int b) { return r == 31 && g == 26 && b == 36; });
    EXPECT_LT(cleared, 540 * 960 / 100);
    // The chopper stands left of the axe; its outlines are the darkest ink of the picture.
    const int ink = count(img, 60, 450, 260, 800, [](int r, int g, int b) { return r + g + b < 160; });
    EXPECT_GT(ink, 2000);
}

// One automatic run of the built game with the given plan, to its end-of-run flow, traced to data/events.jsonl.
test::CommandResult playOneRun(const test::TempDir& data, const std::string& plan, const std::string& extra = {}) {
    return test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " +
                            quoted(test::buildDir() / "grove-cleave") + " --headless --autoplay --autoplay-plan " +
                            plan + " --exit-after-runs 1 --frames 20000 --seed 1 --log-level debug --data-dir " +
                            quoted(data / "saves") + " --events-out " + quoted(data / "events.jsonl") + extra);
}

struct LossCase {
    const char* plan;
    const char* message;
    const char* cause;     // a line the scene logs on the way to this loss
    const char* afterLoss; // a line the scene logs after the cause, or nothing
    bool chops;            // whether the plan chops logs before its loss
};

// Each way of losing in the assembled scene ends the run once, with its message, through the end-of-run flow.
TEST(GameRunTest, EachWayOfLosingEndsTheRunOnceWithItsMessage) {
    const LossCase cases[] = {
        // Never swinging: the first log gets past the chopper.
        {"idle", EventsController::DEFAULT_GAME_OVER_MESSAGE, "passed the chopper unchopped", "", false},
        // A centred strike on a barrel blows it up.
        {"barrels", EventsController::TNT_GAME_OVER_MESSAGE, "barrel launched", "explosion played to its end", true},
        // A swing on its way when the log passes strikes empty air after the loss: still one loss.
        {"late", EventsController::DEFAULT_GAME_OVER_MESSAGE, "passed the chopper unchopped", ": 0 shape(s)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.plan);
        test::TempDir data("grove-loss");
        const auto run = playOneRun(data, c.plan);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_NE(run.out.find("runs=1"), std::string::npos) << run.out;
        const auto trace = test::readEventTrace(data / "events.jsonl");
        SCOPED_TRACE(test::describe(trace));
        const auto losses = test::eventsNamed(trace, "loss");
        ASSERT_EQ(losses.size(), 1u);
        EXPECT_EQ(losses[0].text("reason"), c.message);
        EXPECT_EQ(test::eventsNamed(trace, "end").size(), 1u);
        const std::size_t lost = test::findEvent(trace, "loss");
        EXPECT_LT(test::findEvent(trace, "start"), lost);
        EXPECT_LT(lost, test::findEvent(trace, "end"));
        // Nothing scores after the loss, not even the late swing.
        EXPECT_EQ(test::findEvent(trace, "chop", lost), trace.size());
        EXPECT_EQ(test::findEvent(trace, "chop") < lost, c.chops);
        const auto cause = run.out.find(c.cause);
        EXPECT_NE(cause, std::string::npos) << run.out;
        // A log counts as passed only once the axe can no longer reach it: half a log plus the probe's radius.
        const std::string passed = "passed the chopper unchopped, ";
        if (const auto at = run.out.find(passed); at != std::string::npos) {
            EXPECT_GT(std::stod(run.out.substr(at + passed.size())), 2.1) << run.out;
        }
        if (*c.afterLoss && cause != std::string::npos) {
            EXPECT_NE(run.out.find(c.afterLoss, cause), std::string::npos) << run.out;
        }
    }
}

// A good player's run climbs through rage and god mode before its first miss ends it.
TEST(GameRunTest, AGoodRunGoesThroughRageAndGodModeBeforeItIsLost) {
    test::TempDir data("grove-modes");
    const auto run =
        test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + quoted(test::buildDir() / "grove-cleave") +
                         " --headless" + test::MODE_PATH_ARGS + " --exit-after-runs 1 --frames 30000 --data-dir " +
                         quoted(data / "saves") + " --events-out " + quoted(data / "events.jsonl"));
    ASSERT_EQ(run.status, 0) << run.out;
    const auto trace = test::readEventTrace(data / "events.jsonl");
    test::expectModePathToTheEnd(run.out, trace);
}

} // namespace
} // namespace grove
