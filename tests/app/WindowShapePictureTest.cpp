#include "engine/gfx/Image.h"

#include "../support/RunProcess.h"
#include "../support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

namespace grove {
namespace {

using engine::gfx::Image;

std::string quoted(const std::filesystem::path& p) {
    return "'" + p.string() + "'";
}

std::filesystem::path pictureDir() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-pictures";
    std::filesystem::create_directories(dir);
    return dir;
}

const std::uint8_t* pixel(const Image& img, int x, int y) {
    return &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
}

struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1, count = 0;
    void add(int x, int y) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        ++count;
    }
};

// The chopper's plaid red.
bool plaid(const std::uint8_t* p) {
    return p[0] > 200 && p[1] > 70 && p[1] < 125 && p[2] < 100;
}
// The camera's clear colour: where no scenery is drawn.
bool bare(const std::uint8_t* p) {
    return p[0] < 40 && p[1] < 35 && p[2] < 45;
}

struct Aspect {
    const char* name;
    int width, height;
};

// The same moment of the same seeded run (five frames after the eighth chop) on a tall phone, a phone, a tablet and
// two landscape monitors: the scenery fills the frame and the chopper is wholly inside it, big enough to read. Where
// the HUD stands against him and the log paths is checked on the layout itself (tests/ui/HudLayoutTest.cpp).
// The pictures stay in test-pictures/ (aspect_*.png) to be looked at.
TEST(AspectPictureTest, EveryAspectShowsTheWholeChopperAndNoBareEdges) {
    const Aspect aspects[] = {{"9x21", 270, 630}, {"9x16", 270, 480}, {"3x4", 360, 480}, {"16x9", 480, 270},
                              {"21x9", 630, 270}};
    test::TempDir data("grove-aspects");
    std::vector<std::future<test::CommandResult>> runs;
    for (const auto& a : aspects) {
        const auto dir = data / a.name;
        const auto picture = pictureDir() / (std::string("aspect_") + a.name + ".png");
        std::filesystem::remove(picture);
        runs.push_back(std::async(std::launch::async, [=] {
            return test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " +
                                    quoted(test::buildDir() / "grove-cleave") +
                                    " --headless --autoplay --autoplay-plan god --autoplay-skill 1 --seed 3"
                                    " --frames 2100 --window " +
                                    std::to_string(a.width) + "x" + std::to_string(a.height) + " --data-dir " +
                                    quoted(dir) + " --screenshot-at chop#8+5:" + quoted(picture));
        }));
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const auto& a = aspects[i];
        SCOPED_TRACE(a.name);
        const auto run = runs[i].get();
        ASSERT_EQ(run.status, 0) << run.out;
        const Image img = Image::load(pictureDir() / (std::string("aspect_") + a.name + ".png"));
        ASSERT_EQ(img.width, a.width);
        ASSERT_EQ(img.height, a.height);
        Box chopper;
        int bareEdge = 0;
        for (int y = 0; y < img.height; ++y)
            for (int x = 0; x < img.width; ++x) {
                const auto* p = pixel(img, x, y);
                if (plaid(p))
                    chopper.add(x, y);
                if ((x == 0 || y == 0 || x == img.width - 1 || y == img.height - 1) && bare(p))
                    ++bareEdge;
            }
        EXPECT_EQ(bareEdge, 0) << "the scenery leaves the frame's edge bare";
        ASSERT_GT(chopper.count, 150) << "no chopper";
        EXPECT_GT(chopper.x0, 2);
        EXPECT_GT(chopper.y0, 2);
        EXPECT_LT(chopper.x1, img.width - 3);
        EXPECT_LT(chopper.y1, img.height - 3);
        // A readable chopper: his shirt alone spans a tenth of the frame's height.
        EXPECT_GT(chopper.y1 - chopper.y0, img.height / 10);
    }
}

// The x3 badge's purple.
bool badgePurple(const std::uint8_t* p) {
    return p[2] > 120 && p[2] > p[0] + 40 && p[2] > p[1] + 70;
}

