/*
 * Drives the demo menu with synthetic SDL events and checks selection, clicks, scrolling, layout,
 * language and the drawn picture. Most tests build a MenuRun, which joins a headless window, the
 * menu's assets and an engine; events are pushed and then take effect when the engine steps. The
 * last test goes through Runtime and the registered demo scene instead, to show that keys, pad and
 * mouse reach the menu there too.
 */
#include "../engine/gfx/HeadlessGl.h"

#include "app/Demo.h"
#include "app/DemoAssets.h"
#include "app/DemoMenu.h"
#include "app/Runtime.h"

#include "engine/app/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace grove {
namespace {

using engine::gfx::testing::channel;

// Only the type and scancode are filled in; the rest stays zero, including the key symbol.
SDL_Event key(SDL_Scancode code, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = code;
    return e;
}

SDL_Event mouse(Uint32 type, glm::vec2 at) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    // SDL_Event is a union, and this helper serves both motion and button events, so the position
    // is written through both members.
    e.button.x = e.motion.x = static_cast<int>(at.x);
    e.button.y = e.motion.y = static_cast<int>(at.y);
    return e;
}

// The order of the members matters: the window comes before the assets, the assets outlive the
// engine whose menu uses them, and the pass needs the engine's world to exist. The menu pointer is
// only borrowed from that world.
struct MenuRun {
    engine::gfx::Window& window = engine::gfx::testing::headlessWindow(270, 480);
    std::unique_ptr<DemoMenuAssets> assets = DemoMenuAssets::create();
    engine::Engine engine;
    engine::ui::UIPass pass{engine.world()};
    DemoMenuController* menu = nullptr;

    MenuRun() {
        engine.platform().setScreenSize(270, 480);
        engine.addHook(pass);
        menu = &addDemoMenu(engine.world(), *assets);
        // One frame runs before any test sends input or reads positions.
        engine.step();
    }
    // The pass is destroyed before the engine, so it has to be unhooked first or the engine would
    // keep a dangling hook.
    ~MenuRun() { engine.removeHook(pass); }

    // Down and up go in separate frames, so that each press is seen as held and then released, and
    // the next one counts as new.
    void press(SDL_Scancode k) {
        engine.pushEvent(key(k, true));
        engine.step();
        engine.pushEvent(key(k, false));
        engine.step();
    }
    std::string selected() {
        auto* o = engine::ui::EventSystem::current()->currentSelectedGameObject();
        return o ? o->name() : "none";
    }
    // The screen point (top-left origin) of a button's centre.
    glm::vec2 screenPointOf(int i) {
        const auto c =
            engine::ui::rectOf(menu->buttons[static_cast<std::size_t>(i)]->gameObject()).worldBounds().center();
        // World y grows upwards and mouse y downwards: a centre at y 100 becomes 480 - 100 = 380.
        return {c.x, 480.0f - c.y};
    }
    engine::gfx::Image render() {
        engine::gfx::Renderer renderer;
        engine::gfx::Camera clear;
        clear.clearColor = {0.05f, 0.08f, 0.1f, 1};
        clear.cullingMask = engine::ui::UIPass::worldCullingMask();
        // The first pass clears the screen with the world camera, whose mask comes from UIPass;
        // the interface is then drawn on top. The other way round the clear would wipe it out.
        renderer.render(clear, window.screen());
        engine::ui::UIPass::draw(engine.world(), renderer, window.screen());
        return engine::gfx::Image::capture(window.screen());
    }
};

TEST(DemoMenu, KeysWalkTheListScrollItAndSubmit) {
    MenuRun run;
    run.press(SDL_SCANCODE_DOWN); // nothing selected: the first button
    EXPECT_EQ(run.selected(), "Button1");
    run.press(SDL_SCANCODE_DOWN);
    run.press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(run.selected(), "Button3");
    run.press(SDL_SCANCODE_RETURN);
    EXPECT_EQ(run.menu->lastClicked, "Level 3");
    EXPECT_EQ(run.menu->status->text(), "Level 3 <color=#ffd040>1,000</color>");
    const float top = run.menu->scroll->verticalNormalizedPosition();
    // Five more steps from Button3 end on Button8, which the checks below take to be the last in
    // the list.
    for (int i = 0; i < 5; ++i)
        run.press(SDL_SCANCODE_DOWN);
    EXPECT_EQ(run.selected(), "Button8");
    EXPECT_LT(run.menu->scroll->verticalNormalizedPosition(), top); // scrolled to show it
    const auto view = run.menu->scroll->viewport()->worldBounds();
    const auto row = engine::ui::rectOf(run.menu->buttons.back()->gameObject()).worldBounds();
    // The whole row must lie within the viewport vertically; 0.01 allows for rounding in the
    // layout.
    EXPECT_GE(row.y, view.y - 0.01f);
    EXPECT_LE(row.max().y, view.max().y + 0.01f);
}

TEST(DemoMenu, AMouseClickRunsTheButton) {
    MenuRun run;
    // The index counts from 0, so 1 is the button of "Level 2".
    const glm::vec2 at = run.screenPointOf(1);
    run.engine.pushEvent(mouse(SDL_MOUSEMOTION, at));
    run.engine.pushEvent(mouse(SDL_MOUSEBUTTONDOWN, at));
    run.engine.step();
    run.engine.pushEvent(mouse(SDL_MOUSEBUTTONUP, at));
    run.engine.step();
    EXPECT_EQ(run.menu->lastClicked, "Level 2");
}

