/*
 * Feeds SDL events to a small UI frame by frame and checks how buttons, canvas groups and
 * raycasters respond. A test places buttons on a canvas, turns canvas positions into screen
 * positions with screenOf, sends events through ui.frame and then reads the button's clicks, the
 * states it went through or the selected object. Others ask the event system directly with
 * raycastAll, pressTargetAt or sendSubmit. Groups and raycasters are switched between such calls,
 * and the next answer has to follow the change.
 */
#include "UiEngine.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

namespace engine::ui {
namespace {

using namespace testing;
using States = std::vector<std::string>;

TEST(Button, MouseHoverPressReleaseClicksOnceAndKeepsSelection) {
    UiEngine ui;
    auto& b = ui.button("play", {540, 960});
    const glm::vec2 on = screenOf({540, 960}), off = screenOf({100, 100});
    ui.frame({mouseMove(on.x, on.y)});
    ui.frame({mouseButton(true, on.x, on.y)});
    // Selection comes with the press and does not wait for the release.
    EXPECT_EQ(ui.events->currentSelectedGameObject(), &b.gameObject());
    ui.frame({mouseButton(false, on.x, on.y)});
    ui.frame({mouseMove(off.x, off.y)});
    // The release leads to Selected, not Highlighted, although the mouse is still over the button:
    // selection outranks hovering. Moving off then adds no entry, because the button stays
    // selected.
    EXPECT_EQ(b.states, (States{"Highlighted", "Pressed", "Selected"}));
    EXPECT_EQ(b.clicks, 1);
}

TEST(Button, ReleasingOutsideTheButtonDoesNotClick) {
    UiEngine ui;
    auto& b = ui.button("play", {540, 960});
    const glm::vec2 on = screenOf({540, 960}), off = screenOf({540, 1200});
    ui.frame({mouseMove(on.x, on.y), mouseButton(true, on.x, on.y)});
    // Events of one frame are handled in order, so the mouse has left the button by the time it is
    // released.
    ui.frame({mouseMove(off.x, off.y), mouseButton(false, off.x, off.y)});
    EXPECT_EQ(b.clicks, 0);
    // The press has already selected the button, and losing the click does not undo that.
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Selected);
}

TEST(Button, TouchTapEntersPressesAndClicks) {
    UiEngine ui;
    auto& b = ui.button("play", {540, 960});
    // SDL gives finger positions as shares of the window, so 0.5, 0.5 is its middle, where the
    // button lies. The one event has to enter the button and press it, which is why Highlighted
    // comes before Pressed in the list below.
    ui.frame({finger(7, SDL_FINGERDOWN, 0.5f, 0.5f)});
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Pressed);
    ui.frame({finger(7, SDL_FINGERUP, 0.5f, 0.5f)});
    EXPECT_EQ(b.states, (States{"Highlighted", "Pressed", "Selected"}));
    EXPECT_EQ(b.clicks, 1);
    // A lifted finger hovers over nothing, unlike a released mouse, so the button must not go on
    // counting as pointed at.
    EXPECT_FALSE(b.isPointerInside());
    // A tap and lift within one frame is a click too.
    ui.frame({finger(8, SDL_FINGERDOWN, 0.5f, 0.5f), finger(8, SDL_FINGERUP, 0.5f, 0.5f)});
    EXPECT_EQ(b.clicks, 2);
}

TEST(Button, KeyboardAndControllerSubmitShowPressedThenReturn) {
    struct Case {
        const char* name;
        SDL_Event down, up;
    };
    const Case cases[] = {
        {"return key", key(SDL_SCANCODE_RETURN, true), key(SDL_SCANCODE_RETURN, false)},
        {"pad A", pad(SDL_CONTROLLER_BUTTON_A, true), pad(SDL_CONTROLLER_BUTTON_A, false)},
    };
    for (const Case& c : cases) {
        // A new UI for each case, so that clicks and states start from nothing.
        UiEngine ui;
        auto& b = ui.button("play", {540, 960});
        // Key and pad submits go to the selected object, so the button is selected before the
        // event arrives. This also puts the first Selected in the list.
        ui.events->setSelectedGameObject(&b.gameObject());
        ui.frame({c.down});
        // The click comes when the key goes down, not when it is released.
        EXPECT_EQ(b.clicks, 1) << c.name;
        ui.frame({c.up});
        ui.frames(10); // past the 0.1 s fade
        EXPECT_EQ(b.states, (States{"Selected", "Pressed", "Selected"})) << c.name;
        // The tint faded back to the selected colour.
        EXPECT_NEAR(b.targetGraphic()->tint().r, b.colors().selectedColor.r, 1e-4f) << c.name;
    }
}

