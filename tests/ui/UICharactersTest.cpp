/*
 * Reads the character display data from JSON files and checks the bonus points colour that comes
 * out for the current character. The fixture plays the core: its two fields stand for the selected
 * character and the choice of the Chinese list, and a test changes them to steer the lookup. One
 * test reads the shipped content, while the others write small data sets into a temporary
 * directory, including faulty ones that must end in a UICharactersError.
 */
#include "support/TempDir.h"

#include "scene/GameplayLinks.h"
#include "ui/UICharacters.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <set>
#include <string>

namespace grove {
namespace {

void write(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The colour goes in as raw JSON, so callers pass a whole array such as "[1, 0, 0, 1]", while the
// character name gets its quotes here.
std::string record(const char* character, const char* colour) {
    const std::string sprite = R"({"atlas": "hud", "region": "portrait_locked"})";
    return std::string(R"({"character": ")") + character + R"(", "bonusPointsColor": )" + colour +
           R"(, "unlockSpirte": )" + sprite + R"(, "activeIcon": )" + sprite + R"(, "unlockedIcon": )" + sprite +
           R"(, "lockedIcon": )" + sprite + R"(, "nameCode": "N", "activeCode": "A", "inactiveCode": "I"})";
}

class UICharactersTest : public ::testing::Test {
protected:
    UICharactersTest() {
        // Both lambdas read the fixture's fields when called, so a test can change the character
        // after the data has been read.
        core.getCurrentCharacter = [this] { return current; };
        core.useChineseCharacterData = [this] { return chinese; };
    }

    CoreLink core;

    Character current = Character::Character1;
    bool chinese = false;
};

TEST_F(UICharactersTest, TheShippedDataGivesEveryCharacterItsOwnColourAndTheSelectedOneFollowsTheCore) {
    const auto characters = UICharacters::readFiles(GROVE_CONTENT_DIR, &core);
    ASSERT_EQ(characters->OrderCharacters().size(), 6u);
    std::set<std::vector<float>> colours;
    for (Character c : characters->OrderCharacters()) {
        current = c;
        const auto file = std::string(GROVE_CONTENT_DIR) + "/data/ui/characters/character" +
                          std::to_string(static_cast<int>(c)) + ".json";
        // The expected colour comes from the same file on disk, so retuning a colour does not
        // break the test.
        const auto authored = nlohmann::json::parse(std::ifstream(file))["bonusPointsColor"].get<std::vector<float>>();
        const glm::vec4 got = characters->GetSelectedBonusPointsColor();
        EXPECT_EQ((std::vector<float>{got.r, got.g, got.b, got.a}), authored) << toString(c);
        colours.insert(authored);
    }
    // The set drops duplicates, so six entries mean that no two characters share a colour.
    EXPECT_EQ(colours.size(), 6u);
}

TEST_F(UICharactersTest, TheChineseListIsUsedWhenAskedAndTheFirstEntryOfACharacterWins) {
    test::TempDir dir("ui-characters");
    write(dir / "data/ui/characters/red.json", record("Character1", "[1, 0, 0, 1]"));
    write(dir / "data/ui/characters/blue.json", record("Character1", "[0, 0, 1, 1]"));
    // The default list names Character1 twice, red before blue, and red must win. The Chinese list
    // holds only blue, so the result also tells which list was used.
    write(dir / "data/ui/ui_characters.json", R"({"orderCharacters": ["Character1"],
        "defaultCharacterData": [{"character": "Character1", "data": "red"}, {"character": "Character1", "data": "blue"}],
        "cheneseCharacterData": [{"character": "Character1", "data": "blue"}]})");
    EXPECT_EQ(UICharacters::readFiles(dir.path(), &core)->GetSelectedBonusPointsColor(), glm::vec4(1, 0, 0, 1));
    chinese = true;
    EXPECT_EQ(UICharacters::readFiles(dir.path(), &core)->GetSelectedBonusPointsColor(), glm::vec4(0, 0, 1, 1));
}

TEST_F(UICharactersTest, ACharacterWithoutEntryAndBadFilesAreClearErrors) {
    test::TempDir dir("ui-characters");
    write(dir / "data/ui/characters/red.json", record("Character1", "[1, 0, 0, 1]"));
    write(dir / "data/secret.json", record("Character1", "[1, 0, 0, 1]"));
    const auto list = [&](const std::string& data) {
        write(
            dir / "data/ui/ui_characters.json",
            R"({"orderCharacters": ["Character1"], "cheneseCharacterData": [], "defaultCharacterData": [{"character": "Character1", "data": ")" +
                data + R"("}]})");
    };
    list("red");
    const auto characters = UICharacters::readFiles(dir.path(), &core);
    // Reading succeeds although Character3 has no entry; the error comes only when its colour is
    // asked for.
    current = Character::Character3;
    try {
        characters->GetSelectedBonusPointsColor();
        FAIL() << "no error";
    } catch (const UICharactersError& e) {
        EXPECT_EQ(std::string(e.what()), std::string(UICharacters::NO_DISPLAY_DATA) + "Character3");
    }
    // Each bad name is paired with a text its error must contain. "Red" is refused although
    // red.json exists, since only the case differs.
    const struct {
        std::string data;
        const char* mentions;
    } faults[] = {{"../secret", "data"}, {"missing", "missing.json"}, {"Red", "data"}};
    for (const auto& f : faults) {
        list(f.data);
        try {
            UICharacters::readFiles(dir.path());
            // Records the failure without leaving the test, so the remaining names are still
            // tried.
            ADD_FAILURE() << f.data << ": no error";
        } catch (const UICharactersError& e) {
            EXPECT_NE(std::string(e.what()).find(f.mentions), std::string::npos) << e.what();
        }
    }
    // The list and the name are valid again, so only the third channel, 2 and thus above 1, can
    // cause the error.
    write(dir / "data/ui/characters/red.json", record("Character1", "[1, 0, 2, 1]"));
    list("red");
    EXPECT_THROW(UICharacters::readFiles(dir.path()), UICharactersError);
}

} // namespace
} // namespace grove
