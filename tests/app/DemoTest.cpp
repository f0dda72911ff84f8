#include "app/Demo.h"

#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

Options headless(std::uint64_t seed, std::uint64_t frames) {
    Options o;
    o.headless = true;
    o.seed = seed;
    o.frames = frames;
    return o;
}

TEST(DemoTest, ASeededHeadlessRunIsReproducible) {
    const DemoResult a = runDemo(headless(7, 200));
    const DemoResult b = runDemo(headless(7, 200));
    const DemoResult c = runDemo(headless(8, 200));
    EXPECT_EQ(a.frames, 200u);
    EXPECT_EQ(a.checksum, b.checksum);
    EXPECT_NE(a.checksum, c.checksum);
    EXPECT_EQ(formatResult(a), formatResult(b));
}

// A content folder without the chips' effect: the log is still split, with no chips.
TEST(DemoTest, RunsWithoutItsEffectFile) {
    const test::TempDir empty("demo-fx");
    Options o = headless(7, 60);
    o.contentDir = empty.path().string();
    const DemoResult r = runDemo(o);
    EXPECT_EQ(r.frames, 60u);
    EXPECT_EQ(r.hits, 1);
}

TEST(DemoTest, TheRoutineCountsGameSeconds) {
    Options o = headless(1, 250);
    o.fixedDt = 0.02; // 5 s of game time
    const DemoResult r = runDemo(o);
    EXPECT_NEAR(r.gameTime, 5.0, 1e-9);
    EXPECT_EQ(r.ticks, 4); // the scene activates after frame 1 and starts in frame 2
}

TEST(DemoTest, TheExecutableRunsAndRejectsBadFlags) {
    const std::string exe = "'" + (test::buildDir() / "grove-cleave").string() + "'";
    const auto good = test::runCommand(exe + " --demo --headless --frames 10 --log-level off");
    EXPECT_EQ(good.status, 0) << good.out;
    EXPECT_EQ(test::runCommand(exe + " --frames nope").status, 2);
}

} // namespace
} // namespace grove
