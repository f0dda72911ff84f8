/*
 * Opens toasts through the controller, advances the engine by a fixed frame time and compares what
 * is on screen with values worked out by hand. ToastScene holds the engine and the built view, and
 * expectTimeline steps that engine and reads alpha, message and panel visibility back through the
 * scene. Since time moves only when a test calls step, each expected alpha belongs to an exact
 * frame. The last two tests leave the timeline aside and check the panel's layout with a real font
 * and the rule of a single controller instance.
 */
#include "ui/ToastBuilder.h"
#include "ui/UIToastController.h"
#include "ui/UIToastGeneric.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RichText.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove::test {
namespace {

// Frames of an eighth of a second: a fade is exactly four frames, the 2.5 s stay twenty.
engine::EngineConfig eighths() {
    engine::EngineConfig c;
    // An eighth is an exact binary fraction, so summed frame times carry no rounding error and a
    // phase cannot end a frame early or late.
    c.frameTime = 0.125;
    return c;
}

// The engine is declared before the view, so it is built first and destroyed after the handles
// that refer to its objects.
struct ToastScene {
    engine::Engine engine{eighths()};
    ToastView view;
    ToastScene() {
        auto& canvas = engine::ui::createCanvas(engine.world(), "UI");
        view = buildToasts(engine::ui::rectOf(canvas), ToastLook{});
        // With a straight line from 0 to 1 the alpha after n fade-in frames is n / 4, for example
        // 0.75 after three.
        view.toast.get()->interpolationCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
        // This frame passes before a test opens anything, so it is not part of the step numbers in
        // the timelines.
        engine.step();
    }
    UIToastGeneric& toast() { return *view.toast.get(); }
    float alpha() { return toast().toastCanvasGroup.get()->alpha(); }
    std::string message() { return toast().messageText.get()->text(); }
    bool shown() { return view.panel.get()->activeInHierarchy(); }
};

struct Seen {
    int step;
    float alpha;
    const char* message;
    bool active;
};

// Steps count from zero again on each call, so a second call continues from wherever the engine
// stands. Entries must be in rising order, because the loop can only move forward; an entry for
// step 0 checks the state before any frame has run.
void expectTimeline(ToastScene& s, const std::vector<Seen>& seen) {
    int step = 0;
    for (const Seen& want : seen) {
        while (step < want.step) {
            s.engine.step();
            ++step;
        }
        SCOPED_TRACE("after step " + std::to_string(step));
        EXPECT_NEAR(s.alpha(), want.alpha, 1e-5f);
        EXPECT_EQ(s.message(), want.message);
        EXPECT_EQ(s.shown(), want.active);
    }
}

// Each toast: four frames of fade-in, twenty of stay, four of fade-out; the second starts as the first ends, and
// hiding the second early does nothing while the first is showing.
TEST(UIToast, TwoToastsShowOneAfterTheOtherEachWithItsWholeFade) {
    ToastScene s;
    EXPECT_FALSE(s.shown());
    auto& toasts = *s.view.controller.get();
    toasts.OpenGenericToast("Sign-in failed");
    const auto second = toasts.OpenGenericToast("Try again later");
    ASSERT_TRUE(second);
    EXPECT_FLOAT_EQ(second->duration, UIToastGeneric::STAY_DURATION);
    EXPECT_TRUE(s.shown());
    toasts.ForceHideGenericToast(second);
    // The first toast fades in by step 4, stays until 4 + 20 = 24 and is gone at 28, where the
    // second is already set up at alpha 0. The second is full at 32, and being still full at 32 +
    // 20 = 52 shows that the early hide did not shorten its stay.
    expectTimeline(s, {
                          {0, 0.0f, "Sign-in failed", true},
                          {1, 0.25f, "Sign-in failed", true},
                          {3, 0.75f, "Sign-in failed", true},
                          {4, 1.0f, "Sign-in failed", true},
                          {24, 1.0f, "Sign-in failed", true},
                          {25, 0.75f, "Sign-in failed", true},
                          {27, 0.25f, "Sign-in failed", true},
                          {28, 0.0f, "Try again later", true},
                          {29, 0.25f, "Try again later", true},
                          {52, 1.0f, "Try again later", true},
                          {55, 0.25f, "Try again later", true},
                          {56, 0.0f, "Try again later", false},
                      });
    EXPECT_FALSE(s.toast().isProcessing());
    EXPECT_EQ(s.toast().currentToast, nullptr);
}

// Ten seconds would be 80 frames of stay, so only the hide can explain a fade that begins this
// early. The frame after the hide is still at full alpha; the four fade-out frames are steps 2 to
// 5.
TEST(UIToast, AForcedHideEndsTheStayAtOnceAndTheFadeOutFollows) {
    ToastScene s;
    auto& toasts = *s.view.controller.get();
    const auto shown = toasts.OpenGenericToast("Sign-in failed", 10.0f);
    expectTimeline(s, {{6, 1.0f, "Sign-in failed", true}});
    toasts.ForceHideGenericToast(shown);
    expectTimeline(s, {{1, 1.0f, "Sign-in failed", true}, {2, 0.75f, "Sign-in failed", true},
                       {5, 0.0f, "Sign-in failed", false}});
}

// The hide comes at alpha 0.25. The fade-in still climbs to 1 at step 3, then the fade-out starts
// on the very next frame with no stay between them.
TEST(UIToast, AForcedHideDuringTheFadeInLetsTheFadeInFinish) {
    ToastScene s;
    auto& toasts = *s.view.controller.get();
    const auto shown = toasts.OpenGenericToast("Saved", 10.0f);
    s.engine.step();
    toasts.ForceHideGenericToast(shown);
    expectTimeline(s, {{1, 0.5f, "Saved", true}, {3, 1.0f, "Saved", true}, {4, 0.75f, "Saved", true},
                       {7, 0.0f, "Saved", false}});
}

// A toast asked for after the queue ran dry starts afresh.
TEST(UIToast, AToastAfterTheQueueEmptiedShowsAgain) {
    ToastScene s;
    auto& toasts = *s.view.controller.get();
    toasts.OpenGenericToast("One", 0.0f);
    // With a duration of 0 the toast takes 4 + 4 = 8 frames, without a single frame of stay.
    expectTimeline(s, {{8, 0.0f, "One", false}});
    toasts.OpenGenericToast("Two", 0.0f);
    expectTimeline(s, {{0, 0.0f, "Two", true}, {4, 1.0f, "Two", true}, {8, 0.0f, "Two", false}});
}

// A message too wide for the screen wraps to the look's width, and the panel grows in height instead; a short one
// keeps its own width.
TEST(UIToast, ALongMessageWrapsInsideThePanelAndAShortOneStaysOnOneLine) {
    engine::Engine engine{eighths()};
    engine::text::FontLibrary library;
    engine::text::FontChain fonts{std::vector<std::shared_ptr<const engine::text::Font>>{
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")}};
    engine::text::GlyphAtlas glyphs{1024};
    auto& canvas = engine::ui::createCanvas(engine.world(), "UI", {1080, 1920}, 0.0f);
    ToastLook look;
    look.fonts = &fonts;
    look.glyphs = &glyphs;
    const ToastView view = buildToasts(engine::ui::rectOf(canvas), look);
    auto& controller = *view.controller.get();
    // The layout is rebuilt before measuring, so the size belongs to the text shown now and not to
    // an earlier layout pass.
    auto panelSize = [&] {
        engine::ui::LayoutRebuilder::forceRebuildLayoutImmediate(engine::ui::rectOf(*view.panel.get()));
        return engine::ui::rectOf(*view.panel.get()).size();
    };

    controller.OpenGenericToast("Connection error!\nCould not connect to game services. Check your internet connection.");
    for (int i = 0; i < 3; ++i)
        engine.step();
    const glm::vec2 wrapped = panelSize();
    EXPECT_LE(wrapped.x, look.maxTextWidth + 2.0f * look.padding.x + 1.0f);
    EXPECT_GT(wrapped.y, 3.0f * static_cast<float>(look.fontSize));

    // Three frames in, the first toast is still fading in. It needs one more frame for that and
    // four to fade out, so twelve frames are enough to reach the short toast while it is still
    // showing.
    controller.ForceHideGenericToast(view.toast.get()->currentToast);
    controller.OpenGenericToast("Saved");
    for (int i = 0; i < 12; ++i)
        engine.step();
    EXPECT_EQ(view.toast.get()->messageText.get()->text(), "Saved");
    EXPECT_LT(panelSize().x, look.maxTextWidth / 2.0f);
    EXPECT_LT(panelSize().y, wrapped.y);
}

TEST(UIToastController, ASecondControllerRemovesItselfAndTheFirstStaysInstance) {
    ToastScene s;
    UIToastController* first = s.view.controller.get();
    EXPECT_EQ(UIToastController::Instance(), first);
    engine::GameObject& other = s.engine.world().createObject("OtherToasts");
    other.addComponent<UIToastController>();
    EXPECT_TRUE(other.isDestroying());
    s.engine.step();
    EXPECT_EQ(UIToastController::Instance(), first);
    // A controller that was never given a toast returns null instead of a toast record.
    EXPECT_EQ(UIToastController().OpenGenericToast("no toast"), nullptr);
}

} // namespace
} // namespace grove::test
