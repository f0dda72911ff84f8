// The shipped particle effects: every file the game reads is baked and loads, and the schema matches the reader.
#include "JsonFile.h"
#include "SchemaValidator.h"
#include "engine/particles/EmitterDefReader.h"
#include "support/RunProcess.h"

#include <gtest/gtest.h>

#include <set>

namespace fs = std::filesystem;
using engine::particles::EmitterDefReader;

TEST(FxContent, EveryEffectIsBakedAndLoads) {
    const fs::path fx = grove::test::buildDir() / "content" / "data" / "fx";
    // The files the scene, the scoreboard, the mini logs and the demo ask for.
    const std::set<std::string> used = {
        "splinters.json",          "scoreboard_chips.json",         "scoreboard_sparks.json",
        "mini_log_splinters.json", "mini_log_score_splinters.json", "demo_chips.json"};
    std::set<std::string> baked;
    for (const auto& entry : fs::directory_iterator(fx)) {
        baked.insert(entry.path().filename().string());
        EXPECT_NO_THROW(EmitterDefReader::readFile(entry.path())) << entry.path();
    }
    for (const auto& name : used)
        EXPECT_TRUE(baked.contains(name)) << name;
    // Bursts the code triggers by hand or sets at run time have none of their own; the others emit at play.
    EXPECT_TRUE(EmitterDefReader::readFile(fx / "splinters.json").bursts.empty());
    EXPECT_TRUE(EmitterDefReader::readFile(fx / "mini_log_score_splinters.json").bursts.empty());
    EXPECT_FALSE(EmitterDefReader::readFile(fx / "scoreboard_sparks.json").bursts.empty());
}

// The baker's schema and the runtime reader must agree, or the build passes files the game then drops. What the
// schema cannot say (min above max, key order, a key's time above 1, a zero direction) only the reader checks; the
// test above runs it on every shipped file.
TEST(FxContent, TheSchemaAndTheReaderAgree) {
    const grove::baker::SchemaValidator schema(
        grove::baker::readJsonFile(grove::test::buildDir() / "content" / "schemas" / "particle_effect.schema.json"));
    const char* good = R"({"duration": 1, "looping": true, "rateOverTime": 5,
        "bursts": [{"time": 0, "count": 3, "cycles": 0, "interval": 0.5}], "lifetime": 0.5, "startSpeed": [1, 2],
        "direction": [0, 1, 0], "coneAngle": 180, "spawnRadius": 0, "gravity": [0, -9, 0], "startSize": [1, 2],
        "sizeOverLife": [[0, 1], [1, 0]], "startColor": [1, 1, 1, 1], "colorOverLife": [{"t": 1, "color": [0, 0, 0, 0]}],
        "startRotation": [-90, 90], "angularVelocity": 0, "maxParticles": 1, "space": "Local"})";
    EXPECT_TRUE(schema.validate(nlohmann::ordered_json::parse(good)).empty());
    EXPECT_NO_THROW(EmitterDefReader::fromJson(nlohmann::json::parse(good), "good"));
    const char* bad[] = {
        R"({"lifeTime": 1})",
        R"({"duration": 0})",
        R"({"looping": 1})",
        R"({"bursts": [{"time": 0}]})",
        R"({"bursts": [{"count": 1.5}]})",
        R"({"lifetime": [0, 1]})",
        R"({"startSpeed": -1})",
        R"({"direction": [0, 1]})",
        R"({"coneAngle": 181})",
        R"({"sizeOverLife": [[0.5]]})",
        R"({"startColor": [1, 1, 1, 2]})",
        R"({"colorOverLife": [{"t": 0}]})",
        R"({"maxParticles": 0})",
        R"({"maxParticles": 100001})",
        R"({"space": "Screen"})",
    };
    for (const char* text : bad) {
        EXPECT_FALSE(schema.validate(nlohmann::ordered_json::parse(text)).empty()) << text;
        EXPECT_THROW(EmitterDefReader::fromJson(nlohmann::json::parse(text), "bad"), engine::particles::EmitterDefError)
            << text;
    }
}
