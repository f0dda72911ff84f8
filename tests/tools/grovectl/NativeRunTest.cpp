/*
 * Runs the native command of grovectl as a separate process and reads what it prints: the messages
 * sent and answered at start-up, then the final state. Nothing is shared between two runs except a
 * data directory passed on the command line, which is how the remembered sign-in is tested.
 */
#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

using grove::test::CommandResult;
using grove::test::runGrovectl;

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class NativeRun : public ::testing::Test {
protected:
    // Must stay declared before dir_, because members are initialised in that order and dir_ is
    // built from this one.
    grove::test::TempDir tmp_{"grovectl-native"};
    const fs::path dir_ = tmp_ / "data"; // not there yet: the first run makes it
};

TEST_F(NativeRun, PrintsTheStartUpExchangeInOrderAndTheFinalState) {
    const CommandResult r = runGrovectl("native");
    ASSERT_EQ(r.status, 0) << r.out;
    // Some entries are only the start of a line, where the rest does not matter to this test.
    const char* inOrder[] = {
        "sent  component 4 command 4 request 1 arg1 0 arg2 0 data null",
        "reply component 4 command 5 request 1 arg1 2 arg2 2 data null",
        "sent  component 4 command 3 request 2",
        "sent  component 1 command 24 request 1",
        "sent  component 1 command 29 request 2",
        "sent  component 4 command 17 request 3",
        "sent  component 1 command 1 request 0 arg1 1 arg2 3",
        "reply component 1 command 1 request 0 arg1 3",
        "sent  component 1 command 2 request 0",
        "reply component 1 command 1 request 0 arg1 2 arg2 0 data {\"z\":\"1\"}",
        "sent  component 5 command 8 request 0 arg1 0 arg2 0 data {\"i\":\"pub-grove-cleave-test\"",
        "initialised yes",
        "platform Other store variant 0 games variant 0",
        "consent requested 1 required 1 non-personalised 0",
        "game services Play sign-in Error",
    };
    std::size_t at = 0;
    for (const char* line : inOrder) {
        // Each search begins where the last match was found, so a line printed too early is not
        // found again and counts as missing.
        const auto found = r.out.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << line << "\n" << r.out;
        at = found;
    }
    EXPECT_FALSE(has(r.out, "alert Connection error!")) << "nobody asked for the automatic sign-in";
}

TEST_F(NativeRun, ADataDirectoryRemembersTheAutomaticSignIn) {
    const std::string args = "native run --data-dir " + dir_.string();
    const CommandResult first = runGrovectl(args);
    ASSERT_EQ(first.status, 0) << first.out;
    // The space after the 2 matters: without it, commands 24 and 29 of the same component would
    // match as well.
    EXPECT_TRUE(has(first.out, "sent  component 1 command 2 ")) << "first run prompts";
    EXPECT_TRUE(fs::exists(dir_ / "st_msk")) << first.out;
    // The arguments are the same as before, so only what the first run left in the directory can
    // change the outcome.
    const CommandResult second = runGrovectl(args);
    ASSERT_EQ(second.status, 0) << second.out;
    EXPECT_FALSE(has(second.out, "sent  component 1 command 2 ")) << "second run does not prompt";
    EXPECT_TRUE(has(second.out, "game services Play sign-in NotSigned")) << second.out;
}

TEST_F(NativeRun, OptionsAndErrors) {
    // The publisher id given here has to turn up in the consent request in place of the default
    // one.
    const CommandResult plain = runGrovectl("native run --no-game-services --consent-publisher-id pub-x");
    ASSERT_EQ(plain.status, 0) << plain.out;
    EXPECT_FALSE(has(plain.out, "command 1 request 0 arg1 1 arg2 3")) << "no sign-in asked for";
    EXPECT_TRUE(has(plain.out, "\"i\":\"pub-x\""));
    EXPECT_TRUE(has(plain.out, "game services None sign-in NotSigned"));
    EXPECT_EQ(runGrovectl("native run --bogus").status, 2);
    // An option that lacks its value is a usage error just like an unknown one.
    EXPECT_EQ(runGrovectl("native run --data-dir").status, 2);
}

} // namespace
