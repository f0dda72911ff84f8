/*
 * Runs a warning icon in a real engine with fixed frames and checks when its pulses begin and end.
 * A raised warning leaves a start pending for one second; the pulse then shows and scales the
 * badge, and half a second after it ends the next one follows. The shared helper steps the engine
 * and records each pulse start, which the tests compare. The last test reads the icon's data from
 * a directory, with the shipped content and with missing or faulty input.
 */
#include "startup/VideoWarningIcon.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace grove {
namespace {

struct IconRun {
    // Declared first because the initializers below run in declaration order and build their
    // objects in this engine's world.
    engine::Engine engine;
    engine::GameObject& canvas = engine::ui::createCanvas(engine.world(), "HUD", {1080, 1920}, 0.0f);
    engine::GameObject& holder = engine::ui::createUIObject(canvas, "VideoWarning");
    engine::GameObject& badge = engine::ui::createUIObject(holder, "Badge");
    engine::ui::Image& image = badge.addComponent<engine::ui::Image>();
    VideoWarningIcon& icon = holder.addComponent<VideoWarningIcon>();
    // Times (s since the start) at which a pulse began.
    std::vector<float> starts;
    float now = 0.0f;

    IconRun() {
        badge.setActive(false);
        icon.animationImage = engine::handleOf(image);
        // Scale 1 -> 2 over a pulse: the scale reads t back.
        icon.scaleCurve = engine::AnimationCurve::linear(0.0f, 1.0f, 1.0f, 2.0f);
    }

    // Frames of 1/16 s: exact in binary, so the delays end on frames.
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.9375 s gives 15 frames and 0.0625 s gives 1.
        for (int i = 0; i < static_cast<int>(seconds * 16.0f + 0.5f); ++i) {
            const bool before = icon.scaleAnimStarted;
            engine.step(1.0 / 16.0);
            now += 1.0f / 16.0f;
            // Only the change from false to true counts, so a pulse spanning many frames is
            // recorded once, at the end of its first frame.
            if (!before && icon.scaleAnimStarted)
                starts.push_back(now);
        }
    }
    float scale() const { return badge.transform().localScale().x; }
};

TEST(VideoWarningIconTest, PulsesOneSecondAfterTheWarningThenHalfASecondAfterEachPulse) {
    IconRun r;
    r.run(0.5f);
    EXPECT_FALSE(r.badge.activeSelf()) << "hidden until the first pulse";
    VideoWarningIcon::OnStartVideoWarning.raise();
    EXPECT_TRUE(r.icon.startPending());
    r.run(0.9375f);
    EXPECT_FALSE(r.badge.activeSelf());
    // The sixteenth frame after the warning completes the one-second delay.
    r.run(0.0625f);
    EXPECT_TRUE(r.badge.activeSelf());
    EXPECT_TRUE(r.icon.scaleAnimStarted);
    r.run(0.5f);
    // The tolerance is just over one frame (0.0625 s).
    EXPECT_NEAR(r.icon.t, 0.5f, 0.07f);
    EXPECT_NEAR(r.scale(), 1.0f + r.icon.t, 1e-4f) << "scale = scaleCurve(t) x initScale";
    // With the half second above this makes 17 frames, one more than the pulse needs but well
    // short of the next start.
    r.run(0.5625f);
    EXPECT_FALSE(r.icon.scaleAnimStarted);
    EXPECT_TRUE(r.icon.startPending()) << "the next pulse is on its way";
    r.run(4.0f);
    ASSERT_GE(r.starts.size(), 3u);
    // Each pulse lasts 1 s (speed 1) and the next starts 0.5 s after it.
    for (std::size_t i = 1; i < r.starts.size(); ++i)
        EXPECT_NEAR(r.starts[i] - r.starts[i - 1], 1.5f, 0.13f);
}

