#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "support/EventTraceReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace grove {
namespace {

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// The headless game, started through launcher when one is given.
std::string game(const std::string& launcher = {}) {
    return "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + launcher + quoted(test::buildDir() / "grove-cleave") +
           " --headless";
}

// A place that cannot be written is a bad command line: the game says which and starts nothing.
TEST(EventTraceTest, AnUnwritableFileStopsTheStartWithStatus2AndNamesIt) {
    test::TempDir data("grove-trace");
    const auto missing = data / "no-such-folder" / "events.jsonl";
    const auto run = test::runCommand(game() + " --frames 10 --data-dir " + quoted(data / "saves") + " --events-out " +
                                          quoted(missing),
                                      test::RunOptions::errApart());
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_NE(run.err.find("grove-cleave: --events-out: cannot write '" + missing.string() +
                           "': No such file or directory"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("frames="), std::string::npos) << run.out;
    EXPECT_FALSE(std::filesystem::exists(data / "saves"));
}

// Every line is flushed as it is written: a game killed in play leaves whole lines, and an old trace is replaced.
TEST(EventTraceTest, AGameKilledInPlayLeavesOnlyWholeLines) {
    test::TempDir data("grove-trace");
    const auto events = data / "events.jsonl";
    std::ofstream(events) << "an older trace\n";
    const auto run = test::runCommand(game("timeout -s KILL 8 ") +
                                      " --autoplay --frames 1000000 --seed 1 --log-level off --data-dir " +
                                      quoted(data / "saves") + " --events-out " + quoted(events));
    EXPECT_NE(run.status, 0) << "expected the game to be killed:\n" << run.out;
    std::ifstream in(events);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const auto trace = test::readEventTrace(events);
    EXPECT_LT(test::findEvent(trace, "start"), trace.size()) << test::describe(trace);
}

} // namespace
} // namespace grove
