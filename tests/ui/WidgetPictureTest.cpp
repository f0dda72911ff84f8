/*
 * Renders real widgets off screen and judges them by pixel counts in the captured frame, not
 * against a stored picture. One canvas holds five buttons and a toast; the engine steps once, each
 * button is put into its state, the toast is opened, and forty more steps run before the capture
 * that all the checks share. Size is measured as the number of pixels that differ from the
 * background, so a scaled button shows up as a larger or smaller count. Layout rectangles count y
 * from the bottom while image rows count from the top, so the lookups flip y.
 */
#include "UiPictures.h"

#include "ui/ToastBuilder.h"
#include "ui/TweenButton.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

using engine::gfx::testing::channel;
using engine::ui::SelectionState;

// Reaches doStateTransition through a subclass, so the test can put a button into any state
// without pointer input.
class StateButton : public TweenButton {
public:
    void show(SelectionState s) { doStateTransition(s, true); }
};

// Sum of the three colour channels without alpha, from 0 to 765; the limits 300 and 600 used below
// are averages of 100 and 200 per channel.
int brightness(std::uint32_t p) {
    return channel(p, 0) + channel(p, 1) + channel(p, 2);
}

// Pixels of a screen box (bottom-left origin) that differ from the sky.
int drawnIn(const engine::gfx::Image& img, engine::ui::Rect box, std::uint32_t sky) {
    int n = 0;
    // The edges are cut to whole pixels and the far one is left out: x = 10.6 with width 20 covers
    // columns 10 to 29.
    for (int y = int(box.y); y < int(box.y + box.height); ++y)
        for (int x = int(box.x); x < int(box.x + box.width); ++x) {
            // A box with its margin may reach past the picture; those positions are skipped and
            // count as not drawn.
            if (x < 0 || y < 0 || x >= img.width || y >= img.height)
                continue;
            // In a picture 960 high, box row 0 is image row 959.
            const std::uint32_t p = img.pixel(x, img.height - 1 - y);
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d += std::abs(channel(p, c) - channel(sky, c));
            // The difference is summed over three channels and must exceed 80, so 30 + 30 + 20
            // does not count. Faint blending with the sky at soft edges is left out this way.
            n += d > 80 ? 1 : 0;
        }
    return n;
}

