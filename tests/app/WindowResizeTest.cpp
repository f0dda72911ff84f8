#include "app/GameSession.h"

#include "scene/CameraView.h"
#include "scene/ScreenChangeDetector.h"

#include "support/TempDir.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/CanvasScaler.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

// A window dragged from portrait to landscape and back in the built play scene: the scene's detector announces
// each turn, the HUD's canvas takes the landscape reference, and the camera widens its view to keep the play area.
TEST(WindowResizeTest, PlaySceneFollowsTheWindowBetweenPortraitAndLandscape) {
    test::TempDir data("grove-resize");
    Options o;
    o.headless = true;
    o.seed = 3;
    o.dataDir = data.path().string();
    GameSession session(o);
    for (int i = 0; i < 600 && session.engine().scenes().activeSceneName() != "Vell"; ++i)
        session.step();
    ASSERT_EQ(session.engine().scenes().activeSceneName(), "Vell");
    session.step();
    ASSERT_NE(ScreenAspectChangeDetector::instance(), nullptr);
    auto* hud = session.engine().world().find("HUD");
    ASSERT_NE(hud, nullptr);
    auto* scaler = hud->getComponent<engine::ui::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1080, 1920));
    const float portraitSize = CameraView::main()->orthographicSize();

    int turns = 0;
    auto heard = ScreenAspectChangeDetector::OnOrientationChanged.subscribe([&](engine::ScreenOrientation) { ++turns; });
    session.engine().platform().setScreenSize(1280, 720);
    session.step();
    session.step();
    EXPECT_EQ(turns, 1);
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1920, 1080));
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    // The view keeps the height of the play area instead of the portrait's width: far more than a third of the
    // portrait height, which the designed width would leave.
    EXPECT_GT(CameraView::main()->orthographicSize(), portraitSize * 0.5f);

    session.engine().platform().setScreenSize(540, 960);
    session.step();
    EXPECT_EQ(turns, 2);
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1080, 1920));
    EXPECT_FLOAT_EQ(CameraView::main()->orthographicSize(), portraitSize);
    session.finish();
}

} // namespace
} // namespace grove
