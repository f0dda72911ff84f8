/*
 * Checks the table that maps sound purposes to audio group names: the shipped file is read as
 * written, purposes left out stay empty, and malformed tables are refused with a TuningError that
 * names the file and, where there is one, the field.
 */
#include "startup/AudioGroupNames.h"

#include "scene/TuningReader.h"

#include <gtest/gtest.h>

#include <string>

namespace grove {
namespace {

// Whether its groups exist is the content checks' concern; here: the manager reads what the authors wrote.
TEST(AudioGroupNamesTest, TheShippedTableIsRead) {
    const AudioGroupNames n =
        AudioGroupNames::readFile(std::string(GROVE_CONTENT_DIR) + "/data/audio/audio_manager.json");
    EXPECT_EQ(n.woodcutterBackgroundTheme, "music_c1");
    EXPECT_EQ(n.introSound, "intro");
    // ASSERT, because the next line reads index 4 and a shorter list would be read out of bounds.
    ASSERT_EQ(n.awesomenessesSounds.size(), 5u);
    EXPECT_EQ(n.awesomenessesSounds[4].awesomeness, Awesomeness::Godlike);
    EXPECT_EQ(n.choppingSounds.size(), 4u);
}

// Leaving a purpose out is how a table says it has no sound. Writing it as an empty string is an
// error, as the cases below show.
TEST(AudioGroupNamesTest, ALeftOutPurposeHasNoSound) {
    const AudioGroupNames n = AudioGroupNames::fromJson(nlohmann::json::parse(R"({"logoSound": "logo"})"), "a.json");
    EXPECT_EQ(n.logoSound, "logo");
    EXPECT_TRUE(n.introSound.empty());
    EXPECT_TRUE(n.choppingSounds.empty());
    EXPECT_TRUE(n.awesomenessesSounds.empty());
}

// List entries are reported by index: in ["chop", ""] the second entry is at fault, so the message
// says choppingSounds[1].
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
        // Adds the case's JSON to any failure reported in this pass, since the checks below do not
        // show which input was used.
        SCOPED_TRACE(c.json);
        try {
            AudioGroupNames::fromJson(nlohmann::json::parse(c.json), "a.json");
            // Reached only when fromJson did not throw. It records the failure and lets the
            // remaining cases run.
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