TEST(Button, SubmitSentToAChosenButtonRunsItsClick) {
    UiEngine ui;
    auto& b = ui.button("resume", {540, 960});
    EXPECT_TRUE(ui.events->sendSubmit(b.gameObject()));
    EXPECT_EQ(b.clicks, 1);
    GameObject& plain = createUIObject(*ui.canvas, "plain");
    // The result tells whether anything on the object takes a submit; this one has no button.
    EXPECT_FALSE(ui.events->sendSubmit(plain));
}

TEST(Button, NotInteractableShowsDisabledAndIgnoresEverything) {
    UiEngine ui;
    auto& b = ui.button("play", {540, 960});
    b.setInteractable(false);
    const glm::vec2 on = screenOf({540, 960});
    ui.frame({mouseMove(on.x, on.y), mouseButton(true, on.x, on.y)});
    ui.frame({mouseButton(false, on.x, on.y)});
    // True says only that the object has a receiver for the submit. The click count below shows
    // that the disabled button did nothing with it.
    EXPECT_TRUE(ui.events->sendSubmit(b.gameObject()));
    // Lets the colour fade finish, since the tint is compared for equality below.
    ui.frames(10);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_EQ(b.states, (States{"Disabled"}));
    EXPECT_EQ(b.targetGraphic()->tint(), b.colors().disabledColor);
}

TEST(Button, AThrowingClickActionIsContained) {
    UiEngine ui;
    auto& b = ui.button("play", {540, 960});
    b.onClick.subscribe([] { throw std::runtime_error("boom"); }).release();
    // The exception must not come out of sendSubmit, or the test would fail on this line. The
    // button's own count has to go up all the same.
    ui.events->sendSubmit(b.gameObject());
    EXPECT_EQ(b.clicks, 1);
}

