#include "TestPictures.h"
#include "app/Demo.h"
#include "engine/gfx/Image.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace grove {
namespace {

using engine::gfx::Image;

using test::pictureDir;

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const Image& img, int x, int y) {
    const std::uint32_t p = img.pixel(x, y);
    return {static_cast<int>(p >> 24), static_cast<int>(p >> 16 & 0xff), static_cast<int>(p >> 8 & 0xff)};
}

int count(const Image& img, int x0, int y0, int x1, int y1, const std::function<bool(Rgb)>& test) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            n += test(rgbAt(img, x, y)) ? 1 : 0;
    return n;
}

class DemoPictureTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        Options o;
        o.headless = true;
        o.frames = 40;
        // CTest runs each case in its own process, in parallel: each writes its own picture.
        path_ = pictureDir() / ("demo_frame40_" + std::to_string(getpid()) + ".png");
        o.screenshots.push_back({40, path_.string()});
        result_ = runDemo(o);
        picture_ = Image::load(path_);
        std::filesystem::rename(path_, pictureDir() / "demo_frame40.png");
    }
    static inline std::filesystem::path path_;
    static inline DemoResult result_;
    static inline Image picture_;
};

// The 540x960 view shows 10.8 x 19.2 world units: pixel = (270 + 50 x, 480 - 50 y).
TEST_F(DemoPictureTest, TheFrameIsWrittenAtTheRequestedSize) {
    EXPECT_EQ(result_.screenshots, 1);
    ASSERT_EQ(picture_.width, 540);
    ASSERT_EQ(picture_.height, 960);
}

TEST_F(DemoPictureTest, TheSkyIsADuskGradientAndTheGroundIsGreen) {
    const Rgb top = rgbAt(picture_, 20, 20);
    EXPECT_GT(top.b, top.r);
    EXPECT_GT(top.b, 100);
    const Rgb low = rgbAt(picture_, 20, 650);
    EXPECT_GT(low.r, low.b); // warmer towards the horizon
    EXPECT_GT(count(picture_, 0, 900, 540, 950, [](Rgb c) { return c.g > c.r + 20 && c.g > c.b + 20; }),
              540 * 50 * 9 / 10);
}

TEST_F(DemoPictureTest, TheTitleHasLightInkWithADarkOutline) {
    // "Grove Cleave" is centred on y = 8.1 (pixel 75).
    const int ink = count(picture_, 100, 45, 440, 105, [](Rgb c) { return c.r > 230 && c.g > 215 && c.b > 180; });
    const int outline = count(picture_, 100, 45, 440, 105, [](Rgb c) { return c.r < 90 && c.g < 60 && c.b < 50; });
    EXPECT_GT(ink, 1500);
    EXPECT_GT(outline, 800);
    // The second line holds Latin and Chinese glyphs in warm yellow on both halves of the line.
    auto yellow = [](Rgb c) { return c.r > 220 && c.g > 170 && c.b < 150; };
    EXPECT_GT(count(picture_, 110, 115, 290, 145, yellow), 300);
    EXPECT_GT(count(picture_, 300, 115, 420, 145, yellow), 300);
}

TEST_F(DemoPictureTest, TheCubeTheClipAndTheWoodcutterAreWhereTheSceneBuildsThem) {
    auto wood = [](Rgb c) { return c.r > c.b + 40 && c.g > c.b; };
    EXPECT_GT(count(picture_, 95, 270, 155, 330, wood), 2000); // cube at (-2.9, 3.6)
    // The clip's blue field inside its frame at (2.7, 3.6).
    EXPECT_GT(count(picture_, 375, 250, 435, 350, [](Rgb c) { return c.b > 80 && c.b > c.r + 40; }), 3000);
    // The plaid shirt of the woodcutter at (-2.3, -7.1).
    EXPECT_GT(count(picture_, 100, 700, 220, 860, [](Rgb c) { return c.r > 100 && c.g < 60 && c.b < 60; }), 1500);
    // By frame 40 the first chop has split the log: chips and halves lie around the cut.
    EXPECT_EQ(result_.hits, 1);
}

TEST(DemoExecutableTest, HeadlessFramesAndScreenshotsEndToEnd) {
    const char* dir = std::getenv("GROVE_BUILD_DIR");
    ASSERT_NE(dir, nullptr);
    const std::filesystem::path shot = pictureDir() / "demo_cli_frame12.png";
    std::filesystem::remove(shot);
    const std::string cmd = "ALSOFT_DRIVERS=null " + std::string(dir) +
                            "/grove-cleave --demo --headless --frames 15 --window 270x480" +
                            " --screenshot 12:" + shot.string() + " --log-level error > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const Image img = Image::load(shot);
    EXPECT_EQ(img.width, 270);
    EXPECT_EQ(img.height, 480);
    // A screenshot that cannot be written makes the run fail, with the frames still run.
    const int bad =
        std::system((std::string(dir) + "/grove-cleave --demo --headless --frames 3 --screenshot 2:/nonexistent/x.png"
                                        " --log-level off > /dev/null 2>&1")
                        .c_str());
    EXPECT_TRUE(WIFEXITED(bad));
    EXPECT_EQ(WEXITSTATUS(bad), 1);
    // So does one whose frame never comes.
    const int late = std::system((std::string(dir) + "/grove-cleave --demo --headless --frames 3 --screenshot 5:" +
                                  (pictureDir() / "never.png").string() + " --log-level off > /dev/null 2>&1")
                                     .c_str());
    EXPECT_TRUE(WIFEXITED(late));
    EXPECT_EQ(WEXITSTATUS(late), 1);
}

} // namespace
} // namespace grove
