/*
 * Checks how sound-group tables are parsed, from JSON text held in the tests to the resulting
 * definitions or the error. Accepted input is compared field by field, including the defaults of
 * fields left out. Rejected input must raise a SoundTableError whose text gives the table's label,
 * the path of the field and the reason.
 */
#include "engine/audio/SoundGroupTable.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine {
namespace {

TEST(SoundGroupTable, ReadsEveryField) {
    const auto groups = parseSoundGroups(nlohmann::json::parse(R"({"groups": {
        "chop": {"clips": ["sfx/chop_1.wav", "sfx/chop_2.wav"], "volume": 0.8, "loop": false,
                 "pitchRandom": [0.95, 1.05], "variation": "sequence"},
        "music_c1": {"clips": ["music/theme_c1.ogg"], "volume": 0.5, "loop": true}}})"),
                                         "t.json");
    // The groups are indexed below, so a wrong count has to end the test here.
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].name, "chop");
    EXPECT_EQ(groups[0].clips.size(), 2u);
    EXPECT_FLOAT_EQ(groups[0].volume, 0.8f);
    EXPECT_FLOAT_EQ(groups[0].pitchMin, 0.95f);
    EXPECT_FLOAT_EQ(groups[0].pitchMax, 1.05f);
    EXPECT_EQ(groups[0].variation, ClipVariation::Sequence);
    EXPECT_TRUE(groups[1].loop);
    // The second group leaves out both variation and pitchRandom, so these checks pin the
    // defaults: random choice and a pitch of 1.
    EXPECT_EQ(groups[1].variation, ClipVariation::Random);
    EXPECT_FLOAT_EQ(groups[1].pitchMin, 1.0f);
}

TEST(SoundGroupTable, BadTablesNameFileAndField) {
    struct Case {
        const char* json;
        const char* message;
    };
    // Each table breaks a single rule, so the expected message is unambiguous. Array elements are
    // named by index, as in clips[0], and clip paths that climb out of the content directory or
    // are absolute are refused.
    const Case cases[] = {
        {R"([])", "t.json: (root): must be an object"},
        {R"({})", "t.json: groups: missing"},
        {R"({"groups": {"a": {}}})", "t.json: groups.a.clips: missing"},
        {R"({"groups": {"a": {"clips": []}}})", "t.json: groups.a.clips: must be a non-empty array of paths"},
        {R"({"groups": {"a": {"clips": [3]}}})", "t.json: groups.a.clips[0]: must be a string"},
        {R"({"groups": {"a": {"clips": ["../x.wav"]}}})",
         "t.json: groups.a.clips[0]: must be a relative path inside the content directory"},
        {R"({"groups": {"a": {"clips": ["/etc/x.wav"]}}})",
         "t.json: groups.a.clips[0]: must be a relative path inside the content directory"},
        {R"({"groups": {"a": {"clips": ["x.wav"], "volume": 1.5}}})", "t.json: groups.a.volume: must be in 0..1"},
        {R"({"groups": {"a": {"clips": ["x.wav"], "volume": "loud"}}})", "t.json: groups.a.volume: must be a number"},
        {R"({"groups": {"a": {"clips": ["x.wav"], "loop": 1}}})", "t.json: groups.a.loop: must be true or false"},
        {R"({"groups": {"a": {"clips": ["x.wav"], "pitchRandom": [1.1, 0.9]}}})",
         "t.json: groups.a.pitchRandom: needs 0 < min <= max <= 4"},
        {R"({"groups": {"a": {"clips": ["x.wav"], "pitchRandom": 1}}})",
         "t.json: groups.a.pitchRandom: must be [min, max]"},
        {R"({"groups": {"a": {"clips": ["x.wav"], "variation": "shuffle"}}})",
         "t.json: groups.a.variation: must be \"random\" or \"sequence\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // The message matters as well as the type, hence the explicit catch. Any other exception
        // type escapes and fails the test.
        try {
            parseSoundGroups(nlohmann::json::parse(c.json), "t.json");
            // This failure is not fatal, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const SoundTableError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(SoundGroupTable, UnreadableFileIsATableError) {
    // A file that cannot be opened raises the same type as a bad table, so callers need only one
    // handler.
    EXPECT_THROW(readSoundGroups("/nonexistent/sound_groups.json"), SoundTableError);
}

} // namespace
} // namespace engine