TEST(DemoMenu, RendersThePanelTextAndListHeadless) {
    MenuRun run;
    run.press(SDL_SCANCODE_DOWN);
    run.engine.step();
    const engine::gfx::Image img = run.render();
    // Saved for a person to look at; the checks below use the image in memory.
    img.writePng(engine::gfx::testing::pictureDir() / "demo_menu.png");
    // The panel covers the centre; the corners show the clear colour.
    const std::uint32_t corner = img.pixel(2, 2);
    // The clear colour's green of 0.08 is about 20 of 255, well under the limit.
    EXPECT_LT(channel(corner, 1), 40);
    // Counts pixels by rough colour ranges rather than comparing with a stored picture, so small
    // differences in glyph edges or blending do not fail the test.
    int ink = 0, orange = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 270; ++x) {
            const std::uint32_t p = img.pixel(x, y);
            ink += channel(p, 0) > 200 && channel(p, 1) > 200 && channel(p, 2) > 200;
            orange += channel(p, 0) > 180 && channel(p, 1) > 100 && channel(p, 1) < 200 && channel(p, 2) < 120;
        }
    EXPECT_GT(ink, 30);      // the title
    EXPECT_GT(orange, 1000); // the buttons
}

TEST(DemoMenu, TurningTheScreenSwitchesTheScaler) {
    MenuRun run;
    run.engine.platform().setScreenSize(480, 270);
    run.engine.step();
    auto* scaler = run.menu->gameObject().getComponent<engine::ui::CanvasScaler>();
    EXPECT_EQ(scaler->referenceResolution(), glm::vec2(1920, 1080));
    EXPECT_EQ(scaler->matchWidthOrHeight(), 1.0f);
    auto* canvas = run.menu->gameObject().getComponent<engine::ui::Canvas>();
    // In landscape the scaler matches height alone: 270 / 1080 gives a scale of 0.25, so the
    // canvas is 1080 units high whatever the width.
    EXPECT_NEAR(canvas->rectTransform().size().y, 1080.0f, 0.01f);
}

TEST(DemoMenu, SpeaksTheChosenLanguage) {
    engine::gfx::testing::headlessWindow(270, 480);
    auto assets = DemoMenuAssets::create();
    // A locale name as found in the environment, with region and encoding, must still select
    // Chinese.
    assets->chooseLanguage("zh_CN.UTF-8", {});
    EXPECT_TRUE(assets->locale.isLocaleChinese());
    engine::Engine engine;
    DemoMenuController& menu = addDemoMenu(engine.world(), *assets);
    EXPECT_EQ(engine.world().find("Title")->getComponent<engine::ui::RichText>()->text(), "菜单");
    // Calls the handler directly with a zero-based index, so 2 gives the third level.
    menu.clicked(2);
    EXPECT_EQ(menu.lastClicked, "第3关");
    assets->chooseLanguage("fr", {}); // no French: English
    EXPECT_EQ(assets->locale.localize("MENU_TITLE"), "Menu");
    engine.shutdown();
}

// Last in the file: the runtime makes its own window and context.
TEST(DemoMenu, TheDemoSceneCarriesTheMenuForKeysPadAndMouse) {
    Options o;
    o.headless = true;
    Runtime runtime(o);
    auto assets = DemoAssets::create();
    auto menuAssets = DemoMenuAssets::create();
    DemoCounters counters;
    registerDemoScene(runtime, *assets, 1, counters, menuAssets.get());
    engine::Engine& engine = runtime.engine();
    engine.scenes().loadSceneAsync("Demo");
    // The scene loads asynchronously, so a few frames must pass before the menu can be found.
    engine.run(3);
    auto* menu = engine.world().findObjectOfType<DemoMenuController>();
    ASSERT_NE(menu, nullptr);
    auto tap = [&](const SDL_Event& down, const SDL_Event& up) {
        engine.pushEvent(down);
        engine.step();
        engine.pushEvent(up);
        engine.step();
    };
    tap(key(SDL_SCANCODE_DOWN, true), key(SDL_SCANCODE_DOWN, false));
    // S moves the selection like the down arrow: the first press selected button 1, this one
    // button 2.
    tap(key(SDL_SCANCODE_S, true), key(SDL_SCANCODE_S, false));
    tap(key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false));
    EXPECT_EQ(menu->lastClicked, "Level 2");
    SDL_Event padDown{}, padUp{};
    padDown.type = SDL_CONTROLLERBUTTONDOWN;
    padUp.type = SDL_CONTROLLERBUTTONUP;
    padDown.cbutton.button = padUp.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_DOWN;
    // Continues from the selection the keyboard left on button 2, so one step down and A give
    // "Level 3".
    tap(padDown, padUp);
    padDown.cbutton.button = padUp.cbutton.button = SDL_CONTROLLER_BUTTON_A;
    tap(padDown, padUp);
    EXPECT_EQ(menu->lastClicked, "Level 3");
    // The mouse, on the screen the window gives (540 x 960 by default).
    const auto c = engine::ui::rectOf(menu->buttons[0]->gameObject()).worldBounds().center();
    // The height is read from the platform instead of being fixed, since this window's size comes
    // from the default options.
    const glm::vec2 at{c.x, static_cast<float>(engine.platform().screenSize().y) - c.y};
    engine.pushEvent(mouse(SDL_MOUSEMOTION, at));
    tap(mouse(SDL_MOUSEBUTTONDOWN, at), mouse(SDL_MOUSEBUTTONUP, at));
    EXPECT_EQ(menu->lastClicked, "Level 1");
    // Three activations, by keyboard, pad and mouse, must count exactly three; a press handled
    // twice would show here even though lastClicked looked right.
    EXPECT_EQ(menu->clicks, 3);
    // The assets and counters are declared after the runtime and so are destroyed before it;
    // shutting down here happens while they are still alive.
    engine.shutdown();
}

} // namespace
} // namespace grove