TEST(VideoWarningIconTest, ASecondWarningStartsNoSecondChain) {
    std::vector<float> single;
    {
        // The scope destroys this baseline run before the second one is built.
        IconRun once;
        VideoWarningIcon::OnStartVideoWarning.raise();
        once.run(6.0f);
        single = once.starts;
    }

    IconRun again;
    VideoWarningIcon::OnStartVideoWarning.raise();
    again.run(0.5f);
    VideoWarningIcon::OnStartVideoWarning.raise(); // while the start is pending
    again.run(1.0f);
    ASSERT_TRUE(again.icon.scaleAnimStarted);
    VideoWarningIcon::OnStartVideoWarning.raise(); // while the pulse runs
    // Now 2.25 s after the first warning: the pulse from 1 s to 2 s is over and the next is due at
    // 2.5 s.
    again.run(0.75f);
    ASSERT_TRUE(again.icon.startPending());
    VideoWarningIcon::OnStartVideoWarning.raise(); // while the next pulse waits
    // The four runs add up to the baseline's 6 s, and sixteenths are exact, so the lists can be
    // compared for equality.
    again.run(3.75f);
    EXPECT_EQ(again.starts, single);
}

TEST(VideoWarningIconTest, DisablingStopsThePulseDropsTheStartAndHidesTheBadge) {
    IconRun r;
    VideoWarningIcon::OnStartVideoWarning.raise();
    r.run(1.5f);
    ASSERT_TRUE(r.icon.scaleAnimStarted);
    r.holder.setActive(false);
    EXPECT_FALSE(r.icon.scaleAnimStarted);
    EXPECT_FALSE(r.badge.activeSelf());
    EXPECT_FLOAT_EQ(r.scale(), 1.0f);
    VideoWarningIcon::OnStartVideoWarning.raise(); // nobody listens
    r.holder.setActive(true);
    r.run(3.0f);
    EXPECT_EQ(r.starts.size(), 1u) << "an icon enabled again waits for its own warning";
    EXPECT_FALSE(r.badge.activeSelf());

    // A pending start goes with the disabling too.
    VideoWarningIcon::OnStartVideoWarning.raise();
    // Half the delay has passed, so a start that survived the toggle would show within the 2 s
    // below.
    r.run(0.5f);
    r.holder.setActive(false);
    r.holder.setActive(true);
    r.run(2.0f);
    EXPECT_EQ(r.starts.size(), 1u);
}

struct DataCase {
    const char* name;
    const char* text; // null: no file
    const char* error;
};

TEST(VideoWarningIconTest, DataReadsTheShippedFileAndNamesWhatIsWrong) {
    const auto shipped = VideoWarningIconData::read(GROVE_CONTENT_DIR);
    ASSERT_TRUE(shipped) << shipped.error().text();
    EXPECT_FLOAT_EQ(shipped->scaleCurve.evaluate(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(shipped->scaleCurve.evaluate(1.0f), 1.0f);
    EXPECT_GT(shipped->scaleCurve.evaluate(0.18f), 1.2f) << "it swells";

    const DataCase table[] = {
        {"missing", nullptr, "data/ui/video_warning_icon.json: cannot be read"},
        {"no curve", R"({"speed": 1})", "data/ui/video_warning_icon.json: scaleCurve: is missing"},
        {"bad speed", R"({"scaleCurve": [{"t": 0, "v": 1}, {"t": 1, "v": 1}], "speed": "fast"})",
         "data/ui/video_warning_icon.json: speed: must be a number"},
    };
    for (const auto& c : table) {
        SCOPED_TRACE(c.name);
        const auto dir = std::filesystem::temp_directory_path() / ("grove-warning-" + std::string(c.name));
        // A failed assertion returns before the cleanup at the end of the loop, so leftovers are
        // removed here as well.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "data/ui");
        if (c.text)
            std::ofstream(dir / VideoWarningIconData::FILE) << c.text;
        const auto read = VideoWarningIconData::read(dir);
        ASSERT_FALSE(read);
        // Matches the expected text as a prefix only; the message may go on with more detail.
        EXPECT_EQ(read.error().text().rfind(c.error, 0), 0u) << read.error().text();
        std::filesystem::remove_all(dir);
    }
}

} // namespace
} // namespace grove
