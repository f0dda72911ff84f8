#include "engine/gfx/Image.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"
#include "support/EventTraceReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace grove {
namespace {

using engine::gfx::Image;

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

// Bright, nearly white pixels of the prompt's band on the lawn (540 x 960 pictures).
int promptInk(const Image& img) {
    int n = 0;
    for (int y = 860; y < 940; ++y)
        for (int x = 90; x < 450; ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            n += (p[0] > 200 && p[1] > 200 && p[2] > 200) ? 1 : 0;
        }
    return n;
}

enum class Phase { Loading, Waiting, Running };

struct Shot {
    int frame;
    Phase phase;
    int periodIndex; // which waiting or running period
};

// The prompt flashes while the game waits for a press, goes when a run starts and comes back once the run's
// result has been handed over. Start-up takes a varying number of frames (the stores load on threads), so each
// picture is placed by the event trace: the start-up fade revealing the play scene, each run's start and end.
TEST(TapPromptTest, FlashesBetweenRunsAndNeverDuringOne) {
    test::TempDir data("grove-prompt");
    constexpr int FRAMES = 900, EVERY = 10;
    std::string shots;
    for (int f = EVERY; f < FRAMES; f += EVERY)
        shots += " --screenshot " + std::to_string(f) + ":" + quoted(data / (std::to_string(f) + ".png"));
    const auto run =
        test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + quoted(test::buildDir() / "grove-cleave") +
                         " --headless --autoplay --autoplay-plan idle --seed 1"
                         " --frames " +
                         std::to_string(FRAMES) + " --data-dir " + quoted(data / "saves") + " --events-out " +
                         quoted(data / "events.jsonl") + shots);
    ASSERT_EQ(run.status, 0) << run.out;
    const auto trace = test::readEventTrace(data / "events.jsonl");
    SCOPED_TRACE(test::describe(trace));

    // Where each waiting or running period begins.
    std::vector<std::pair<std::uint64_t, Phase>> periods;
    for (const auto& e : trace)
        if ((e.event == "transition" && e.text("phase") == "revealed") || e.event == "end")
            periods.emplace_back(e.frame, Phase::Waiting);
        else if (e.event == "start")
            periods.emplace_back(e.frame, Phase::Running);
    const int period = static_cast<int>(periods.size());
    ASSERT_GE(period, 3) << "expected waiting, a run and waiting again";

    // A picture of frame F shows the frame after every moment of frame F.
    std::vector<Shot> taken;
    for (int f = EVERY; f < FRAMES; f += EVERY) {
        if (!std::filesystem::exists(data / (std::to_string(f) + ".png")))
            continue;
        int index = 0;
        while (index < period && periods[static_cast<std::size_t>(index)].first <= static_cast<std::uint64_t>(f))
            ++index;
        taken.push_back({f, index == 0 ? Phase::Loading : periods[static_cast<std::size_t>(index - 1)].second, index});
    }

    std::map<int, int> brightest; // by period
    for (const auto& s : taken) {
        if (s.phase == Phase::Loading)
            continue;
        const int ink = promptInk(Image::load(data / (std::to_string(s.frame) + ".png")));
        brightest[s.periodIndex] = std::max(brightest[s.periodIndex], ink);
        if (s.phase == Phase::Running) {
            // The lawn's white flowers alone stay far below the text.
            EXPECT_LT(ink, 400) << "frame " << s.frame;
        }
    }
    // Shots 1/6 s apart over each wait of about a second catch the flash at five sixths of its brightness or more.
    EXPECT_GT(brightest[1], 1000);
    if (period >= 4) { // the second wait ended with a press, so it was seen whole
        EXPECT_GT(brightest[3], 1000);
    }
}

} // namespace
} // namespace grove
