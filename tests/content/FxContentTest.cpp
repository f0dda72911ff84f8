// The shipped particle effects: every file the game reads is baked and loads as an emitter.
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
