/*
 * Feeds synthetic SDL events to buttons in a WidgetScene and checks what the buttons, the event
 * system, the mixer and the screen manager make of them. A call to frame delivers its events and
 * runs a frame; the frames after it give the scale and colour tweens time to settle before
 * anything is compared. Much of the behaviour depends on which input device was used last, so
 * several tests send a key, mouse or finger event before the step they are about. Each case builds
 * its own scene, which keeps selection, hover and sound from leaking into the next.
 */
#include "WidgetScene.h"

#include "ui/ScrollView.h"

#include "engine/log/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace grove::test {
namespace {

using engine::ui::testing::finger;
using engine::ui::testing::key;
using engine::ui::testing::mouseButton;
using engine::ui::testing::mouseMove;
using engine::ui::SelectionState;

void expectScale(const TweenButton& b, float s) {
    const glm::vec3 v = b.transform().localScale();
    EXPECT_NEAR(v.x, s, 1e-4f);
    EXPECT_NEAR(v.y, s, 1e-4f);
    EXPECT_NEAR(v.z, s, 1e-4f);
}

void expectLabel(const TweenButton& b, glm::vec4 c) {
    const glm::vec4 got = b.textObject.get()->color();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], c[i], 1e-4f) << "channel " << i;
}

// Each state reached through real input settles on its scale (of an initial scale of 2) and its label colour.
TEST(TweenButton, EachStateSettlesOnItsScaleAndLabelColour) {
    const auto colors = WidgetScene::labelColors();
    const glm::vec2 on = screenOf({540, 960});
    struct Case {
        const char* name;
        std::function<void(WidgetScene&, TweenButton&)> reach;
        SelectionState state;
        float scale;
        glm::vec4 label;
    };
    // The scale of 2 is multiplied by 1.1 when highlighted or selected and by 0.9 when pressed,
    // giving 2.2 and 1.8; normal and disabled keep 2. A factor replaced by a fixed scale would
    // show up here, which it would not with an initial scale of 1.
    const Case cases[] = {
        {"normal", [](WidgetScene&, TweenButton&) {}, SelectionState::Normal, 2.0f, colors.normalColor},
        {"mouse over", [&](WidgetScene& s, TweenButton&) { s.ui.frame({mouseMove(on.x, on.y)}); },
         SelectionState::Highlighted, 2.2f, colors.highlightedColor},
        {"mouse held down",
         [&](WidgetScene& s, TweenButton&) { s.ui.frame({mouseMove(on.x, on.y), mouseButton(true, on.x, on.y)}); },
         SelectionState::Pressed, 1.8f, colors.pressedColor},
        {"keyboard selection",
         [](WidgetScene& s, TweenButton& b) {
             // The key press makes the keyboard the latest input before the selection is set from
             // code.
             s.ui.frame({key(SDL_SCANCODE_DOWN, true)});
             s.ui.events->setSelectedGameObject(&b.gameObject());
         },
         SelectionState::Selected, 2.2f, colors.selectedColor},
        {"not interactable", [](WidgetScene&, TweenButton& b) { b.setInteractable(false); }, SelectionState::Disabled,
         2.0f, colors.disabledColor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetScene scene;
        TweenButton& b = scene.button("play", {540, 960}, glm::vec3(2.0f));
        scene.ui.frame();
        c.reach(scene, b);
        scene.ui.frames(10); // past the 0.1 s fade
        EXPECT_EQ(b.currentSelectionState(), c.state);
        expectScale(b, c.scale);
        expectLabel(b, c.label);
        // This is the scale the state aims for, not the animated one, so it is compared exactly.
        // Doubling a float does not round, so 2 * 1.1f and 2.2f are the same number.
        EXPECT_EQ(b.currentStateScale, glm::vec3(c.scale));
    }
}

// Finger positions are fractions of the window, so 0.5, 0.5 lands on the button at 540, 960. The
// pressed scale is checked while the finger is down; after the release nothing may stay selected,
// unlike after a keyboard submit.
TEST(TweenButton, ATouchTapClicksOnceAndReturnsToNormalUnselected) {
    WidgetScene scene;
    TweenButton& b = scene.button("play", {540, 960});
    int clicks = 0;
    b.onClick.subscribe([&] { ++clicks; }).release();
    scene.ui.frame({finger(3, SDL_FINGERDOWN, 0.5f, 0.5f)});
    scene.ui.frames(10);
    expectScale(b, 0.9f);
    scene.ui.frame({finger(3, SDL_FINGERUP, 0.5f, 0.5f)});
    scene.ui.frames(10);
    EXPECT_EQ(scene.input->InputType(), engine::InputType::Touch);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(scene.clicksHeard(), 1);
    EXPECT_EQ(scene.ui.events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Normal);
    expectScale(b, 1.0f);
    expectLabel(b, WidgetScene::labelColors().normalColor);
}

// Return is pressed and released in separate frames and must count as one click. The button ends
// at 1.1, the selected scale, because the keyboard user still needs to see where the selection is.
TEST(TweenButton, AKeyboardSubmitKeepsTheSelection) {
    WidgetScene scene;
    TweenButton& b = scene.button("play", {540, 960});
    scene.ui.frame({key(SDL_SCANCODE_DOWN, true)});
    scene.ui.events->setSelectedGameObject(&b.gameObject());
    scene.ui.frame({key(SDL_SCANCODE_RETURN, true)});
    scene.ui.frame({key(SDL_SCANCODE_RETURN, false)});
    scene.ui.frames(15);
    EXPECT_EQ(scene.clicksHeard(), 1);
    EXPECT_EQ(scene.ui.events->currentSelectedGameObject(), &b.gameObject());
    expectScale(b, 1.1f);
}

// The sound comes before the click actions (a click that closes the screen would otherwise cut it off), and only
// for a button that can be clicked.
TEST(TweenButton, ClickSoundPerKindAndOnlyWhenInteractable) {
    struct Case {
        const char* name;
        TweenButtonSound sound;
        bool interactable;
        int heard;
    };
    const Case cases[] = {
        {"click", TweenButtonSound::Click, true, 1},
        {"fault has no sound", TweenButtonSound::Fault, true, 0},
        {"none", TweenButtonSound::None, true, 0},
        {"disabled click", TweenButtonSound::Click, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetScene scene;
        TweenButton& b = scene.button("play", {540, 960}, glm::vec3(1.5f));
        b.SetOnClickSound(c.sound);
        b.setInteractable(c.interactable);
        // Stays at -1 if the click handler never runs, which tells a click without sound (0) from
        // no click at all.
        int heardAtClick = -1;
        // The voices are counted inside the handler, so a 1 proves that the sound had already
        // started when the click actions ran.
        b.onClick.subscribe([&] { heardAtClick = scene.mixer->activeVoices(); }).release();
        const glm::vec2 on = screenOf({540, 960});
        scene.ui.frame({mouseMove(on.x, on.y), mouseButton(true, on.x, on.y)});
        scene.ui.frame({mouseButton(false, on.x, on.y)});
        scene.ui.frames(10);
        EXPECT_EQ(heardAtClick, c.interactable ? c.heard : -1);
        EXPECT_EQ(scene.clicksHeard(), c.heard);
        // Hovering and pressing a disabled button must leave it at its initial scale, neither 1.65
        // nor 1.35.
        if (!c.interactable)
            expectScale(b, 1.5f);
    }
}

TEST(TweenButton, ScaleTweenRunsOnUnscaledTimeAndIsNotRestartedTowardTheSameScale) {
    WidgetScene scene;
    TweenButton& b = scene.button("play", {540, 960});
    // Game time stands still from here on, so any movement of the scale must come from unscaled
    // time.
    scene.ui.engine.clock().setTimeScale(0.0f);
    b.StartScaleTween(glm::vec3(2.0f), false);
    scene.ui.frames(3);
    const float midway = b.transform().localScale().x;
    EXPECT_GT(midway, 1.2f);
    EXPECT_LT(midway, 1.8f);
    // Keeps a reference to this particular tween, so the checks below can tell whether it was left
    // running or replaced.
    const engine::TweenRef running = b.scaleTweener;
    // In float, 2 + 1e-6 is still a different number from 2, so this passes only if the targets
    // are compared with a tolerance.
    b.StartScaleTween(glm::vec3(2.0f + 1e-6f), false);
    EXPECT_TRUE(running.alive());
    // With true the scale is set at once and the running tween is ended. The ten frames further
    // down would reveal an old tween still pulling the scale toward 2.
    b.StartScaleTween(glm::vec3(3.0f), true);
    EXPECT_FALSE(running.alive());
    expectScale(b, 3.0f);
    EXPECT_EQ(b.currentStateScale, glm::vec3(3.0f));
    scene.ui.frames(10);
    expectScale(b, 3.0f);
}

// Opens the state transition to the test, which can then pass a value that no input produces.
class ProbeButton : public TweenButton {
public:
    void show(SelectionState s) { doStateTransition(s, true); }
};

TEST(TweenButton, AnUnknownStateIsLoggedAndShownAsNormal) {
    WidgetScene scene;
    std::vector<std::string> errors;
    engine::Log::setSink([&](engine::LogLevel level, std::string_view, std::string_view message) {
        if (level == engine::LogLevel::Error)
            errors.emplace_back(message);
    });
    auto& b = engine::ui::createUIObject(*scene.ui.canvas, "probe").addComponent<ProbeButton>();
    // Moves the scale away from 1 first; otherwise the fallback to normal could not be told from
    // doing nothing.
    b.show(SelectionState::Highlighted);
    b.show(static_cast<SelectionState>(7));
    // The sink refers to the local vector, so it is taken out before the assertion below, which
    // may leave the test early.
    engine::Log::setSink({});
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Unknown SelectionState: 7");
    expectScale(b, 1.0f);
}

TEST(TweenButton, HoverIsWrittenToTheScreenManager) {
    WidgetScene scene;
    TweenButton& a = scene.button("a", {300, 960});
    TweenButton& b = scene.button("b", {780, 960});
    const glm::vec2 onA = screenOf({300, 960}), onB = screenOf({780, 960}), off = screenOf({540, 300});
    scene.ui.frame({mouseMove(onA.x, onA.y)});
    EXPECT_EQ(scene.screens->HoveredObject(), &a.gameObject());
    scene.ui.frame({mouseMove(onB.x, onB.y)});
    // The pointer goes straight from one button to the other, so leaving the first must not wipe
    // out the hover of the second.
    EXPECT_EQ(scene.screens->HoveredObject(), &b.gameObject());
    scene.ui.frame({mouseMove(off.x, off.y)});
    EXPECT_EQ(scene.screens->HoveredObject(), nullptr);
}

// A button left Highlighted while its screen was not interactable drops the stale highlight when it becomes
// interactable again, unless the pointer is really over it.
TEST(TweenButton, BecomingInteractableDropsAHighlightThePointerLeft) {
    for (const bool stillHovered : {false, true}) {
        SCOPED_TRACE(stillHovered ? "still hovered" : "hover moved on");
        WidgetScene scene;
        engine::GameObject& panel = engine::ui::createUIObject(*scene.ui.canvas, "panel");
        engine::ui::rectOf(panel).stretch();
        auto& group = panel.addComponent<engine::ui::CanvasGroup>();
        TweenButton& b = scene.button("play", {540, 960});
        // Under the panel the button is subject to the panel's CanvasGroup, which can then block
        // it without touching the button's own interactable flag.
        b.transform().setParent(&panel.transform(), false);
        const glm::vec2 on = screenOf({540, 960});
        scene.ui.frame({mouseMove(on.x, on.y)});
        ASSERT_EQ(b.currentSelectionState(), SelectionState::Highlighted);
        group.setInteractable(false);
        // Clears the hover by hand, as if the pointer had gone elsewhere while the group was
        // blocked. No frame runs between the two group changes, so the button must decide within
        // the call itself, with the screen manager's hovered object as the only difference between
        // the two runs.
        if (!stillHovered)
            scene.screens->SetHoveredObject(nullptr);
        group.setInteractable(true);
        EXPECT_EQ(b.currentSelectionState(), stillHovered ? SelectionState::Highlighted : SelectionState::Normal);
    }
}

// A list of five 200-unit buttons (spacing 20, margins 10) in a 400-unit viewport: keys scroll the selection into
// the middle, a mouse selection does not scroll.
TEST(TweenButton, SelectionByKeysScrollsItsListToIt) {
    for (const bool keys : {true, false}) {
        SCOPED_TRACE(keys ? "keyboard" : "mouse");
        WidgetScene scene;
        engine::GameObject& area =
            engine::ui::testing::box(*scene.ui.canvas, "list", {0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {400, 200});
        engine::GameObject& content = engine::ui::createUIObject(area, "content");
        auto& row = content.addComponent<engine::ui::HorizontalLayoutGroup>();
        row.setPadding({10, 10, 0, 0});
        row.setSpacing(20);
        auto& scroll = area.addComponent<engine::ui::ScrollRect>();
        scroll.horizontal = true;
        scroll.vertical = false;
        scroll.setContent(&engine::ui::rectOf(content));
        auto& list = area.addComponent<ScrollView>();
        list.horizontalLayoutGroup = engine::handleOf(row);
        std::vector<TweenButton*> buttons;
        for (int i = 0; i < 5; ++i) {
            TweenButton& b = scene.button("item" + std::to_string(i), {0, 0});
            engine::ui::rectOf(b.gameObject()).setSizeDelta({200, 100});
            list.AddButton(b, true);
            buttons.push_back(&b);
        }
        engine::ui::rectOf(content).setSizeDelta({list.totalSize, 200});
        EXPECT_FLOAT_EQ(list.totalSize, 10 + 10 + 5 * 200 + 4 * 20);
        // This decides the outcome: the selection below is made by the same call in both runs, and
        // only the kind of the last input differs.
        scene.ui.frame(keys ? std::initializer_list<SDL_Event>{key(SDL_SCANCODE_RIGHT, true)}
                            : std::initializer_list<SDL_Event>{mouseMove(5, 5)});
        scene.ui.frame(keys ? std::initializer_list<SDL_Event>{key(SDL_SCANCODE_RIGHT, false)}
                            : std::initializer_list<SDL_Event>{});
        // Starts at the left end, so the mouse run must stay at 0 while the keyboard run has to
        // travel to about 0.814.
        scroll.setHorizontalNormalizedPosition(0.0f);
        scene.ui.events->setSelectedGameObject(&buttons[3]->gameObject());
        scene.ui.frames(40);
        // Button 3's centre: 10 + 3 * 220 + 100 = 770; (770 - 200) / (1100 - 400).
        EXPECT_NEAR(scroll.horizontalNormalizedPosition(), keys ? (770.0f - 200.0f) / 700.0f : 0.0f, 1e-3f);
    }
}

} // namespace
} // namespace grove::test
