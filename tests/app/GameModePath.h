// The automatic run that goes through every game mode before it is lost, shared by the headless and windowed tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace grove::test {

// Skill 1 never misses, so a run at it never ends by itself; the plan "god" stops swinging once god mode is on, and
// the next log ends the run. Of the seeds tried this one reaches god mode soonest.
inline constexpr const char* MODE_PATH_ARGS = " --autoplay --autoplay-skill 1 --autoplay-plan god --seed 3";

// The game's output went normal -> rage -> god, then lost once and handed over the end-of-run result.
inline void expectModePathToTheEnd(const std::string& out) {
    const auto started = out.find("run started");
    const auto rage = out.find("game mode Rage (multiplier 1 -> 2)");
    const auto god = out.find("game mode God (multiplier 2 -> 3)");
    const auto lost = out.find("run lost: ");
    const auto ended = out.find("run ended: ");
    ASSERT_NE(started, std::string::npos) << out;
    ASSERT_NE(rage, std::string::npos) << out;
    ASSERT_NE(god, std::string::npos) << out;
    ASSERT_NE(lost, std::string::npos) << out;
    ASSERT_NE(ended, std::string::npos) << out;
    EXPECT_LT(started, rage);
    EXPECT_LT(rage, god);
    EXPECT_LT(god, lost);
    EXPECT_LT(lost, ended);
    // Once, and nothing after the loss changes the mode.
    EXPECT_EQ(out.find("run lost: ", lost + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("game mode ", lost), std::string::npos) << out;
    EXPECT_NE(out.find("runs=1"), std::string::npos) << out;
}

} // namespace grove::test
