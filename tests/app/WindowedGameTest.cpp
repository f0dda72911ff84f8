#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "GameModePath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace grove {
namespace {

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The built game in a real window on a virtual display, playing by itself until its first loss. Every frame counts
// as 1/60 s of game time (--fixed-dt), so a machine too loaded to keep up slows the run down instead of making the
// automatic player miss.
TEST(WindowedGameTest, AnAutomaticRunInAWindowGoesThroughRageAndGodModeToTheEndOfTheRun) {
    if (test::runCommand("command -v xvfb-run").status != 0)
        GTEST_SKIP() << "xvfb-run is not installed: no virtual display for the windowed game";
    test::TempDir data("grove-window");
    const auto started = std::chrono::steady_clock::now();
    const auto run = test::runCommand(
        "ALSOFT_DRIVERS=null xvfb-run -a " + quoted(test::buildDir() / "grove-cleave") + test::MODE_PATH_ARGS +
        " --exit-after-runs 1 --window 270x480 --fixed-dt 0.0166667 --log-level debug --data-dir " +
        quoted(data.path()) + " --events-out " + quoted(data / "events.jsonl"));
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count();
    RecordProperty("seconds", static_cast<int>(seconds));
    ASSERT_EQ(run.status, 0) << run.out;
    // Not headless: the window's GL context, not the offscreen one.
    EXPECT_EQ(run.out.find("(headless)"), std::string::npos) << run.out;
    test::expectModePathToTheEnd(run.out, test::readEventTrace(data / "events.jsonl"));
}

} // namespace
} // namespace grove