TEST(CanvasGroup, BlocksRaycastsDownTheTreeUnlessAGroupIgnoresParents) {
    UiEngine ui;
    // Anchored from corner to corner with no extra size, the panel covers the whole canvas.
    GameObject& panel = box(*ui.canvas, "panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = panel.addComponent<CanvasGroup>();
    auto& b = ui.button("play", {540, 960}, {200, 100}, &panel);
    const glm::vec2 on = screenOf({540, 960});
    // The panel carries no graphic, so the button is the one hit.
    ASSERT_EQ(ui.events->raycastAll(on).size(), 1u);
    group.setBlocksRaycasts(false);
    EXPECT_TRUE(ui.events->raycastAll(on).empty());
    auto& own = b.gameObject().addComponent<CanvasGroup>();
    // The button's own group lets raycasts hit by default, and ignoring its parents ends the climb
    // before the panel's setting is read.
    own.setIgnoreParentGroups(true);
    EXPECT_EQ(ui.events->raycastAll(on).size(), 1u);
    // A disabled raycaster hides the whole canvas from pointers.
    ui.canvas->getComponent<GraphicRaycaster>()->setEnabled(false);
    EXPECT_TRUE(ui.events->raycastAll(on).empty());
}

TEST(EventSystem, APressTargetIsTheButtonUnderThePointNeverAPlainGraphic) {
    UiEngine ui;
    // Covers the canvas with a graphic that raycasts can hit but that has no button on it or above
    // it in the tree.
    GameObject& backdrop = box(*ui.canvas, "backdrop", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop.addComponent<Image>();
    auto& b = ui.button("pause", {540, 1700});
    GameObject& label = box(b.gameObject(), "label", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    label.addComponent<Image>();
    // The label is the top-most hit; the press goes up to its button.
    EXPECT_EQ(ui.events->pressTargetAt(screenOf({540, 1700})), &b.gameObject());
    EXPECT_EQ(ui.events->pressTargetAt(screenOf({540, 600})), nullptr) << "over the backdrop only";
    b.gameObject().setActive(false);
    // The label goes inactive with its parent, so just the backdrop is left under the point, and
    // that is no press target.
    EXPECT_EQ(ui.events->pressTargetAt(screenOf({540, 1700})), nullptr);
}

TEST(CanvasGroup, InteractableTurnsButtonsDisabledAtOnceAndBack) {
    UiEngine ui;
    GameObject& panel = box(*ui.canvas, "panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = panel.addComponent<CanvasGroup>();
    auto& b = ui.button("play", {540, 960}, {200, 100}, &panel);
    group.setInteractable(false);
    // No frame has run since the group changed, so the state must have been switched within the
    // setter's call.
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Disabled);
    EXPECT_FALSE(b.isInteractable());
    group.setInteractable(true);
    EXPECT_EQ(b.states, (States{"Disabled", "Normal"}));
}

TEST(CanvasGroup, AlphaMultipliesDownToTheFirstGroupIgnoringParents) {
    UiEngine ui;
    GameObject& a = createUIObject(*ui.canvas, "a");
    GameObject& b = createUIObject(a, "b");
    GameObject& c = createUIObject(b, "c");
    a.addComponent<CanvasGroup>().setAlpha(0.5f);
    b.addComponent<CanvasGroup>().setAlpha(0.5f);
    // c has no group of its own and takes 0.5 * 0.5 from its two ancestors.
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(c), 0.25f);
    auto& own = c.addComponent<CanvasGroup>();
    own.setAlpha(0.8f);
    own.setIgnoreParentGroups(true);
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(c), 0.8f);
    // A disabled group counts as absent. With b out and parents no longer ignored, c gets 0.8 *
    // 0.5 from a = 0.4; with b it would be 0.2.
    b.getComponent<CanvasGroup>()->setEnabled(false);
    own.setIgnoreParentGroups(false);
    EXPECT_FLOAT_EQ(CanvasGroup::effectiveAlpha(c), 0.4f);
}

} // namespace
} // namespace engine::ui

namespace engine::ui {
namespace {

using namespace testing;

TEST(Raycast, TopMostFirstAcrossCanvasesAndSiblings) {
    UiEngine ui;
    GameObject& over = createCanvas(ui.world(), "Over");
    over.getComponent<Canvas>()->setSortOrder(5);
    UIPass::layout(ui.world());
    auto& low = ui.button("low", {540, 960});
    auto& high = ui.button("high", {540, 960}); // later sibling: drawn over low
    auto& top = ui.button("top", {540, 960}, {200, 100}, &over);
    // top comes first through its canvas's sort order of 5. The other two share a canvas, where
    // the later sibling lies on top, so high precedes low.
    const auto hits = ui.events->raycastAll(screenOf({540, 960}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0], &top.gameObject());
    EXPECT_EQ(hits[1], &high.gameObject());
    EXPECT_EQ(hits[2], &low.gameObject());
    // A click goes to the top-most only.
    const glm::vec2 at = screenOf({540, 960});
    ui.frame({mouseMove(at.x, at.y), mouseButton(true, at.x, at.y)});
    ui.frame({mouseButton(false, at.x, at.y)});
    EXPECT_EQ(top.clicks, 1);
    EXPECT_EQ(high.clicks + low.clicks, 0);
    // Without raycast target the graphic lets the pointer through.
    top.gameObject().getComponent<Image>()->setRaycastTarget(false);
    EXPECT_EQ(ui.events->raycastAll(at).front(), &high.gameObject());
}

} // namespace
} // namespace engine::ui

