/*
 * Exercises the screen manager: its stack of open screens, the queue that forms behind a popup,
 * and who has focus, input and the selected button. The fixture creates a canvas, one manager and
 * bare screens whose hooks are counted, then opens, closes and toggles them while stepping frames.
 * A request that is not animated runs to its end inside the call. An animated one needs at least a
 * frame, and what hangs on its end, such as refocusing or opening the next queued screen, waits
 * for that. Later tests cover the table that builds the screens and the manager's three-frame
 * start.
 */
#include "../scene/SceneTestSupport.h"

#include "scene/ContentResult.h"
#include "scene/EventsController.h"
#include "scene/InputController.h"
#include "scene/NavigationController.h"
#include "scene/ScreenChangeDetector.h"
#include "ui/Hud.h"
#include "ui/ScreenTable.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UIScreenTweened.h"
#include "ui/UiResources.h"

#include "support/SdlEvents.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove::test {
namespace {

using engine::InputType;
using engine::ui::CanvasGroup;

// Counts the calls it receives and passes creation and focus on to the base class, so the screen
// still behaves as a real one. PerformBack only counts, so a back action leaves the screen open.
class TestScreen : public UIScreenTweened {
public:
    int backs = 0;
    int created = 0;
    int focusGains = 0;
    void PerformBack() override { ++backs; }
    void OnGainedFocus() override {
        ++focusGains;
        UIScreenTweened::OnGainedFocus();
    }

protected:
    void OnCreated() override {
        ++created;
        UIScreenTweened::OnCreated();
    }
};

// Slow enough to be caught mid-way at 60 frames a second.
std::shared_ptr<const ScreenTweenAnimationInfo> timing() {
    // Panels start 0.1 s apart, so two panels take 0.1 + 0.5 = 0.6 s to enter and 0.1 + 0.4 = 0.5
    // s to leave, and a single one 0.5 s and 0.4 s. The waits in the tests are chosen from these
    // sums.
    auto info = std::make_shared<ScreenTweenAnimationInfo>();
    info->movementDistance = 100;
    info->hiddenAlpha = 0.2f;
    info->showDurationPerItem = 0.5f;
    info->showFadeDurationPerItem = 0.25f;
    info->hideDurationPerItem = 0.4f;
    info->hideFadeDurationPerItem = 0.2f;
    info->showDelayBetweenItems = 0.1f;
    info->hideDelayBetweenItems = 0.1f;
    return info;
}

class ScreenManagerTest : public SceneTest {
protected:
    ScreenManagerTest() {
        // The sink is global and holds this fixture's address, so the destructor has to remove it
        // before the error list is gone. Only errors are kept; lower levels are dropped.
        engine::Log::setSink([this](engine::LogLevel level, std::string_view, std::string_view message) {
            if (level == engine::LogLevel::Error)
                errors.emplace_back(message);
        });
        canvas = &engine::ui::createCanvas(world(), "Screens");
        manager = &world().createObject("UIScreenManager").addComponent<UIScreenManager>();
    }
    ~ScreenManagerTest() override { engine::Log::setSink({}); }

    // A closed screen with `panels` panels (each a canvas group on its own rectangle).
    TestScreen& screen(const std::string& name, int panels = 0, bool popup = false) {
        auto& o = engine::ui::createUIObject(*canvas, name);
        // Switched off before its components are added, so the screen starts closed and becomes
        // active only through the manager.
        o.setActive(false);
        o.addComponent<CanvasGroup>();
        o.addComponent<engine::ui::GraphicRaycaster>();
        std::vector<engine::ComponentHandle<CanvasGroup>> groups;
        for (int i = 0; i < panels; ++i) {
            auto& p = engine::ui::createUIObject(o, name + " panel " + std::to_string(i));
            groups.push_back(engine::handleOf(p.addComponent<CanvasGroup>()));
        }
        auto& s = o.addComponent<TestScreen>();
        s.isPopup = popup;
        s.canvasGroupsToTween = groups;
        s.tweenAnimationInfo = timing();
        return s;
    }
    // A plain rectangle without any button behaviour, which is enough for an object that is only
    // selected.
    engine::GameObject& button(TestScreen& owner, const std::string& name) {
        return engine::ui::createUIObject(owner.gameObject(), name);
    }
    engine::ui::EventSystem& eventSystem() {
        return world().createObject("EventSystem").addComponent<engine::ui::EventSystem>();
    }
    InputController& inputKind(InputType type) {
        auto& c = world().createObject("Input").addComponent<InputController>();
        c.SetInputType(type);
        return c;
    }
    // Names from the bottom of the stack to the top. A handle whose screen is gone shows up as "?"
    // and makes the comparison fail instead of crashing.
    std::vector<std::string> stack() const {
        std::vector<std::string> names;
        for (const auto& h : manager->openScreens)
            names.push_back(h.get() ? h.get()->debugName() : "?");
        return names;
    }
    // One waiting request is spread over three queues: the screen, its data and whether to
    // animate. They must stay the same length, or a screen would open with another's data.
    std::size_t queued() const {
        EXPECT_EQ(manager->screensQueue.size(), manager->screensDataQueue.size());
        EXPECT_EQ(manager->screensQueue.size(), manager->screensIsAnimatedQueue.size());
        return manager->screensQueue.size();
    }
    // Frames of 1/60 s: the screens run on unscaled time, which goes on while the game's time scale is 0.
    void run(double seconds) { step(static_cast<int>(seconds * 60.0 + 0.5)); }
    static bool active(const engine::Component& c) { return c.gameObject().activeInHierarchy(); }

