#include "app/Demo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>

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

TEST(DemoTest, TheRoutineCountsGameSeconds) {
    Options o = headless(1, 250);
    o.fixedDt = 0.02; // 5 s of game time
    const DemoResult r = runDemo(o);
    EXPECT_NEAR(r.gameTime, 5.0, 1e-9);
    EXPECT_EQ(r.ticks, 4); // the scene activates after frame 1 and starts in frame 2
}

TEST(DemoTest, TheExecutableRunsAndRejectsBadFlags) {
    const char* dir = std::getenv("GROVE_BUILD_DIR");
    ASSERT_NE(dir, nullptr);
    const std::string exe = std::string(dir) + "/grove-cleave";
    EXPECT_EQ(std::system((exe + " --headless --frames 10 --log-level off > /dev/null").c_str()), 0);
    const int bad = std::system((exe + " --frames nope 2> /dev/null").c_str());
    EXPECT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), 2);
}

} // namespace
} // namespace grove