namespace engine::ui {
namespace {

using namespace testing;

// The shape of the game's animated button: scale per state, no selection left behind by a pointer, and a look
// at the interactable flag on both sides of the standard canvas-group step.
class ScalingButton : public Button {
public:
    // Counts changes from not interactable to interactable made by a canvas group.
    int becameInteractable = 0;

protected:
    // The scale is set at once, whatever instant says, while the base class deals with the tint.
    // Normal and Disabled take the last branch, 1.0, so a size left by an earlier state is
    // overwritten.
    void doStateTransition(SelectionState s, bool instant) override {
        Button::doStateTransition(s, instant);
        const float f = s == SelectionState::Pressed                                        ? 0.9f
                        : s == SelectionState::Highlighted || s == SelectionState::Selected ? 1.1f
                                                                                            : 1.0f;
        transform().setLocalScale(glm::vec3(f));
    }
    // The press selected the button, so clearing the selection after the base has handled the
    // release lets it fall back to its unselected state. Other devices are left out, because their
    // submits need a selected object.
    void onPointerUp(const PointerEventData& e) override {
        Button::onPointerUp(e);
        if (e.device == InputType::Touch || e.device == InputType::Mouse)
            EventSystem::current()->setSelectedGameObject(nullptr);
    }
    // The base call is what brings the interactable flag up to date, so it has to stand between
    // the two reads. With both reads on the same side of it, the change would not be seen.
    void onCanvasGroupChanged() override {
        const bool was = isInteractable();
        Button::onCanvasGroupChanged();
        if (!was && isInteractable())
            ++becameInteractable;
    }
};

TEST(Button, ADerivedButtonExtendsTheStandardSteps) {
    UiEngine ui;
    GameObject& panel = box(*ui.canvas, "panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& group = panel.addComponent<CanvasGroup>();
    // Anchored to the canvas's corner at 540, 960, which puts it under the finger at 0.5, 0.5.
    GameObject& o = box(panel, "b", {0, 0}, {0, 0}, {0.5f, 0.5f}, {540, 960}, {200, 100});
    o.addComponent<Image>();
    auto& b = o.addComponent<ScalingButton>();
    ui.frame({finger(1, SDL_FINGERDOWN, 0.5f, 0.5f)});
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 0.9f);
    ui.frame({finger(1, SDL_FINGERUP, 0.5f, 0.5f)});
    // Not left selected by the tap: back to normal size.
    EXPECT_EQ(ui.events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Normal);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);

    // Hovered, then made non-interactable: Disabled at its normal size; interactable again: highlighted.
    const glm::vec2 on = screenOf({540, 960});
    ui.frame({mouseMove(on.x, on.y)});
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.1f);
    group.setInteractable(false);
    EXPECT_FLOAT_EQ(o.transform().localScale().x, 1.0f);
    // Losing interactability is not counted: the flag was true before the base call.
    EXPECT_EQ(b.becameInteractable, 0);
    group.setInteractable(true);
    EXPECT_EQ(b.becameInteractable, 1);
    // No pointer event came in between, so the button has kept track of the mouse being over it
    // while it was disabled.
    EXPECT_EQ(b.currentSelectionState(), SelectionState::Highlighted);
}

} // namespace
} // namespace engine::ui

namespace engine::ui {
namespace {

using namespace testing;

TEST(Raycast, AScreensOwnRaycasterHidesItAndANestedCanvasIsPartOfItsParent) {
    UiEngine ui;
    GameObject& screen = box(*ui.canvas, "screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto& raycaster = screen.addComponent<GraphicRaycaster>();
    auto& b = ui.button("b", {540, 960}, {200, 100}, &screen);
    screen.addComponent<Canvas>().setSortOrder(50); // nested: no canvas of its own
    UIPass::layout(ui.world());
    // Only the root canvas is listed; the one on screen is treated as part of it.
    EXPECT_EQ(Canvas::all(ui.world()).size(), 1u);
    const glm::vec2 at = screenOf({540, 960});
    EXPECT_EQ(ui.events->raycastAll(at), std::vector<GameObject*>{&b.gameObject()});
    // Only the screen's raycaster is switched off. The root canvas keeps its own, which must not
    // pick up the button instead.
    raycaster.setEnabled(false);
    EXPECT_TRUE(ui.events->raycastAll(at).empty());
    // Changes inside the nested canvas dirty the root's layout.
    UIPass::layout(ui.world());
    // The pass has just laid everything out, so the dirty flag checked next comes from this size
    // change. It is read on the root, not on the nested canvas.
    rectOf(b.gameObject()).setSizeDelta({10, 10});
    EXPECT_TRUE(ui.canvas->getComponent<Canvas>()->layoutDirty());
}

} // namespace
} // namespace engine::ui
