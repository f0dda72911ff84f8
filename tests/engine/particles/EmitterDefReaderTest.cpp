/*
 * Checks how JSON text becomes an EmitterDef, and how bad input is reported. fromJson works on
 * parsed JSON and throws with the source name and the path of the offending field; readFile adds
 * reading and parsing a file, and load turns its failures into an empty optional. Fields left out
 * keep the defaults of EmitterDef, while unknown ones are refused. The error texts are compared in
 * full, so a change of wording in the reader has to be made here too.
 */
#include "engine/particles/EmitterDefReader.h"

#include "support/MessageOf.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace engine::particles;
using R = EmitterDefReader;
using grove::test::messageOf;

namespace {

// The name given here only labels errors, which is why the expected messages start with fx.json.
// Text that is not valid JSON would already throw from the JSON library, before the reader sees
// it, so the error cases that use this helper are well-formed JSON.
EmitterDef parse(const char* text) {
    return R::fromJson(nlohmann::json::parse(text), "fx.json");
}

} // namespace

TEST(EmitterDefReader, ReadsEveryField) {
    // Uses both notations of a range: a pair, as with lifetime, and one number, as with
    // startSpeed. Size keys are [t, value] pairs, whereas colour keys are objects.
    const EmitterDef d = parse(R"({
        "duration": 2.5, "looping": true, "rateOverTime": 12,
        "bursts": [{"time": 0, "count": 10}, {"time": 0.5, "count": 3, "cycles": 0, "interval": 0.25}],
        "lifetime": [0.3, 0.55], "startSpeed": 4, "direction": [0, 0, 1], "coneAngle": 180, "spawnRadius": 30,
        "gravity": [0, -2200, 1], "startSize": [18, 30], "sizeOverLife": [[0, 0.6], [0.2, 1], [1, 0.2]],
        "startColor": [1, 0.97, 0.7, 1],
        "colorOverLife": [{"t": 0, "color": [1, 1, 1, 1]}, {"t": 1, "color": [0.5, 0, 1, 0]}],
        "startRotation": [0, 90], "angularVelocity": [-180, 180], "maxParticles": 64, "space": "Local"})");
    EXPECT_FLOAT_EQ(d.duration, 2.5f);
    EXPECT_TRUE(d.looping);
    EXPECT_FLOAT_EQ(d.rateOverTime, 12);
    ASSERT_EQ(d.bursts.size(), 2u);
    EXPECT_EQ(d.bursts[0].count, 10);
    EXPECT_EQ(d.bursts[0].cycles, 1); // the defaults of a burst
    EXPECT_FLOAT_EQ(d.bursts[0].interval, 0);
    EXPECT_FLOAT_EQ(d.bursts[1].time, 0.5f);
    EXPECT_EQ(d.bursts[1].count, 3);
    // Zero cycles is kept as given and not replaced by the default of 1; the emitter repeats such
    // a burst without end while looping.
    EXPECT_EQ(d.bursts[1].cycles, 0);
    EXPECT_FLOAT_EQ(d.bursts[1].interval, 0.25f);
    EXPECT_FLOAT_EQ(d.lifetime.min, 0.3f);
    EXPECT_FLOAT_EQ(d.lifetime.max, 0.55f);
    EXPECT_FLOAT_EQ(d.startSpeed.min, 4); // a single number is a constant range
    EXPECT_FLOAT_EQ(d.startSpeed.max, 4);
    EXPECT_EQ(d.direction, glm::vec3(0, 0, 1));
    EXPECT_FLOAT_EQ(d.coneAngle, 180);
    EXPECT_FLOAT_EQ(d.spawnRadius, 30);
    EXPECT_EQ(d.gravity, glm::vec3(0, -2200, 1));
    EXPECT_FLOAT_EQ(d.startSize.max, 30);
    ASSERT_EQ(d.sizeOverLife.keys.size(), 3u);
    EXPECT_FLOAT_EQ(d.sizeOverLife.keys[1].t, 0.2f);
    EXPECT_FLOAT_EQ(d.sizeOverLife.keys[2].value, 0.2f);
    // The exact comparison holds because 0.97 and 0.7 end up as the same floats as the literals
    // here.
    EXPECT_EQ(d.startColor, glm::vec4(1, 0.97f, 0.7f, 1));
    ASSERT_EQ(d.colorOverLife.keys.size(), 2u);
    EXPECT_EQ(d.colorOverLife.keys[1].color, glm::vec4(0.5f, 0, 1, 0));
    EXPECT_FLOAT_EQ(d.startRotation.max, 90);
    EXPECT_FLOAT_EQ(d.angularVelocity.min, -180);
    EXPECT_EQ(d.maxParticles, 64);
    EXPECT_EQ(d.space, SimulationSpace::Local);
}

