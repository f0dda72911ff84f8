/*
 * Checks that JSON records for the player, log movement, bounce, split halves, a theme's logs and
 * a character's asset key are read with the right values, or refused with an error that says where
 * the fault is. One table drives most refusals: each case runs a reader inside errorOf, which
 * turns the thrown TuningError into text to compare. The later tests cover a fault inside a curve,
 * defaults, hop heights, texture lookup and the files in the content directory. The tests share
 * only the curve text and errorOf, so they do not depend on each other's order.
 */
#include "scene/BounceMovementStats.h"
#include "scene/LogMovementStats.h"
#include "scene/PlayerStats.h"
#include "scene/SplitHalfStats.h"
#include "scene/ThemeLogStats.h"
#include "scene/TuningReader.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace grove {
namespace {

using nlohmann::json;

// A valid hump from 0 up to 1 at the middle and back to 0. It is JSON text rather than a parsed
// value because the tests splice it into larger records, so it must stay a complete array.
const char* kCurve = R"([{"t":0,"v":0,"in":0,"out":2},{"t":0.5,"v":1},{"t":1,"v":0,"in":-2}])";

// Only TuningError is turned into text; any other exception leaves the function and fails the
// test. The text for a normal return matches none of the expected messages, so a reader that
// accepts a bad record fails its case.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TuningError& e) {
        return e.what();
    }
    return "(no error)";
}

// Expected messages are compared whole, so a change of wording in a reader has to be repeated
// here. Their form is the file, then the path to the field, then the reason.
TEST(TuningTest, BadRecordsNameTheFileAndTheField) {
    // A std::string, because two string literals cannot be joined with +. The lambdas capture it
    // by reference, which holds since they run before this scope ends.
    const std::string curve = kCurve;
    const struct {
        const char* what;
        std::function<void()> read;
        std::string message;
    } cases[] = {
        {"not an object", [] { PlayerStats::fromJson(json::array(), "p.json"); },
         "p.json: the record must be a JSON object"},
        {"string for a number",
         [] { PlayerStats::fromJson(json::parse(R"({"defaultPlayerTimeScale":"1"})"), "p.json"); },
         "p.json: defaultPlayerTimeScale: must be a number"},
        {"misspelt field", [] { PlayerStats::fromJson(json::parse(R"({"defaultPlayerTimescale":1})"), "p.json"); },
         "p.json: defaultPlayerTimescale: is not a field of this record"},
        {"run-time field authored", [] { PlayerStats::fromJson(json::parse(R"({"isGameOver":false})"), "p.json"); },
         "p.json: isGameOver: is not a field of this record"},
        {"negative time scale",
         [] { PlayerStats::fromJson(json::parse(R"({"defaultPlayerTimeScale":-1})"), "p.json"); },
         "p.json: defaultPlayerTimeScale: must not be negative"},
        {"missing curve", [] { LogMovementStats::fromJson(json::parse(R"({"minZValue":0,"maxZValue":1})"), "m.json"); },
         "m.json: zCurve: is missing"},
        {"missing range end",
         [&] { LogMovementStats::fromJson(json::parse(R"({"zCurve":)" + curve + R"(,"minZValue":0})"), "m.json"); },
         "m.json: maxZValue: is missing"},
        {"number too large for a float",
         [&] {
             // 1e300 fits a double, so the JSON itself parses; it is beyond the float range of
             // about 3.4e38, and the reader must refuse it instead of storing infinity.
             LogMovementStats::fromJson(json::parse(R"({"zCurve":)" + curve + R"(,"minZValue":0,"maxZValue":1e300})"),
                                        "m.json");
         },
         "m.json: maxZValue: must be finite"},
        {"curve outside 0..1",
         [] {
             BounceMovementStats::fromJson(json::parse(R"({"hitCurve":[{"t":0,"v":0},{"t":2,"v":1}],"minHitY":0})"),
                                           "b.json");
         },
         "b.json: hitCurve: curve keys must lie in 0..1"},
        {"zero hop speed",
         [&] {
             BounceMovementStats::fromJson(json::parse(R"({"hitCurve":)" + curve + R"(,"minHitY":0,"hitSpeed":0})"),
                                           "b.json");
         },
         "b.json: hitSpeed: must be above 0"},
        {"unknown character",
         [] { ThemeLogStats::fromJson(json::parse(R"({"character":"Character9","textures":[]})"), "t.json"); },
         "t.json: character: must name a character (Character1..Character6)"},
        {"texture pair without texture",
         [] {
             // For a list the path carries the index from zero, so the first pair is reported as
             // textures[0].
             ThemeLogStats::fromJson(json::parse(R"({"character":"Character2","textures":[{"logID":"log_1"}]})"),
                                     "t.json");
         },
         "t.json: textures[0]: logTexture: is missing"},
        {"texture as a bare name",
         [] {
             ThemeLogStats::fromJson(
                 json::parse(R"({"character":"Character2","textures":[{"logID":"log_1","logTexture":"log_1"}]})"),
                 "t.json");
         },
         "t.json: textures[0]: logTexture: the record must be a JSON object"},
        {"texture without its atlas",
         [] {
             // A fault two records deep shows the path growing at each level: the list entry, then
             // logTexture, then atlas.
             ThemeLogStats::fromJson(json::parse(R"({"character":"Character2","textures":[
                 {"logID":"log_1","logTexture":{"region":"log_1"}}]})"),
                                     "t.json");
         },
         "t.json: textures[0]: logTexture: atlas: is missing"},
        {"misspelt splinter field",
         [] {
             // Both atlas and region are given correctly here, so the extra misspelt key is the
             // only possible reason for the refusal.
             ThemeLogStats::fromJson(json::parse(R"({"character":"Character2","textures":[],
                 "splinterMaterial":[{"atlas":"a","region":"r","regoin":"r"}]})"),
                                     "t.json");
         },
         "t.json: splinterMaterial[0]: regoin: is not a field of this record"},
        {"empty asset key",
         [] { AssetCharacterConfig::fromJson(json::parse(R"({"character":"Character1","assetKey":""})"), "c.json"); },
         "c.json: assetKey: must not be empty"},
        {"massless halves", [] { SplitHalfStats::fromJson(json::parse(R"({"mass":0})"), "s.json"); },
         "s.json: mass: must be above 0"},
        {"misspelt torque axis", [] { SplitHalfStats::fromJson(json::parse(R"({"torqueScale":1})"), "s.json"); },
         "s.json: torqueScale: is not a field of this record"},
        {"missing file", [] { TuningReader::readFile("/nonexistent/tuning.json"); },
         "/nonexistent/tuning.json: cannot be read"},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing case by its
    // label.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.read), c.message) << c.what;
}

