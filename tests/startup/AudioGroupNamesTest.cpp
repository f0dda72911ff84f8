#include "startup/AudioGroupNames.h"

#include "scene/TuningReader.h"

#include "engine/audio/SoundGroupTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace grove {
namespace {

TEST(AudioGroupNamesTest, TheShippedTableNamesOnlyGroupsOfTheShippedSounds) {
    const std::string content = GROVE_CONTENT_DIR;
    const AudioGroupNames n = AudioGroupNames::readFile(content + "/data/audio/audio_manager.json");
    std::set<std::string> groups;
    for (const auto& g : engine::readSoundGroups(content + "/audio/sound_groups.json"))
        groups.insert(g.name);

    std::vector<std::string> named = {n.chinaBackgroundTheme,
                                      n.woodcutterBackgroundTheme,
                                      n.genericAwesomenessSound,
                                      n.introSound,
                                      n.gameOverScreenSound,
                                      n.endGameWoodSounds,
                                      n.endGameWoodEndSounds,
                                      n.endGameWoodEndSoundEndSounds,
                                      n.endGameScoreCount,
                                      n.endGameScoreCountingCount,
                                      n.explosionSound,
                                      n.gameOverSound,
                                      n.missedSound,
                                      n.logoSound,
                                      n.buttonClick,
                                      n.rageMode,
                                      n.godMode,
                                      n.charUnlockSound,
                                      n.logsScoreBoardThick};
    for (const auto& fx : n.awesomenessesSounds)
        named.push_back(fx.soundFX);
    named.insert(named.end(), n.choppingSounds.begin(), n.choppingSounds.end());
    for (const std::string* theme :
         {&n.knightBackgroundTheme, &n.snowmanBackgroundTheme, &n.jessieBackgroundTheme, &n.nazgulBackgroundTheme})
        if (!theme->empty())
            named.push_back(*theme);
    for (const auto& name : named) {
        EXPECT_FALSE(name.empty());
        EXPECT_TRUE(groups.contains(name)) << name;
    }
    EXPECT_EQ(n.awesomenessesSounds.size(), 5u);
    EXPECT_FALSE(n.choppingSounds.empty());
}

TEST(AudioGroupNamesTest, ALeftOutPurposeHasNoSound) {
    const AudioGroupNames n = AudioGroupNames::fromJson(nlohmann::json::parse(R"({"logoSound": "logo"})"), "a.json");
    EXPECT_EQ(n.logoSound, "logo");
    EXPECT_TRUE(n.introSound.empty());
    EXPECT_TRUE(n.choppingSounds.empty());
    EXPECT_TRUE(n.awesomenessesSounds.empty());
}

TEST(AudioGroupNamesTest, BadTablesNameTheFieldAndTheProblem) {
    const struct {
        const char* json;
        const char* message;
    } cases[] = {
        {R"([])", "a.json: the record must be a JSON object"},
        {R"({"introSound": 3})", "a.json: introSound: must be a string"},
        {R"({"introSound": ""})", "a.json: introSound: must not be empty"},
        {R"({"intoSound": "intro"})", "a.json: intoSound: is not a field of this record"},
        {R"({"choppingSounds": "chop"})", "a.json: choppingSounds: must be an array"},
        {R"({"choppingSounds": ["chop", ""]})", "a.json: choppingSounds[1]: must not be empty"},
        {R"({"choppingSounds": [1]})", "a.json: choppingSounds[0]: must be a string"},
        {R"({"awesomenessesSounds": [{"awesomeness": "Great", "soundFX": "x"}]})",
         "a.json: awesomenessesSounds[0]: awesomeness: must name a rating (Good, Fantastc, Amazing, Epic, Godlike)"},
        {R"({"awesomenessesSounds": [{"awesomeness": "Good"}]})",
         "a.json: awesomenessesSounds[0]: soundFX: is missing"},
        {R"({"awesomenessesSounds": [{"awesomeness": "Good", "soundFX": "x", "volume": 1}]})",
         "a.json: awesomenessesSounds[0]: volume: is not a field of this record"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            AudioGroupNames::fromJson(nlohmann::json::parse(c.json), "a.json");
            ADD_FAILURE() << "accepted";
        } catch (const TuningError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

TEST(AudioGroupNamesTest, AnUnreadableFileIsAnErrorNamingIt) {
    EXPECT_THROW(AudioGroupNames::readFile("/nonexistent/audio_manager.json"), TuningError);
}

} // namespace
} // namespace grove