TEST(EmitterDefReader, AnEmptyObjectIsTheDefaultEmitter) {
    const EmitterDef d = parse("{}");
    // Comparing with a default-constructed definition keeps these checks valid when a default
    // changes; only the empty burst list and World space are fixed here.
    const EmitterDef defaults;
    EXPECT_EQ(d.duration, defaults.duration);
    EXPECT_EQ(d.maxParticles, defaults.maxParticles);
    EXPECT_EQ(d.direction, defaults.direction);
    EXPECT_TRUE(d.bursts.empty());
    EXPECT_EQ(d.space, SimulationSpace::World);
}

TEST(EmitterDefReader, RefusesBadFieldsByName) {
    // Two rows probe number limits. 1e39 fits a double but not a float, whose largest value is
    // about 3.4e38, so it would turn into infinity. 18446744073709551615 is the largest unsigned
    // 64-bit number; narrowed to a signed int before the check it would commonly become -1 and get
    // the message about being above 0 instead of the one about the upper limit.
    struct Case {
        const char* json;
        const char* error;
    };
    // Paths name an element by index, as in bursts[0], and a member after a dot, as in
    // bursts[0].count. For ranges and vectors the path stops at the field, so a bad y in gravity
    // is reported as gravity.
    const Case cases[] = {
        {"[]", "fx.json: an emitter must be a JSON object"},
        {R"({"lifeTime": 1})", "fx.json: field 'lifeTime': unknown field"},
        {R"({"duration": "1"})", "fx.json: field 'duration': expected a number"},
        {R"({"duration": 0})", "fx.json: field 'duration': must be above 0"},
        {R"({"looping": 1})", "fx.json: field 'looping': expected true or false"},
        {R"({"rateOverTime": -1})", "fx.json: field 'rateOverTime': must not be negative"},
        {R"({"bursts": {}})", "fx.json: field 'bursts': expected a list"},
        {R"({"bursts": [5]})", "fx.json: field 'bursts[0]': expected an object"},
        {R"({"bursts": [{"time": 0}]})", "fx.json: field 'bursts[0].count': missing"},
        {R"({"bursts": [{"count": 2.5}]})", "fx.json: field 'bursts[0].count': expected a whole number"},
        {R"({"bursts": [{"count": -1}]})", "fx.json: field 'bursts[0].count': must not be negative"},
        {R"({"bursts": [{"count": 100001}]})", "fx.json: field 'bursts[0].count': must be at most 100000"},
        {R"({"bursts": [{"count": 1, "delay": 2}]})", "fx.json: field 'bursts[0].delay': unknown field"},
        {R"({"bursts": [{"count": 1}, {"count": 1, "interval": -1}]})",
         "fx.json: field 'bursts[1].interval': must not be negative"},
        {R"({"lifetime": [1]})", "fx.json: field 'lifetime': expected a number or [min, max]"},
        {R"({"lifetime": [1, "2"]})", "fx.json: field 'lifetime': expected a number or [min, max]"},
        {R"({"lifetime": [0, 1]})", "fx.json: field 'lifetime': must be above 0"},
        {R"({"startSpeed": [7, 3]})", "fx.json: field 'startSpeed': min is above max"},
        {R"({"startSize": -1})", "fx.json: field 'startSize': must not be negative"},
        {R"({"startSpeed": 1e39})", "fx.json: field 'startSpeed': must be finite"},
        {R"({"direction": [0, 1]})", "fx.json: field 'direction': expected [x, y, z]"},
        {R"({"direction": [0, 0, 0]})", "fx.json: field 'direction': must not be zero"},
        {R"({"coneAngle": 181})", "fx.json: field 'coneAngle': must be in 0..180 degrees"},
        {R"({"spawnRadius": -0.1})", "fx.json: field 'spawnRadius': must not be negative"},
        {R"({"gravity": [0, "down", 0]})", "fx.json: field 'gravity': expected [x, y, z]"},
        {R"({"sizeOverLife": [[0, 1, 2]]})", "fx.json: field 'sizeOverLife[0]': expected [t, value]"},
        {R"({"sizeOverLife": [[0, 1], [1.5, 1]]})", "fx.json: field 'sizeOverLife[1]': key times must be in 0..1"},
        {R"({"sizeOverLife": [[0.5, 1], [0.2, 1]]})", "fx.json: field 'sizeOverLife[1]': key times must not decrease"},
        {R"({"sizeOverLife": [[0, -1]]})", "fx.json: field 'sizeOverLife[0]': must not be negative"},
        {R"({"startColor": [1, 1, 1]})", "fx.json: field 'startColor': expected [r, g, b, a]"},
        {R"({"startColor": [1, 1, 2, 1]})", "fx.json: field 'startColor': channels must be in 0..1"},
        {R"({"colorOverLife": [[0, [1, 1, 1, 1]]]})", "fx.json: field 'colorOverLife[0]': expected an object"},
        {R"({"colorOverLife": [{"t": 0}]})", "fx.json: field 'colorOverLife[0].color': missing"},
        {R"({"colorOverLife": [{"color": [1, 1, 1, 1]}]})", "fx.json: field 'colorOverLife[0].t': missing"},
        {R"({"colorOverLife": [{"t": 0, "color": [1, 1, 1, 1], "ease": 1}]})",
         "fx.json: field 'colorOverLife[0].ease': unknown field"},
        {R"({"colorOverLife": [{"t": 0.7, "color": [1, 1, 1, 1]}, {"t": 0.6, "color": [1, 1, 1, 0]}]})",
         "fx.json: field 'colorOverLife[1].t': key times must not decrease"},
        {R"({"colorOverLife": [{"t": 0, "color": [1, 1, 1, -0.5]}]})",
         "fx.json: field 'colorOverLife[0].color': channels must be in 0..1"},
        {R"({"startRotation": [360, 0]})", "fx.json: field 'startRotation': min is above max"},
        {R"({"maxParticles": 0})", "fx.json: field 'maxParticles': must be above 0"},
        {R"({"maxParticles": 64.5})", "fx.json: field 'maxParticles': expected a whole number"},
        {R"({"maxParticles": 18446744073709551615})", "fx.json: field 'maxParticles': must be at most 100000"},
        {R"({"space": "world"})", "fx.json: field 'space': expected \"World\" or \"Local\""},
    };
    // Key times are checked against the key before, so for 0.5 followed by 0.2 the second key,
    // index 1, gets the blame.
    for (const Case& c : cases)
        EXPECT_EQ(messageOf([&] { parse(c.json); }), c.error) << c.json;
}