// The only key lacks its time. Just the start of the message is fixed here; what follows the field
// name is the curve reader's own wording and may change freely.
TEST(TuningTest, CurveErrorsKeepTheCurvesOwnExplanation) {
    const auto message =
        errorOf([] { BounceMovementStats::fromJson(json::parse(R"({"hitCurve":[{"v":0}],"minHitY":0})"), "b.json"); });
    // Searching backwards from position 0 can match only at the very start, so this is a "starts
    // with" test that yields 0 on success.
    EXPECT_EQ(message.rfind("b.json: hitCurve: ", 0), 0u) << message;
}

// Only the curve and minHitY are authored, and the remaining bounce values must come from the
// defaults. An empty object is enough for a player record.
TEST(TuningTest, DefaultsFillWhatIsNotAuthored) {
    auto b = BounceMovementStats::fromJson(json::parse(std::string(R"({"hitCurve":)") + kCurve + R"(,"minHitY":0.1})"),
                                           "b.json");
    EXPECT_FLOAT_EQ(b.maxHitY, 0.6f);
    EXPECT_FLOAT_EQ(b.hitSpeed, 2.0f);
    EXPECT_FLOAT_EQ(b.grassDelay, 0.06f);
    EXPECT_FLOAT_EQ(b.stepOneValue, 8.0f);
    EXPECT_FLOAT_EQ(b.multiplier, 0.0f);
    auto p = PlayerStats::fromJson(json::object());
    EXPECT_FLOAT_EQ(p.DefaultPlayerTimeScale(), 1.0f);
    // isGameOver is refused when authored, so its starting value can come only from the code: a
    // fresh record counts as game over.
    EXPECT_TRUE(p.IsGameOver());
    EXPECT_FALSE(p.IsGameOverFromTNT());
}

