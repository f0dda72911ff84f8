/*
 * Checks how the scene's camera and screen helpers follow the size of the screen. The scaler
 * derives the orthographic size from the authored size and the current aspect, the screen
 * utilities read the main camera, and a single surviving detector turns size changes into events.
 * The tests set the platform's screen size and then advance frames, because the components react
 * during a frame and not at the moment of the change.
 */
#include "SceneTestSupport.h"

#include "scene/CameraView.h"
#include "scene/OrthoCameraScaler.h"
#include "scene/ScreenChangeDetector.h"
#include "scene/ScreenUtils.h"

#include <vector>

namespace grove::test {
namespace {

class CameraTest : public SceneTest {
protected:
    // The authored size is set before the scaler is added, so the scaler finds it as its base. The
    // camera is shared with the scaler through its CameraView interface.
    CameraDescription& makeCamera(float authoredSize = 9.6f) {
        auto& object = world().createObject("Main Camera");
        auto& camera = object.addComponent<CameraDescription>();
        camera.setOrthographicSize(authoredSize);
        auto& scaler = object.addComponent<OrthoCameraScaler>();
        scaler.mCamera = engine::handleOf(static_cast<CameraView&>(camera));
        return camera;
    }
};

TEST_F(CameraTest, OrthographicSizeKeepsTheDesignedWidthUnlessTheScreenIsExtreme) {
    // Keeping the width means size = authored * 0.5625 / aspect, where 0.5625 is 1080 / 1920. For
    // 1440x1920 that is 9.6 * 0.5625 / 0.75 = 7.2, and for 1080x2200 it is 11.0. At 0.45 and above
    // 2 the authored size is used unchanged.
    const struct {
        int width, height;
        float size;
    } cases[] = {
        {1080, 1920, 9.6f},                                 // the design
        {1440, 1920, 7.2f},                                 // aspect 0.75: 0.75 of it
        {540, 960, 9.6f},                                   // same aspect, smaller screen
        {1080, 2400, 9.6f},                                 // aspect 0.45: the height rules
        {1080, 2200, 9.6f * 0.5625f / (1080.0f / 2200.0f)}, // 0.49: still the width
        {1920, 1080, 9.6f * 0.5625f / (1920.0f / 1080.0f)}, // landscape
        {2160, 1080, 9.6f * 0.5625f / 2.0f},                // aspect exactly 2: still the width
        {2560, 1080, 9.6f},                                 // wider than 2: the height rules
    };
    for (const auto& c : cases) {
        // A new engine gives each case a world with one camera, sized for its screen from the
        // first frame.
        engine_ = std::make_unique<engine::Engine>();
        engine().platform().setScreenSize(c.width, c.height);
        auto& camera = makeCamera();
        step();
        EXPECT_NEAR(camera.orthographicSize(), c.size, 1e-4f) << c.width << "x" << c.height;
    }
}

TEST_F(CameraTest, ResizingTheScreenRecomputesTheSize) {
    auto& camera = makeCamera(10.0f);
    step();
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 10.0f);
    engine().platform().setScreenSize(1440, 1920);
    step();
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 7.5f);
    // Only the height changes: the aspect does too.
    engine().platform().setScreenSize(1440, 2560);
    // The aspect is 0.5625 again, so the size returns to 10. Had the scaler started from its last
    // result of 7.5 instead of the authored size, it would have stayed at 7.5.
    step();
    EXPECT_FLOAT_EQ(camera.orthographicSize(), 10.0f);
}

TEST_F(CameraTest, VisibleHalfExtentsComeFromTheMainCamera) {
    // Without a main camera the extent is zero.
    EXPECT_EQ(ScreenUtils::VisibleWorldHalfWidth(), 0.0f);
    auto& camera = makeCamera(8.0f);
    step();
    EXPECT_FLOAT_EQ(ScreenUtils::VisibleWorldHalfHeight(), camera.orthographicSize());
    EXPECT_FLOAT_EQ(ScreenUtils::VisibleWorldHalfWidth(), camera.orthographicSize() * 0.5625f);
    EXPECT_FLOAT_EQ(ScreenUtils::AspectRatioReversed(), 1920.0f / 1080.0f);
}

TEST_F(CameraTest, RotatingRaisesEachChangeOnceInTheSameFrame) {
    world().createObject("Detector").addComponent<ScreenAspectChangeDetector>();
    std::vector<std::string> log;
    auto a = ScreenAspectChangeDetector::OnAspectChanged.subscribe([&](float aspect) {
        // The text is cut to four characters and not rounded, so 1.777778 reads as 1.77.
        log.push_back("aspect " + std::to_string(aspect).substr(0, 4) + " at " +
                      std::to_string(engine().clock().frameCount()));
    });
    auto o = ScreenAspectChangeDetector::OnOrientationChanged.subscribe([&](engine::ScreenOrientation s) {
        log.push_back(std::string(s == engine::ScreenOrientation::Landscape ? "landscape" : "portrait") + " at " +
                      std::to_string(engine().clock().frameCount()));
    });
    // The detector's first look at the screen raises nothing. These are frames 1 to 3, so the
    // change below is seen in frame 4, and the two frames after it must stay silent.
    step(3);
    EXPECT_TRUE(log.empty());
    engine().platform().setScreenSize(1920, 1080);
    step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"aspect 1.77 at 4", "landscape at 4"}));
    EXPECT_EQ(ScreenUtils::ScreenOrientation(), engine::ScreenOrientation::Landscape);
}

TEST_F(CameraTest, ASecondDetectorDestroysItselfAndTheFirstSurvivesSceneLoads) {
    auto& first = world().createObject("Detector").addComponent<ScreenAspectChangeDetector>();
    // The loaded scene brings a detector of its own, which has to give way to the one already
    // registered as the instance.
    engine().scenes().registerScene(
        "Vell", [](engine::World& w) { w.createObject("Detector").addComponent<ScreenAspectChangeDetector>(); });
    engine().scenes().loadSceneAsync("Vell");
    step(2);
    EXPECT_EQ(ScreenAspectChangeDetector::instance(), &first);
    EXPECT_EQ(world().findObjectsOfType<ScreenAspectChangeDetector>().size(), 1u);
}

TEST_F(CameraTest, DisableOnStartHidesItsObjectAtTheFirstFrame) {
    auto& o = world().createObject("Set-up only");
    o.addComponent<DisableOnStart>();
    EXPECT_TRUE(o.activeSelf());
    step();
    EXPECT_FALSE(o.activeSelf());
}

} // namespace
} // namespace grove::test