TEST(EmitterDefReader, FilesThatCannotBeUsedAreNamedAndLoadGoesOnWithout) {
    // The folder holds one file per outcome: cut off in the middle, well formed with an angle out
    // of range, and usable. missing.json is never written.
    grove::test::TempDir dir("emitter-def");
    std::ofstream(dir / "broken.json") << R"({"duration": )";
    std::ofstream(dir / "bad.json") << R"({"coneAngle": -5})";
    std::ofstream(dir / "good.json") << R"({"bursts": [{"count": 22}]})";
    struct Case {
        const char* file;
        std::string error;
    };
    const Case cases[] = {
        {"missing.json", (dir / "missing.json").string() + ": cannot be read"},
        {"broken.json", (dir / "broken.json").string() + ": is not valid JSON"},
        {"bad.json", (dir / "bad.json").string() + ": field 'coneAngle': must be in 0..180 degrees"},
    };
    for (const Case& c : cases) {
        // The same file goes through both entry points: readFile throws with the full path in
        // front, while load gives no value, so a caller can go on without the effect.
        EXPECT_EQ(messageOf([&] { R::readFile(dir / c.file); }), c.error);
        EXPECT_FALSE(R::load(dir / c.file).has_value()) << c.file;
    }
    const auto good = R::load(dir / "good.json");
    ASSERT_TRUE(good.has_value());
    EXPECT_EQ(good->bursts.at(0).count, 22);
}