// Five buttons, one per state, above a toast saying "Sign-in failed": the highlighted and selected buttons draw
// bigger than the normal one, the pressed one smaller; the toast is a dark panel with a light message on it.
TEST(WidgetPictureTest, ButtonStatesAndAToast) {
    auto& window = engine::gfx::testing::headlessWindow(540, 960);
    // The fonts, glyphs and atlas are declared before the engine and so destroyed after it; the
    // widgets in its world are given pointers to them.
    engine::text::FontLibrary library;
    engine::text::FontChain fonts{std::vector<std::shared_ptr<const engine::text::Font>>{
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"),
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}};
    engine::text::GlyphAtlas glyphs{1024};
    const auto atlas = engine::gfx::TextureAtlas::load(test::builtHudAtlas());
    engine::Engine engine;
    // Must match the window, or the layout rectangles would not line up with the captured pixels.
    engine.platform().setScreenSize(540, 960);
    // The screen is half the reference size on both axes, 540 / 1080 and 960 / 1920, so a canvas
    // unit is half a pixel whichever axis the scaling follows.
    auto& canvas = engine::ui::createCanvas(engine.world(), "UI", {1080, 1920}, 0.0f);
    engine.world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();

    engine::ui::ColorBlock tint;
    tint.highlightedColor = {1.0f, 1.0f, 0.88f, 1};
    tint.pressedColor = {0.85f, 0.75f, 0.65f, 1};
    tint.selectedColor = {1.0f, 0.96f, 0.82f, 1};
    tint.disabledColor = {0.62f, 0.6f, 0.58f, 0.75f};
    engine::ui::ColorBlock label;
    label.normalColor = {1.0f, 0.97f, 0.9f, 1};
    label.highlightedColor = {1.0f, 1.0f, 1.0f, 1};
    label.pressedColor = {0.95f, 0.85f, 0.7f, 1};
    label.selectedColor = {1.0f, 0.95f, 0.6f, 1};
    label.disabledColor = {0.85f, 0.82f, 0.78f, 1};
    const struct {
        SelectionState state;
        const char* text;
    } states[] = {{SelectionState::Normal, "Normal"},
                  {SelectionState::Highlighted, "Hover"},
                  {SelectionState::Pressed, "Pressed"},
                  {SelectionState::Selected, "Selected"},
                  {SelectionState::Disabled, "Disabled"}};
    std::vector<StateButton*> buttons;
    for (int i = 0; i < 5; ++i) {
        engine::GameObject& o = engine::ui::createUIObject(canvas, states[i].text);
        auto& rt = engine::ui::rectOf(o);
        rt.setAnchors({0.5f, 0}, {0.5f, 0});
        // Rows are 250 units apart, from 1720 down to 720. With buttons 180 high this leaves 70
        // units, or 35 pixels, between neighbours.
        rt.setAnchoredPosition({0, 1720.0f - 250.0f * float(i)});
        rt.setSizeDelta({560, 180});
        auto& image = o.addComponent<engine::ui::Image>();
        image.setSprite(*atlas, "button");
        image.setType(engine::ui::ImageType::Sliced);
        engine::GameObject& t = engine::ui::createUIObject(o, "Label");
        engine::ui::rectOf(t).stretch({0, 18, 0, 0});
        auto& text = t.addComponent<engine::ui::RichText>();
        text.setFonts(&fonts, &glyphs);
        text.setFontSize(64);
        text.setAlignment(engine::ui::TextAnchor::MiddleCenter);
        text.setOutline(4, {0.23f, 0.14f, 0.08f, 1});
        text.setText(states[i].text);
        text.setRaycastTarget(false);
        auto& b = o.addComponent<StateButton>();
        b.setColors(tint);
        b.textObjectColorScheme = label;
        b.textObject = engine::handleOf(text);
        buttons.push_back(&b);
    }

    ToastLook look;
    look.atlas = atlas.get();
    look.fonts = &fonts;
    look.glyphs = &glyphs;
    look.fontSize = 56;
    const ToastView toast = buildToasts(engine::ui::rectOf(canvas), look);
    // The states are set only after a first step, so whatever the components do in their first
    // frame comes before the forced state and cannot replace it.
    engine.step();
    for (int i = 0; i < 5; ++i)
        buttons[std::size_t(i)]->show(states[i].state);
    toast.controller.get()->OpenGenericToast("Sign-in failed");
    // Time for the tweens to run; a picture taken too early would show the buttons still on their
    // way to their final size.
    for (int i = 0; i < 40; ++i)
        engine.step();

    const auto img = test::renderCanvases(engine.world(), window, {0.45f, 0.7f, 0.9f, 1}, "widgets.png");

    // Read from the picture rather than from the clear colour, so it has the same rounding as the
    // pixels it is compared with. Nothing may be drawn in this corner.
    const std::uint32_t sky = img.pixel(2, 2);
    const auto drawn = [&](int i) {
        // The unscaled box with room round it for the larger states.
        auto box = engine::ui::rectOf(buttons[std::size_t(i)]->gameObject()).worldBounds();
        // In pixels. The 20 added above and below stay inside the 35 pixel gap, so a neighbour at
        // its normal size is not counted.
        box.x -= 40;
        box.y -= 20;
        box.width += 80;
        box.height += 40;
        return drawnIn(img, box, sky);
    };
    // Area grows with the square of the scale: 1.05 on both axes gives about 1.10 times the
    // pixels. The indices follow the states table, so 0 is the normal button.
    EXPECT_GT(drawn(1), drawn(0) * 1.1);
    EXPECT_GT(drawn(3), drawn(0) * 1.1);
    EXPECT_LT(drawn(2), drawn(0) * 0.9);
    const auto panel = engine::ui::rectOf(*toast.panel.get()).worldBounds();
    EXPECT_GT(panel.width, 200);
    // Twelve pixels in from the left edge at half height, to hit the bare panel and not a letter
    // of the message.
    const auto centre = img.pixel(int(panel.x + 12), img.height - 1 - int(panel.center().y));
    EXPECT_LT(brightness(centre), 300);
    // Walks the panel's middle row; the dark panel adds nothing to the count, so the light pixels
    // come from the message.
    int light = 0;
    for (int x = int(panel.x); x < int(panel.x + panel.width); ++x)
        light += brightness(img.pixel(x, img.height - 1 - int(panel.center().y))) > 600 ? 1 : 0;
    EXPECT_GT(light, 20);
}

} // namespace
} // namespace grove