    engine::GameObject* canvas = nullptr;
    UIScreenManager* manager = nullptr;
    std::vector<std::string> errors;
};

using Names = std::vector<std::string>;

TEST_F(ScreenManagerTest, APopupOnTopQueuesOpensUntilItsExitEndsAndTheScreenBelowStaysUnfocused) {
    auto& a = screen("A");
    auto& popup = screen("Popup", 1, true);
    auto& b = screen("B");
    // A and the popup are opened without animation, so both have settled before B is asked for.
    manager->OpenScreen(&a, {}, false);
    manager->OpenScreen(&popup, {}, false);
    manager->OpenScreen(&b, std::string("for b"), false);
    EXPECT_EQ(stack(), (Names{"A", "Popup"}));
    EXPECT_EQ(queued(), 1u);

    manager->CloseScreen(&popup, true);
    step(3);
    EXPECT_FALSE(manager->IsScreenOpen(&b)) << "opens only when the popup's exit has ended";
    // Taken after the close has begun, so any focus A gained while the popup was leaving or B was
    // opening would show as a difference.
    const int aFocus = a.focusGains;
    // Covers the 0.4 s exit of the popup's single panel.
    run(0.5);
    EXPECT_FALSE(active(popup));
    EXPECT_EQ(stack(), (Names{"A", "B"}));
    EXPECT_EQ(queued(), 0u);
    // The data given with the request has to wait in the queue together with its screen.
    EXPECT_EQ(std::any_cast<std::string>(b.data), "for b");
    EXPECT_TRUE(b.isInFocus);
    EXPECT_FALSE(a.isInFocus);
    EXPECT_FALSE(a.IsInteractable());
    // A is on top for a moment between the popup's leaving and B's opening, but must not be given
    // focus in that gap.
    EXPECT_EQ(a.focusGains, aFocus);
}

TEST_F(ScreenManagerTest, AToggleGoesAheadOfRequestsWaitingBehindAPopup) {
    auto& popup = screen("Popup", 0, true);
    auto& b = screen("B");
    auto& c = screen("C");
    manager->OpenScreen(&popup, {}, false);
    manager->OpenScreen(&b, {}, false);
    // Records the order in which screens begin to open, which the final stack alone would not tell
    // apart from other histories.
    Names started;
    auto s = UIScreenManagerBase::OnOpenScreenAnimationStarted.subscribe(
        [&](UIScreenBase* screen) { started.push_back(screen->debugName()); });

    manager->ToggleScreen(&popup, &c, {}, false);
    // Both non-animated: the whole chain runs inside the call.
    EXPECT_EQ(started, (Names{"C", "B"}));
    // C is not a popup, so it does not hold up B, and the waiting request is served as soon as C
    // has opened.
    EXPECT_EQ(stack(), (Names{"C", "B"}));
    EXPECT_TRUE(b.isInFocus);
    EXPECT_FALSE(c.isInFocus) << "the screen opened above it within the call has the focus";
    EXPECT_EQ(queued(), 0u);
}

TEST_F(ScreenManagerTest, TwoOpensInOneFrameLeaveTheSecondOnTopAndTheFirstInteractableWithoutSelection) {
    auto& events = eventSystem();
    // With a keyboard the focused screen selects a button, so a wrong choice between A and B would
    // be visible.
    inputKind(InputType::Keyboard);
    step();
    auto& a = screen("A");
    auto& b = screen("B");
    a.defaultSelectablePair.portraitObject = button(a, "A button").handle();
    b.defaultSelectablePair.portraitObject = button(b, "B button").handle();

    manager->OpenScreen(&a, {});
    manager->OpenScreen(&b, {});
    EXPECT_EQ(stack(), (Names{"A", "B"}));
    // A loses focus to B before its own enter has ended, and must not take it back when that end
    // arrives.
    EXPECT_FALSE(a.isInFocus);
    EXPECT_FALSE(a.IsInteractable());
    // Neither screen has panels, so both enter animations end in this one frame.
    step();
    EXPECT_TRUE(a.IsInteractable()) << "its own enter animation ended";
    EXPECT_TRUE(b.IsInteractable());
    // Both screens have a default button, but only the one with focus may select its own.
    EXPECT_EQ(events.currentSelectedGameObject(), b.defaultSelectablePair.PortraitObject());
    EXPECT_FALSE(a.isInFocus);
}

TEST_F(ScreenManagerTest, ClosingAMiddleScreenTakesItOutAndRefocusesTheTopWhenItsExitEnds) {
    auto& a = screen("A");
    auto& b = screen("B", 1);
    auto& c = screen("C");
    for (auto* s : {&a, &b, &c})
        manager->OpenScreen(s, {}, false);
    const int focus = c.focusGains;

    manager->CloseScreen(&b, true);
    // The closing screen leaves the stack at once, while its object stays active until the exit
    // animation is over.
    EXPECT_EQ(stack(), (Names{"A", "C"}));
    EXPECT_TRUE(active(b)) << "still animating out";
    EXPECT_EQ(c.focusGains, focus);
    run(0.5);
    EXPECT_FALSE(active(b));
    // C was on top all along, yet it is told of its focus once more when B's exit ends, and
    // exactly once.
    EXPECT_EQ(c.focusGains, focus + 1);
    EXPECT_TRUE(c.IsInteractable());
    EXPECT_FALSE(a.isInFocus);
}

TEST_F(ScreenManagerTest, NonAnimatedEnterAndExitCompleteWithinTheCallIncludingTheNextQueuedScreen) {
    // Both screens have two panels, which would take more than half a second if the request to
    // skip the animation were lost on the way.
    auto& popup = screen("Popup", 2, true);
    auto& next = screen("Next", 2);
    int ended = 0;
    auto s = UIScreenManagerBase::OnOpenScreenAnimationEnded.subscribe([&](UIScreenBase*) { ++ended; });

    manager->OpenScreen(&popup, {}, false);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(popup.IsInteractable());
    manager->OpenScreen(&next, {}, false);
    EXPECT_EQ(queued(), 1u);

    // This one call closes the popup, takes the next request from the queue and opens it to its
    // end. No frame is stepped anywhere in the test.
    manager->CloseScreen(&popup, false);
    EXPECT_FALSE(active(popup));
    EXPECT_EQ(stack(), (Names{"Next"}));
    EXPECT_EQ(ended, 2);
    EXPECT_TRUE(next.IsInteractable());
    EXPECT_TRUE(next.isInFocus);
}

TEST_F(ScreenManagerTest, AnAnimatedScreenWithoutPanelsOrBackdropEndsOnTheNextFrame) {
    auto& a = screen("A");
    manager->OpenScreen(&a, {});
    // Even with nothing to animate the end does not come inside the call: an animated open leaves
    // the screen without input for at least one frame.
    EXPECT_FALSE(a.IsInteractable());
    step();
    EXPECT_TRUE(a.IsInteractable());
    manager->CloseScreen(&a);
    EXPECT_TRUE(active(a));
    step();
    EXPECT_FALSE(active(a));
}

TEST_F(ScreenManagerTest, PanelsFadeAndSlideInOneAfterAnotherOnUnscaledTimeAndLeaveDownwards) {
    auto& a = screen("A", 2);
    auto& backdropObject = engine::ui::createUIObject(a.gameObject(), "Backdrop");
    auto& backdrop = backdropObject.addComponent<engine::ui::Image>();
    // The alpha set before opening is the one the fade must return to. The backdrop starts from 0
    // on opening and ends at 0.6, not at 1.
    backdrop.setAlpha(0.6f);
    a.backgroundImageToFade = engine::handleOf(backdrop);
    auto* first = a.canvasGroupsToTween[0].get();
    auto* second = a.canvasGroupsToTween[1].get();
    const auto y = [](CanvasGroup* g) { return engine::ui::rectOf(g->gameObject()).anchoredPosition().y; };
    // Game time stands still for the whole test, so any movement must come from unscaled time.
    world().clock().setTimeScale(0.0f);

    manager->OpenScreen(&a, {});
    // The start values are applied within the call: faded to the hidden alpha and 100 units above
    // their place. Otherwise the panels would flash in their final position for a frame.
    EXPECT_FLOAT_EQ(first->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(y(second), 100.0f);
    EXPECT_FLOAT_EQ(backdrop.alpha(), 0.0f);
    run(0.1);
    EXPECT_GT(first->alpha(), 0.2f);
    EXPECT_LT(y(first), 100.0f);
    // After 0.1 s the second panel is just at its start. The tolerance allows for it having begun
    // a frame earlier.
    EXPECT_NEAR(second->alpha(), 0.2f, 0.02f) << "the second panel starts one delay later";
    // Brings the total to 0.25 s, half of the first panel's 0.5 s slide.
    run(0.15);
    // Half way through its slide an out-bounce has come further than a linear move would.
    EXPECT_LT(y(first), 50.0f);
    EXPECT_FALSE(a.IsInteractable());
    // 0.65 s in total, just past the 0.6 s that two panels need.
    run(0.4);
    EXPECT_TRUE(a.IsInteractable()) << "ends after the last panel's slide";
    EXPECT_FLOAT_EQ(first->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(y(second), 0.0f);
    EXPECT_FLOAT_EQ(backdrop.alpha(), 0.6f);

    manager->CloseScreen(&a);
    run(0.2);
    // An in-sine exit starts slowly: less than half way down at half its duration.
    EXPECT_GT(y(first), -50.0f);
    // Half-way through its 0.4 s an in-sine move has covered 1 - cos 45°, about 0.29 of the way,
    // which puts the panel near -29.
    EXPECT_LT(y(first), 0.0f);
    run(0.35);
    EXPECT_FALSE(active(a));
    // The exit leaves panels 100 below their place and faded, so the next open has to reset them
    // and cannot rely on where they were.
    EXPECT_FLOAT_EQ(y(second), -100.0f);
    EXPECT_FLOAT_EQ(second->alpha(), 0.2f);
    EXPECT_FLOAT_EQ(backdrop.alpha(), 0.0f);

    // Reopened without animation, it shows its panels in place at once.
    manager->OpenScreen(&a, {}, false);
    // Checked straight after the call, with no frame to bring the panels back from their exit
    // values.
    EXPECT_FLOAT_EQ(second->alpha(), 1.0f);
    EXPECT_FLOAT_EQ(y(second), 0.0f);
    EXPECT_FLOAT_EQ(backdrop.alpha(), 0.6f);
}

TEST_F(ScreenManagerTest, ClosingWhileEnteringNeverCompletesTheEnterAfterwards) {
    auto& a = screen("A", 1);
    int ended = 0;
    auto s = UIScreenManagerBase::OnOpenScreenAnimationEnded.subscribe([&](UIScreenBase*) { ++ended; });
    manager->OpenScreen(&a, {});
    // Five frames are about 0.08 s, well inside the 0.5 s enter.
    step(5);
    manager->CloseScreen(&a);
    // Outlasts both the 0.4 s exit and what was left of the enter, so an end of the enter that was
    // still scheduled would be counted.
    run(1.0);
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(active(a));
    EXPECT_FALSE(a.IsInteractable());
}

TEST_F(ScreenManagerTest, SwitchingToKeysOrControllerSelectsTheRememberedOrDefaultButtonAndPointersClearIt) {
    auto& events = eventSystem();
    // Starts with touch, so opening a screen selects nothing and the selection seen later comes
    // from the change of device.
    auto& input = inputKind(InputType::Touch);
    step();
    struct Case {
        const char* what;
        bool remembered, alwaysDefault;
        InputType device;
        const char* selected;
    };
    const Case cases[] = {
        {"remembered button, controller", true, false, InputType::Controller, "Remembered"},
        {"remembered button wins even over always-default", true, true, InputType::Keyboard, "Remembered"},
        {"nothing remembered", false, false, InputType::Controller, "Default"},
    };
    for (const auto& c : cases) {
        auto& a = screen(c.what);
        a.alwaysFocusDefaultSelectable = c.alwaysDefault;
        a.defaultSelectablePair.portraitObject = button(a, "Default").handle();
        auto& remembered = button(a, "Remembered");
        manager->OpenScreen(&a, {}, false);
        if (c.remembered)
            a.previousSelectable = remembered.handle();
        // The case proves something only if nothing was selected before the switch.
        ASSERT_EQ(events.currentSelectedGameObject(), nullptr) << c.what;
        EXPECT_TRUE(a.graphicRaycaster.get()->enabled()) << c.what;

        // The new device is stored before the event is raised, so a handler that asks the
        // controller for the current type finds the new one.
        input.SetInputType(c.device);
        InputController::OnInputTypeChanged.raise(InputType::Touch, c.device);
        ASSERT_NE(events.currentSelectedGameObject(), nullptr) << c.what;
        EXPECT_EQ(events.currentSelectedGameObject()->name(), c.selected) << c.what;
        // With keys or a controller the screen stops taking pointer hits; the switch to the mouse
        // below turns that on again.
        EXPECT_FALSE(a.graphicRaycaster.get()->enabled()) << c.what;

        input.SetInputType(InputType::Mouse);
        InputController::OnInputTypeChanged.raise(c.device, InputType::Mouse);
        EXPECT_EQ(events.currentSelectedGameObject(), nullptr) << c.what;
        EXPECT_TRUE(a.graphicRaycaster.get()->enabled()) << c.what;
        // Closed so that the next case begins with no other screen open.
        manager->CloseScreen(&a, false);
    }
}

TEST_F(ScreenManagerTest, ASelectionWrittenOrFocusedUnderPointersIsRememberedByTheTopScreenForKeys) {
    auto& events = eventSystem();
    inputKind(InputType::Mouse);
    step();
    auto& first = screen("First");
    // No screen is open to remember the button, so the request must pass without effect.
    manager->SetSelectedObject(&button(first, "Ignored"));
    EXPECT_FALSE(first.previousSelectable.get()) << "no screen open";

    manager->OpenScreen(&first, {}, false);
    auto& top = screen("Top");
    manager->OpenScreen(&top, {}, false);
    auto& play = button(top, "Play");
    manager->SetSelectedObject(&play);
    // Under a pointer the button is not selected, only remembered by the top screen for a later
    // change to keys.
    EXPECT_EQ(events.currentSelectedGameObject(), nullptr);
    EXPECT_EQ(top.previousSelectable.get(), &play);

    auto& quit = button(top, "Quit");
    // Raised by hand with the old and the new object, as if the focus had moved from Play to Quit.
    NavigationController::OnSelectedObjectChanged.raise(play.handle(), quit.handle());
    EXPECT_EQ(top.previousSelectable.get(), &quit);
    NavigationController::OnSelectedObjectChanged.raise(quit.handle(), {});
    EXPECT_EQ(top.previousSelectable.get(), &quit) << "losing the focus keeps the remembered button";
    // Only the screen on top remembers; the one below must not pick up its buttons.
    EXPECT_FALSE(first.previousSelectable.get());
}

TEST_F(ScreenManagerTest, TurningTheDeviceSwapsVariantsAndMovesTheSelectionToTheNewOrientation) {
    engine().platform().setScreenSize(1080, 1920);
    world().createObject("Aspect").addComponent<ScreenAspectChangeDetector>();
    auto& events = eventSystem();
    inputKind(InputType::Controller);
    step();
    auto& a = screen("A");
    // The pairs have different roles: one is only shown or hidden with the orientation, while the
    // other two hold buttons that replace each other when the device turns.
    const UIOrientationPair art{button(a, "Portrait art").handle(), button(a, "Landscape art").handle()};
    const UIOrientationPair play{button(a, "Portrait play").handle(), button(a, "Landscape play").handle()};
    const UIOrientationPair back{button(a, "Portrait back").handle(), button(a, "Landscape back").handle()};
    a.toggledByOrientationPairs = {art};
    a.selectablePairs = {play, back};
    a.defaultSelectablePair = play;
    a.previousSelectable = back.portraitObject;
    // Makes opening choose the default button even though another is remembered. On a change of
    // device the remembered one wins instead, as the test of switching devices shows.
    a.alwaysFocusDefaultSelectable = true;
    manager->OpenScreen(&a, {}, false);
    EXPECT_TRUE(art.PortraitObject()->activeSelf());
    EXPECT_FALSE(art.LandscapeObject()->activeSelf());
    EXPECT_EQ(events.currentSelectedGameObject(), play.PortraitObject());

    // The sides are swapped, which turns portrait into landscape. The change is noticed during the
    // next step.
    engine().platform().setScreenSize(1920, 1080);
    step();
    EXPECT_FALSE(art.PortraitObject()->activeSelf());
    EXPECT_TRUE(art.LandscapeObject()->activeSelf());
    EXPECT_EQ(events.currentSelectedGameObject(), play.LandscapeObject());
    // The remembered button is carried over through its own pair as well, or a later selection
    // would go to an object of the hidden orientation.
    EXPECT_EQ(a.previousSelectable.get(), back.LandscapeObject());
}

TEST_F(ScreenManagerTest, TheBackActionReachesOnlyASettledTopScreenWhileTheCoreAllowsIt) {
    struct Case {
        const char* what;
        bool allowed, animating;
        int backs;
    };
    const Case cases[] = {
        {"allowed, settled", true, false, 1},
        {"not allowed", false, false, 0},
        {"still animating in", true, true, 0},
    };
    bool allowed = false;
    // The lambda reads a local variable, so a single link serves all rows and each row only
    // changes the flag.
    world().services().get<CoreLink>().isBackActionEnabled = [&] { return allowed; };
    for (const auto& c : cases) {
        auto& below = screen(std::string(c.what) + " below");
        // The one panel makes an animated enter last 0.5 s, far longer than the two frames in
        // which the key is pressed and released.
        auto& top = screen(c.what, 1);
        manager->OpenScreen(&below, {}, false);
        manager->OpenScreen(&top, {}, c.animating);
        allowed = c.allowed;
        engine().pushEvent(key(SDL_SCANCODE_ESCAPE, true));
        step();
        // The release gets a frame of its own, so that the next row's press counts as a new one.
        engine().pushEvent(key(SDL_SCANCODE_ESCAPE, false));
        step();
        EXPECT_EQ(top.backs, c.backs) << c.what;
        EXPECT_EQ(below.backs, 0) << c.what;
        manager->CloseScreen(&top, false);
        manager->CloseScreen(&below, false);
    }
}

TEST_F(ScreenManagerTest, OpeningAnOpenScreenOrClosingAClosedOneLogsItsNameAndChangesNothing) {
    auto& a = screen("Landing");
    auto& b = screen("Settings");
    manager->OpenScreen(&a, {}, false);
    manager->OpenScreen(&a, {}, false);
    manager->CloseScreen(&b, false);
    // The list is compared as a whole, so one message per wrong request and no others.
    EXPECT_EQ(errors, (Names{"Screen Landing is already open", "Screen Settings is not open"}));
    EXPECT_EQ(stack(), (Names{"Landing"}));
    EXPECT_TRUE(a.isInFocus);
    EXPECT_TRUE(a.IsInteractable());

    // A toggle from a closed screen leaves the new one first in the queue until the next animation ends.
    manager->ToggleScreen(&b, &b, {}, false);
    // The closing half of the toggle failed, but the screen to be opened had already been queued.
    EXPECT_EQ(errors.back(), "Screen Settings is not open");
    EXPECT_EQ(queued(), 1u);
    auto& c = screen("C");
    // C's enter ends inside this call and serves the queue, so Settings opens after it and lands
    // on top.
    manager->OpenScreen(&c, {}, false);
    EXPECT_EQ(stack(), (Names{"Landing", "C", "Settings"}));
}

TEST_F(ScreenManagerTest, EmptyRegistrySlotsMakeEveryRequestDoNothing) {
    auto& a = screen("A");
    manager->OpenScreen(&a, {}, false);
    // An empty slot yields a null screen, which the manager has to accept without a word, since
    // callers pass registry entries on unchecked.
    manager->OpenScreen(manager->Screens().PauseScreen(), {}, false);
    manager->CloseScreen(manager->Screens().SettingsScreen(), false);
    // The target is missing, so the toggle must not close A either, or no screen would be left.
    manager->ToggleScreen(&a, manager->Screens().ReviewScreen(), {}, false);
    manager->OpenCharacterScreen(&a, {});
    step(2);
    EXPECT_EQ(stack(), (Names{"A"}));
    EXPECT_EQ(queued(), 0u);
    EXPECT_TRUE(errors.empty());
}

// Rows of a screen table that go wrong in each way a builder can: the rest are built, the broken slots stay empty
// and harmless, and the scene's start goes on.
UIScreenTweened* buildPause(ScreenContext& c) {
    // A minimal closed screen on the context's canvas. It is a TestScreen, which lets the test
    // count its creation later.
    auto& o = engine::ui::createUIObject(*c.canvas, "Pause");
    o.setActive(false);
    o.addComponent<CanvasGroup>();
    return &o.addComponent<TestScreen>();
}
// Returning null means there is no such screen: the slot stays empty and nothing is reported.
UIScreenTweened* buildNothing(ScreenContext&) {
    return nullptr;
}
// An exception from a builder must stop at its own row and end up in the report under the name of
// the slot.
UIScreenTweened* buildThrowing(ScreenContext&) {
    throw std::runtime_error("settings.json: title: missing");
}

TEST_F(ScreenManagerTest, AScreenTableFillsItsSlotsAndLeavesTheBrokenOnesEmpty) {
    UiResources resources;
    const Hud hud;
    LoadReport report;
    ScreenContext context{world(), resources, canvas, hud, report};
    const ScreenRow rows[] = {
        {ScreenSlot::Characters, buildPause},
        {ScreenSlot::GameOver, buildNothing},
        {ScreenSlot::Settings, buildThrowing},
        // The gameplay slot takes only the gameplay screen's class.
        {ScreenSlot::Gameplay, buildPause},
    };
    buildScreens(rows, context, *manager);
    ASSERT_NE(manager->Screens().CharactersScreen(), nullptr);
    EXPECT_EQ(manager->Screens().at(ScreenSlot::Characters), manager->Screens().CharactersScreen());
    for (const auto slot : {ScreenSlot::GameOver, ScreenSlot::Settings, ScreenSlot::Gameplay, ScreenSlot::Landing})
        EXPECT_EQ(manager->Screens().at(slot), nullptr) << toString(slot);
    EXPECT_EQ(manager->defaultScreen.get(), nullptr);
    // Two problems for three broken rows: the throwing builder and the wrong class are reported,
    // the builder that returned null is not.
    ASSERT_EQ(report.problems().size(), 2u);
    EXPECT_EQ(report.problems()[0].error.text(), "settingsScreen: settings.json: title: missing");
    EXPECT_EQ(report.problems()[1].error.file, "gameplayScreen");

    // The start readies the built screen and opens nothing; requests for the empty slots do nothing.
    step(3);
    // Creation ran although the screen has not been opened: the manager readies built screens at
    // its start.
    EXPECT_EQ(dynamic_cast<TestScreen*>(manager->Screens().CharactersScreen())->created, 1);
    EXPECT_TRUE(stack().empty());
    manager->OpenScreen(manager->Screens().SettingsScreen(), {}, false);
    manager->OpenScreen(manager->Screens().CharactersScreen(), {}, false);
    EXPECT_EQ(stack(), (Names{"Pause"}));
    EXPECT_TRUE(errors.empty());
}

// The play scene's rows come in registry order, with no default screen (the scene transitioner opens the landing
// screen). The gameplay screen is the HUD's: without a HUD its slot alone stays empty.
TEST_F(ScreenManagerTest, ThePlaySceneTableBuildsItsScreensAndOpensNoneByItself) {
    std::vector<ScreenSlot> slots;
    for (const auto& row : screenTable())
        slots.push_back(row.slot);
    for (const auto slot : {ScreenSlot::Landing, ScreenSlot::Gameplay, ScreenSlot::Pause, ScreenSlot::Review})
        EXPECT_NE(std::find(slots.begin(), slots.end(), slot), slots.end()) << toString(slot);
    // The slots compare by their order in the enum, so a row put in the wrong place in the table
    // fails here.
    EXPECT_TRUE(std::is_sorted(slots.begin(), slots.end()));
    UiResources resources;
    LoadReport report;
    const Hud none;
    ScreenContext without{world(), resources, canvas, none, report};
    buildScreens(screenTable(), without, *manager);
    EXPECT_EQ(manager->Screens().GameplayScreen(), nullptr);
    EXPECT_NE(manager->Screens().LandingScreen(), nullptr);
    EXPECT_NE(manager->Screens().PauseScreen(), nullptr);
    EXPECT_NE(manager->Screens().ReviewScreen(), nullptr);
    EXPECT_EQ(manager->defaultScreen.get(), nullptr);
    // A missing HUD is not a content problem, so the empty gameplay slot must leave no entry in
    // the report.
    EXPECT_TRUE(report.empty());

    Hud hud = buildHud(world(), HudConfig{}, resources, {nullptr, false, false});
    ScreenContext with{world(), resources, canvas, hud, report};
    // The same table is built a second time into the same manager, now with a HUD, and the
    // gameplay slot takes the HUD's screen instead of making a new one.
    buildScreens(screenTable(), with, *manager);
    EXPECT_EQ(manager->Screens().GameplayScreen(), hud.gameplayScreen.get());
    EXPECT_EQ(manager->defaultScreen.get(), nullptr);
}

TEST_F(ScreenManagerTest, TheCharacterScreenIsTheGameEndedScreenForTheSixthCharacter) {
    struct Case {
        Character unseen;
        const char* opened;
    };
    for (const Case c : {Case{Character::Character6, "Game ended"}, Case{Character::Character2, "Characters"},
                         Case{Character::None, "Characters"}}) {
        // Replaced in each round, so that the manager is given this case's character as the unseen
        // one.
        world().services().get<CoreLink>().hasUnseenCharacter = [&] { return c.unseen; };
        auto& landing = screen("Landing");
        auto& characters = screen("Characters");
        auto& ended = screen("Game ended");
        // The registry's handles are typed for the base class, hence the cast.
        manager->screens.charactersScreen = engine::handleOf(static_cast<UIScreenTweened&>(characters));
        manager->screens.gameEndedScreen = engine::handleOf(static_cast<UIScreenTweened&>(ended));
        manager->OpenScreen(&landing, {}, false);
        // The landing screen closes with an animation before the chosen screen opens. Neither has
        // panels, so three frames are enough for both.
        manager->OpenCharacterScreen(&landing, 7);
        step(3);
        EXPECT_EQ(stack(), (Names{c.opened}));
        auto* top = manager->GetScreenOnTop();
        ASSERT_NE(top, nullptr);
        // The 7 is passed through whichever screen is chosen.
        EXPECT_EQ(std::any_cast<int>(top->data), 7);
        manager->CloseScreen(top, false);
    }
}

TEST_F(ScreenManagerTest, StartReadiesEveryScreenThenOpensTheDefaultAndConfirmsInTheThirdFrame) {
    auto& landing = screen("Landing");
    auto& pause = screen("Pause");
    // The slots here have nothing to do with the screens' names. The default is found through
    // defaultScreen alone.
    manager->screens.gameOverScreen = engine::handleOf(static_cast<UIScreenTweened&>(landing));
    manager->screens.charactersScreen = engine::handleOf(static_cast<UIScreenTweened&>(pause));
    manager->defaultScreen = manager->screens.gameOverScreen;
    int confirmed = 0;
    // Records what was true at the moment of the event, since listeners count on the default
    // screen being open by then.
    bool defaultOpenAtConfirmation = false;
    auto s = EventsController::OnScreenManagerInitialConfig.subscribe([&] {
        ++confirmed;
        defaultOpenAtConfirmation = manager->IsScreenOpen(&landing);
    });

    // First frame: registered screens are switched on so that their creation hook runs. The second
    // switches them all off again, and the third opens the default and then confirms.
    step();
    EXPECT_TRUE(active(landing));
    EXPECT_TRUE(active(pause));
    EXPECT_EQ(landing.created, 1);
    EXPECT_EQ(pause.created, 1);
    step();
    EXPECT_FALSE(active(landing));
    EXPECT_FALSE(active(pause));
    EXPECT_EQ(confirmed, 0);
    EXPECT_TRUE(stack().empty());
    step();
    EXPECT_EQ(stack(), (Names{"Landing"}));
    EXPECT_EQ(confirmed, 1);
    EXPECT_TRUE(defaultOpenAtConfirmation);
    EXPECT_FALSE(active(pause));
    // Further frames must repeat neither the creation nor the confirmation.
    step(10);
    EXPECT_EQ(confirmed, 1);
    EXPECT_EQ(landing.created, 1);
}

TEST_F(ScreenManagerTest, ASecondManagerDestroysItselfAndTheFirstStays) {
    auto& second = world().createObject("Second manager").addComponent<UIScreenManager>();
    // The second manager marks itself for destruction while it is being added, so it is not left
    // to work for a frame beside the first.
    EXPECT_TRUE(second.gameObject().isDestroying());
    EXPECT_EQ(UIScreenManager::Instance(), manager);
    // Lets the destruction go through: the second manager's end must not clear the instance that
    // belongs to the first.
    step();
    EXPECT_EQ(UIScreenManagerBase::Instance(), manager);
}

} // namespace
} // namespace grove::test
