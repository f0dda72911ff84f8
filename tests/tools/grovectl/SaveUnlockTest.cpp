// grovectl save unlock writes through the store format: the game's own reader finds the character unlocked, the
// rest of the save is kept, and a save it cannot read is never overwritten.
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include "game/CoreSettings.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace {

using grove::test::CommandResult;
using grove::test::runCommand;
using grove::test::runGrovectl;

// Single quotes keep the shell from splitting or expanding the path.
std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Reads a store file back through grovectl, with the password handed over in the environment
// variable PW. Standard error is kept apart so that r.out holds nothing but the JSON. Parsing does
// not throw on bad text but gives a discarded value.
nlohmann::json decoded(const std::filesystem::path& file) {
    const CommandResult r = runCommand("PW='" + grove::CoreSettings{}.storagePassword + "' " +
                                       grove::test::grovectlCommand("store decode --password-env PW " + quoted(file)),
                                       grove::test::RunOptions::errApart());
    EXPECT_EQ(r.status, 0) << r.err;
    return nlohmann::json::parse(r.out, nullptr, false);
}

TEST(GrovectlSave, UnlockAddsTheCharacterAndKeepsTheRestOfTheSave) {
    grove::test::TempDir dir("grovectl-save");
    const auto file = dir / "st_tsl";
    // Makes a save with one number and one unlocked character. The PW assignment stands after the
    // pipe, so it applies to the encode command and not to echo.
    const CommandResult encode =
        runCommand("echo '{\"ts\": 120, \"cub_2\": true}' | PW='" + grove::CoreSettings{}.storagePassword + "' " +
                   grove::test::grovectlCommand("store encode --password-env PW " + quoted(file)));
    ASSERT_EQ(encode.status, 0) << encode.out;

    // No password is passed here, yet decoded() must be able to read the result with the one from
    // CoreSettings.
    const CommandResult r = runGrovectl("save unlock --character 5 --data-dir " + quoted(dir.path()));
    ASSERT_EQ(r.status, 0) << r.out;
    const nlohmann::json save = decoded(file);
    // The fallbacks 0 and false differ from the expected values, so a key that was lost fails the
    // test too.
    EXPECT_EQ(save.value("ts", 0), 120);
    EXPECT_EQ(save.value("cub_2", false), true);
    EXPECT_EQ(save.value("cub_5", false), true);
}

TEST(GrovectlSave, ASaveItCannotReadIsLeftAsItWasAndBadWordsAreRefused) {
    grove::test::TempDir dir("grovectl-save");
    grove::test::writeFile(dir / "st_tsl", "not a store");
    const CommandResult r = runGrovectl("save unlock --character 2 --data-dir " + quoted(dir.path()));
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_NE(r.out.find("nothing changed"), std::string::npos) << r.out;
    // The text must be exactly what was written above, not an empty or freshly made save.
    EXPECT_EQ(grove::test::readFile(dir / "st_tsl"), "not a store");

    // The refused cases are a character number that does not exist, a missing character, a user
    // name that is a path, and an unknown option.
    for (const std::string words : {"save unlock --character 9", "save unlock", "save unlock --character 2 --user ../x",
                                    "save unlock --character 2 --color red"}) {
        SCOPED_TRACE(words);
        EXPECT_EQ(runGrovectl(words + " --data-dir " + quoted(dir.path())).status, 1);
    }
}

} // namespace
