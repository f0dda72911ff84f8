// The automatic run that goes through every game mode before it is lost, shared by the headless and windowed tests.
#pragma once

#include "support/EventTraceReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove::test {

// Skill 1 never misses, so a run at it never ends by itself; the plan "god" stops swinging once god mode is on, and
// the next log ends the run. Of the seeds tried this one reaches god mode soonest.
inline constexpr const char* MODE_PATH_ARGS = " --autoplay --autoplay-skill 1 --autoplay-plan god --seed 3";

// The game's trace went normal -> rage -> god, then lost once and handed over the end-of-run result.
inline void expectModePathToTheEnd(const std::string& out, const std::vector<TraceEvent>& trace) {
    SCOPED_TRACE(describe(trace));
    const std::size_t started = findEvent(trace, "start");
    const std::size_t lost = findEvent(trace, "loss");
    const std::size_t ended = findEvent(trace, "end");
    ASSERT_LT(started, trace.size());
    ASSERT_LT(lost, trace.size());
    ASSERT_LT(ended, trace.size());
    EXPECT_LT(started, lost);
    EXPECT_LT(lost, ended);
    // From normal play, first rage, then god, and nothing else before the loss.
    std::vector<std::string> modes;
    for (std::size_t i = 0; i < lost; ++i)
        if (trace[i].event == "mode") {
            EXPECT_GT(i, started);
            modes.push_back(trace[i].text("mode"));
        }
    EXPECT_EQ(modes, (std::vector<std::string>{"rage", "god"}));
    // One run, lost once; after the loss the mode can only go back to normal.
    EXPECT_EQ(eventsNamed(trace, "start").size(), 1u);
    EXPECT_EQ(eventsNamed(trace, "loss").size(), 1u);
    EXPECT_EQ(eventsNamed(trace, "end").size(), 1u);
    for (std::size_t i = lost; i < trace.size(); ++i)
        if (trace[i].event == "mode") {
            EXPECT_EQ(trace[i].text("mode"), "normal");
        }
    // Every chop scores; a group's count of centred chops is never more than the centred chops in a row before it.
    int streak = 0;
    bool rated = false;
    for (const auto& e : trace)
        if (e.event == "chop") {
            EXPECT_GT(e.number("points"), 0) << e.line;
            streak = e.line.value("centred", false) ? streak + 1 : 0;
        } else if (e.event == "group") {
            EXPECT_LE(e.number("centred"), streak) << e.line;
            rated = rated || !e.text("rating").empty();
        }
    EXPECT_TRUE(rated);
    EXPECT_NE(out.find("runs=1"), std::string::npos) << out;
}

} // namespace grove::test
