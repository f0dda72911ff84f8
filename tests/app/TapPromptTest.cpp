#include "engine/gfx/Image.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The prompt flashes while the game waits for the first press, goes when the run starts and comes back once
// the run's result has been handed over.
TEST(TapPromptTest, FlashesBetweenRunsAndNeverDuringOne) {
    test::TempDir data("grove-prompt");
    // Before the first press (about a second after the scene starts): 0.1 s apart over more than a half-flash, so
    // one of them catches it at nine tenths of full brightness or more.
    const std::vector<int> before = {10, 16, 22, 28, 34, 40, 46, 52, 58};
    std::string shots;
    for (int f : before)
        shots += " --screenshot " + std::to_string(f) + ":" + quoted(data / ("before" + std::to_string(f) + ".png"));
    const auto run =
        test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + quoted(test::buildDir() / "grove-cleave") +
                         " --headless --autoplay --autoplay-plan idle --exit-after-runs 1"
                         " --frames 20000 --seed 1 --log-level debug --data-dir " +
                         quoted(data.path()) + shots + " --screenshot 150:" + quoted(data / "during.png"));
    ASSERT_EQ(run.status, 0) << run.out;
    const auto started = run.out.find("run started");
    const auto hidden = run.out.find("play prompt hidden");
    const auto ended = run.out.find("run ended");
    const auto shown = run.out.find("play prompt shown");
    ASSERT_NE(started, std::string::npos) << run.out;
    ASSERT_NE(hidden, std::string::npos) << run.out;
    ASSERT_NE(shown, std::string::npos) << run.out;
    EXPECT_LT(started, hidden);
    EXPECT_LT(ended, shown);

    int brightest = 0;
    for (int f : before)
        brightest = std::max(brightest, promptInk(Image::load(data / ("before" + std::to_string(f) + ".png"))));
    EXPECT_GT(brightest, 1500);
    // The lawn's white flowers alone stay far below.
    EXPECT_LT(promptInk(Image::load(data / "during.png")), 400);
}

} // namespace
} // namespace grove