// With a straight 0 to 1 curve the ends are easy to work out. The hop starts at minHitY, 0.2, and
// ends at the maximum height times the multiplier: 0.6 * 0 = 0, then 0.6 * 0.5 = 0.3.
TEST(TuningTest, HopWithoutChopWeightSinksTowardZero) {
    BounceMovementStats b;
    b.hitCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
    b.minHitY = 0.2f;
    b.multiplier = 0.0f;
    EXPECT_FLOAT_EQ(b.hopHeightAt(0.0f), 0.2f);
    EXPECT_FLOAT_EQ(b.hopHeightAt(1.0f), 0.0f);
    b.multiplier = 0.5f;
    EXPECT_FLOAT_EQ(b.GetMaxHitYWithMultiplier(), 0.3f);
    EXPECT_FLOAT_EQ(b.GetForegroundMoveValueWithMultiplier(), 4.0f);
    EXPECT_FLOAT_EQ(b.hopHeightAt(1.0f), 0.3f);
}

// log_1 is listed twice with different atlases, so the result shows which pair was kept. Splinters
// keep their authored order, and a record without them gives a null pointer rather than an empty
// list.
TEST(TuningTest, LogTexturesLaterPairWinsAndUnknownIdsGiveNothing) {
    auto t = ThemeLogStats::fromJson(json::parse(R"({"character":"Character3","textures":[
        {"logID":"log_1","logTexture":{"atlas":"logs","region":"old"}},
        {"logID":"log_2","logTexture":{"atlas":"logs","region":"b"}},
        {"logID":"log_1","logTexture":{"atlas":"logs_b","region":"new"}}],
        "splinterMaterial":[{"atlas":"logs","region":"chip_a"},{"atlas":"logs","region":"chip_b"}]})"),
                                     "t.json");
    EXPECT_EQ(t.character, Character::Character3);
    // ASSERT stops the test here on null, because the next line dereferences the result.
    ASSERT_NE(t.GetLogTexture("log_1"), nullptr);
    EXPECT_EQ(*t.GetLogTexture("log_1"), (SpriteKey{"logs_b", "new"}));
    EXPECT_EQ(t.GetLogTexture("log_9"), nullptr);
    ASSERT_NE(t.GetSplinterMaterial(), nullptr);
    EXPECT_EQ(t.GetSplinterMaterial()->front(), (SpriteKey{"logs", "chip_a"}));
    EXPECT_EQ(t.GetSplinterMaterial()->size(), 2u);
    EXPECT_EQ(ThemeLogStats::fromJson(json::parse(R"({"character":"Character1","textures":[]})"), "t.json")
                  .GetSplinterMaterial(),
              nullptr);
}

// Loads the real content files through the same readers; a field a reader refuses throws and fails
// the test. The value checks are loose on purpose, so that retuning does not break them.
TEST(TuningTest, ShippedTuningFilesLoad) {
    const auto dir = std::filesystem::path(GROVE_CONTENT_DIR) / "data";
    const auto p = PlayerStats::fromJson(TuningReader::readFile((dir / PlayerStats::FILE_NAME).string()));
    EXPECT_GT(p.defaultPlayerTimeScale, 0.0f);
    const auto m = LogMovementStats::fromJson(TuningReader::readFile((dir / LogMovementStats::FILE_NAME).string()));
    // The small margin lets the two depths be equal; only a start clearly deeper in value than the
    // middle fails.
    EXPECT_LT(m.depthAt(0.0f), m.depthAt(0.5f) + 1e-6f);
    const auto b =
        BounceMovementStats::fromJson(TuningReader::readFile((dir / BounceMovementStats::FILE_NAME).string()));
    EXPECT_GT(b.hitCurve.evaluate(0.25f), 0.0f);
    const auto h = SplitHalfStats::fromJson(TuningReader::readFile((dir / SplitHalfStats::FILE_NAME).string()));
    EXPECT_GT(h.forceScale, 0.0f);
    EXPECT_GT(h.torqueScale.z, 0.0f);
}

} // namespace
} // namespace grove