// The same moment with every frame drawn and with only the pictures' frames drawn (as --autoplay does): one picture.
// The HUD's canvas is laid out only on frames that draw, so whatever places itself by the canvas's size must not read
// a rectangle left from before; the x3 badge then pops up whole, in the middle, over the scoreboard, and the god
// banner shows. The pictures stay in test-pictures/ (badge_*.png).
TEST(AspectPictureTest, ARunDrawnOnlyForItsPicturesShowsTheHudAsOneDrawnThroughout) {
    test::TempDir data("grove-badge");
    std::vector<Image> shots;
    for (const char* mode : {"render", "no-render"}) {
        const auto picture = pictureDir() / (std::string("badge_") + mode + ".png");
        std::filesystem::remove(picture);
        const auto run = test::runCommand("ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " +
                                          quoted(test::buildDir() / "grove-cleave") + " --headless --" + mode +
                                          " --autoplay --autoplay-plan god --autoplay-skill 1 --seed 3"
                                          " --frames 9000 --window 360x640 --data-dir " +
                                          quoted(data / mode) + " --screenshot-at god+90:" + quoted(picture));
        ASSERT_EQ(run.status, 0) << run.out;
        shots.push_back(Image::load(picture));
    }
    ASSERT_EQ(shots[0].width, 360);
    ASSERT_EQ(shots[1].width, 360);
    EXPECT_TRUE(shots[0].rgba == shots[1].rgba) << "the picture depends on whether the frames before it were drawn";
    const Image& img = shots[1];
    Box badge;
    for (int y = 0; y < img.height / 3; ++y)
        for (int x = 0; x < img.width; ++x)
            if (badgePurple(pixel(img, x, y)))
                badge.add(x, y);
    ASSERT_GT(badge.count, 300) << "no x3 badge";
    EXPECT_GT(badge.x0, 2);
    EXPECT_LT(badge.x1, img.width - 3);
    EXPECT_NEAR((badge.x0 + badge.x1) / 2.0, img.width / 2.0, img.width * 0.05);
}

// The first character's sun disc; the fires' orange.
bool sunDisc(const std::uint8_t* p) {
    return p[0] > 250 && p[1] > 236 && p[2] > 180 && p[2] < 212;
}
bool fireOrange(const std::uint8_t* p) {
    return p[0] >= 224 && p[1] >= 128 && p[1] < 160 && p[2] < 64;
}

// A landscape window sees the scenery's mirrored copies beside the designed picture: they show no second sun (the
// patch over the copied one) and the fire strips and the rising fire run on across them. The pictures stay in
// test-pictures/ (wide_*.png).
TEST(AspectPictureTest, ALandscapeViewShowsOneSunAndTheFiresAcrossItsWholeWidth) {
    test::TempDir data("grove-wide");
    const auto calm = pictureDir() / "wide_calm.png";
    const auto god = pictureDir() / "wide_god.png";
    std::filesystem::remove(calm);
    std::filesystem::remove(god);
    const auto run = test::runCommand(
        "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + quoted(test::buildDir() / "grove-cleave") +
        " --headless --autoplay --autoplay-plan god --autoplay-skill 1 --seed 3"
        " --frames 9000 --window 640x360 --data-dir " +
        quoted(data.path()) + " --screenshot-at chop#8+5:" + quoted(calm) + " --screenshot-at god+90:" + quoted(god));
    ASSERT_EQ(run.status, 0) << run.out;
    const Image sky = Image::load(calm);
    Box sun;
    for (int y = 0; y < sky.height / 2; ++y)
        for (int x = 0; x < sky.width; ++x)
            if (sunDisc(pixel(sky, x, y)))
                sun.add(x, y);
    ASSERT_GT(sun.count, 200) << "no sun";
    EXPECT_LT(sun.x1 - sun.x0, sky.width * 0.15) << "more than one sun";

    const Image fire = Image::load(god);
    for (const int x0 : {0, fire.width - 10}) {
        int burning = 0, band = 0;
        for (int y = fire.height * 55 / 100; y < fire.height; ++y)
            for (int x = x0; x < x0 + 10; ++x, ++band)
                burning += fireOrange(pixel(fire, x, y));
        EXPECT_GT(burning, band / 5) << "no fire at x " << x0;
    }
}

} // namespace
} // namespace grove
