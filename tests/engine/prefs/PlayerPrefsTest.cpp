/*
 * Tests the player's saved settings through real files in a temporary folder. Changes live in the
 * PlayerPrefs object until save() writes them, so the tests build a second object on the same
 * folder to see what reached the disk. The rest covers trouble: a damaged file must be set aside
 * unchanged, log lines must not reveal the folder, and a failed save must lose nothing.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "support/TempDir.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace engine {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
    grove::test::TempDir tmp_{"prefs"};
    // Must stay below tmp_: members are initialised in the order declared, and this one reads the
    // path of the other.
    const fs::path dir = tmp_.path();
};

TEST_F(PlayerPrefsTest, EntriesSurviveASaveAndKeepTheirKinds) {
    {
        // The inner block ends this object before the second one is built, so the values read
        // below come from the file.
        PlayerPrefs prefs(dir.string());
        prefs.setString("s", "Größe");
        prefs.setInt("i", -7);
        // A whole float must come back as a float: getFloat() on an integer entry gives the
        // default, as the check of "i" further down shows.
        prefs.setFloat("f", 1.0f);
        prefs.setFloat("g", 0.25f);
        prefs.setString("gone", "x");
        prefs.deleteKey("gone");
        ASSERT_TRUE(prefs.save());
    }
    PlayerPrefs prefs(dir.string());
    EXPECT_EQ(prefs.getString("s"), "Größe");
    EXPECT_EQ(prefs.getInt("i"), -7);
    EXPECT_FLOAT_EQ(prefs.getFloat("f"), 1.0f);
    EXPECT_FLOAT_EQ(prefs.getFloat("g"), 0.25f);
    EXPECT_FALSE(prefs.hasKey("gone"));
    // Another kind, or no entry, gives the default.
    EXPECT_EQ(prefs.getInt("s", 3), 3);
    EXPECT_EQ(prefs.getString("i", "d"), "d");
    EXPECT_FLOAT_EQ(prefs.getFloat("i", 2.0f), 2.0f);
    EXPECT_EQ(prefs.getInt("absent", 9), 9);
    prefs.deleteAll();
    EXPECT_FALSE(prefs.hasKey("s"));
}

TEST_F(PlayerPrefsTest, ADamagedFileIsKeptAsideAndTheTableStartsEmpty) {
    // Nested this deep the table's dump at the next save would overflow the stack.
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Malformed text, valid JSON that is not an object, an empty file, and nesting too deep: all
    // four count as damaged.
    for (const std::string& content : {std::string("{not json"), std::string("[1,2]"), std::string(), deep}) {
        // Starts each content with a clean folder, so the count of files set aside covers this
        // content alone.
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(dir / PlayerPrefs::FILE_NAME) << content;
        PlayerPrefs prefs(dir.string());
        EXPECT_FALSE(prefs.hasKey("a"));
        prefs.setInt("b", 1);
        EXPECT_TRUE(prefs.save());
        int aside = 0;
        for (const auto& e : fs::directory_iterator(dir)) {
            if (e.path().filename() == PlayerPrefs::FILE_NAME)
                continue;
            EXPECT_EQ(e.path().filename().string().rfind("prefs.json.bad-", 0), 0u);
            std::ifstream in(e.path());
            std::ostringstream s;
            s << in.rdbuf();
            // The bytes set aside must equal the damaged ones, even after a new table was saved
            // under the usual name.
            EXPECT_EQ(s.str(), content);
            ++aside;
        }
        EXPECT_EQ(aside, 1) << content.substr(0, 20);
    }
}

// The folder is under the player's home, and logs get shared: the lines name the file, never where it lies.
TEST_F(PlayerPrefsTest, ErrorLinesNameTheFileButNotItsFolder) {
    std::vector<std::string> lines;
    Log::setSink([&](LogLevel, std::string_view, std::string_view message) { lines.emplace_back(message); });
    std::ofstream(dir / PlayerPrefs::FILE_NAME) << "{not json";
    PlayerPrefs damaged(dir.string());
    // The folder "missing" is never created, so the save below fails. Building this object logs
    // nothing: the two lines expected are one for the damaged file and one for the failed save.
    PlayerPrefs unsaved((dir / "missing").string());
    unsaved.setInt("i", 1);
    EXPECT_FALSE(unsaved.save());
    // Resets the sink before the first ASSERT, which could leave the test early while the sink
    // still refers to the local lines.
    Log::setSink(nullptr);
    ASSERT_EQ(lines.size(), 2u);
    for (const auto& line : lines) {
        EXPECT_NE(line.find(PlayerPrefs::FILE_NAME), std::string::npos) << line;
        EXPECT_EQ(line.find(dir.string()), std::string::npos) << line;
    }
    EXPECT_NE(lines[0].find("kept as prefs.json.bad-"), std::string::npos) << lines[0];
}

TEST_F(PlayerPrefsTest, AFailedSaveKeepsTheChangesForTheNextSave) {
    PlayerPrefs prefs((dir / "later").string());
    prefs.setInt("i", 1);
    EXPECT_FALSE(prefs.save());
    fs::create_directories(dir / "later");
    // No value is set again, so this save can only write the one kept from the failed attempt.
    EXPECT_TRUE(prefs.save());
    EXPECT_EQ(PlayerPrefs((dir / "later").string()).getInt("i"), 1);
}

} // namespace
} // namespace engine
