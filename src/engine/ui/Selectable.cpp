/*
 * Derives one visual state for a control from pointer, selection and interactability flags, tints
 * its target graphic to match, and finds the neighbour to select when a direction is pressed.
 * Event handlers change a flag and call evaluateAndTransitionToSelectionState(), which acts when
 * the state differs from the one last shown. The selection itself belongs to the EventSystem; the
 * flag here mirrors it. Enabled controls register in a list shared by all worlds, and directional
 * search draws its candidates from it.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

// Created on first use, so it doesn't depend on the initialisation order of other statics. It
// holds handles, which read as null once their component is gone.
std::vector<ComponentHandle<Selectable>>& registry() {
    static std::vector<ComponentHandle<Selectable>> list;
    return list;
}

} // namespace

const char* selectionStateName(SelectionState s) {
    switch (s) {
    case SelectionState::Normal:
        return "Normal";
    case SelectionState::Highlighted:
        return "Highlighted";
    case SelectionState::Pressed:
        return "Pressed";
    case SelectionState::Selected:
        return "Selected";
    case SelectionState::Disabled:
        return "Disabled";
    }
    return "Unknown";
}

void Selectable::awake() {
    // A graphic chosen through setTargetGraphic() before this runs is kept, even when the choice
    // was null.
    if (!targetSet_)
        if (Graphic* g = gameObject().getComponent<Graphic>())
            targetGraphic_ = handleOf(*g);
}

void Selectable::onEnable() {
    registry().push_back(handleOf(*this));
    // Must come before the evaluation below, since isInteractable() reads this cached answer.
    groupsAllow_ = CanvasGroup::allowsInteraction(gameObject());
    // The object may have become the selected one while this component was disabled, and disabling
    // cleared the flag, so it is read back.
    if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
        hasSelection_ = true;
    // An empty value equals no state, which forces the tint to be applied even if the state is the
    // same as before.
    shown_.reset();
    evaluateAndTransitionToSelectionState(true);
}

void Selectable::onDisable() {
    const auto me = handleOf(*this);
    // Handles whose component no longer exists are dropped along the way.
    std::erase_if(registry(), [&](const ComponentHandle<Selectable>& h) { return h == me || !h.get(); });
    instantClearState();
}

void Selectable::update() {
    // Parents' groups may change without telling (a group added or removed above); catch up once a frame.
    if (CanvasGroup::allowsInteraction(gameObject()) != groupsAllow_)
        canvasGroupChanged();
}

// Returns a fresh list, so the caller may enable or disable controls while walking it. The
// pointers are not owning.
std::vector<Selectable*> Selectable::allSelectables(const World& world) {
    std::vector<Selectable*> out;
    for (const auto& h : registry())
        if (Selectable* s = h.get(); s && &s->world() == &world && s->isActiveAndEnabled())
            out.push_back(s);
    return out;
}

void Selectable::setInteractable(bool on) {
    if (interactable_ == on)
        return;
    // Set before the selection is given up, so that an evaluation caused by the deselection
    // already finds the control disabled.
    interactable_ = on;
    if (!isInteractable() && hasSelection_)
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == &gameObject())
            es->setSelectedGameObject(nullptr);
    evaluateAndTransitionToSelectionState();
}

bool Selectable::isInteractable() const {
    return interactable_ && groupsAllow_;
}

void Selectable::setTargetGraphic(Graphic* g) {
    targetGraphic_ = g ? handleOf(*g) : ComponentHandle<Graphic>{};
    // Set for null too, which tells awake() not to pick a graphic of its own.
    targetSet_ = true;
    // The state hasn't changed but the new graphic hasn't been tinted yet, so the comparison with
    // the shown state must fail.
    shown_.reset();
    if (isActiveAndEnabled())
        evaluateAndTransitionToSelectionState(true);
}

void Selectable::setColors(const ColorBlock& c) {
    colors_ = c;
    shown_.reset();
    if (isActiveAndEnabled())
        evaluateAndTransitionToSelectionState(true);
}

// The order of the tests is the priority. A control that is held, selected and hovered shows
// Pressed; on release it shows Selected, not Highlighted. Leaving with the pointer doesn't end
// Pressed, as only the down flag is tested.
SelectionState Selectable::currentSelectionState() const {
    if (!isInteractable())
        return SelectionState::Disabled;
    if (pointerDown_)
        return SelectionState::Pressed;
    if (hasSelection_)
        return SelectionState::Selected;
    if (pointerInside_)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::evaluateAndTransitionToSelectionState(bool instant) {
    if (!isActiveAndEnabled())
        return;
    const SelectionState s = currentSelectionState();
    if (shown_ == s)
        return;
    // Recorded before the transition starts, so a repeated call with the same state doesn't
    // restart a running fade.
    shown_ = s;
    doStateTransition(s, instant);
}

void Selectable::doStateTransition(SelectionState state, bool instant) {
    if (transition_ != Transition::ColorTint)
        return;
    Graphic* g = targetGraphic_.get();
    if (!g)
        return;
    glm::vec4 c;
    switch (state) {
    case SelectionState::Normal:
        c = colors_.normalColor;
        break;
    case SelectionState::Highlighted:
        c = colors_.highlightedColor;
        break;
    case SelectionState::Pressed:
        c = colors_.pressedColor;
        break;
    case SelectionState::Selected:
        c = colors_.selectedColor;
        break;
    case SelectionState::Disabled:
        c = colors_.disabledColor;
        break;
    }
    // Scales alpha along with the colour.
    c *= colors_.colorMultiplier;
    // An earlier fade would otherwise go on writing to the same tint.
    tint_.kill();
    if (instant || colors_.fadeDuration <= 0.0f) {
        g->setTint(c);
        return;
    }
    // The callbacks hold a handle instead of a pointer, because the graphic may be destroyed
    // during the fade.
    const ComponentHandle<Graphic> target = targetGraphic_;
    tint_ = world()
                .tweens()
                .to<glm::vec4>([target] { return target.get() ? target->tint() : glm::vec4(1.0f); },
                               [target](glm::vec4 v) {
                                   if (Graphic* t = target.get())
                                       t->setTint(v);
                               },
                               c, colors_.fadeDuration)
                .setEase(Ease::Linear)
                .setUnscaled()
                .bindTo(target);
}

void Selectable::instantClearState() {
    pointerInside_ = false;
    pointerDown_ = false;
    hasSelection_ = false;
    tint_.kill();
    // Written directly, because the usual evaluation returns early for an inactive component, and
    // the flags no longer matter here: the graphic goes back to normal at once.
    shown_ = SelectionState::Normal;
    doStateTransition(SelectionState::Normal, true);
}

void Selectable::canvasGroupChanged() {
    onCanvasGroupChanged();
}

// Asks the groups again and compares with the cached answer, so extra notifications cost no
// transition. update() makes the same comparison each frame.
void Selectable::onCanvasGroupChanged() {
    const bool allow = CanvasGroup::allowsInteraction(gameObject());
    if (allow == groupsAllow_)
        return;
    groupsAllow_ = allow;
    evaluateAndTransitionToSelectionState();
}

void Selectable::onPointerEnter(const PointerEventData&) {
    pointerInside_ = true;
    evaluateAndTransitionToSelectionState();
}

void Selectable::onPointerExit(const PointerEventData&) {
    pointerInside_ = false;
    evaluateAndTransitionToSelectionState();
}

void Selectable::onPointerDown(const PointerEventData&) {
    if (!isInteractable())
        return;
    // Down first, so that taking the selection below shows Pressed rather than a passing Selected.
    pointerDown_ = true;
    // A pressed element takes the selection, so that keys continue from where the pointer was.
    if (navigation_.mode != NavigationMode::None)
        if (EventSystem* es = EventSystem::current())
            es->setSelectedGameObject(&gameObject());
    // Still needed after the selection call, which is skipped without navigation or an event
    // system.
    evaluateAndTransitionToSelectionState();
}

void Selectable::onPointerUp(const PointerEventData&) {
    // Cleared without asking whether the control is interactable, so one disabled while held
    // doesn't come back as pressed.
    pointerDown_ = false;
    evaluateAndTransitionToSelectionState();
}

void Selectable::onSelect() {
    hasSelection_ = true;
    evaluateAndTransitionToSelectionState();
}

void Selectable::onDeselect() {
    hasSelection_ = false;
    evaluateAndTransitionToSelectionState();
}

void Selectable::onMove(MoveDirection d) {
    Selectable* next = nullptr;
    switch (d) {
    case MoveDirection::Left:
        next = findSelectableOnLeft();
        break;
    case MoveDirection::Right:
        next = findSelectableOnRight();
        break;
    case MoveDirection::Up:
        next = findSelectableOnUp();
        break;
    case MoveDirection::Down:
        next = findSelectableOnDown();
        break;
    }
    // With no neighbour in that direction the selection stays where it is.
    if (next)
        next->select();
}

void Selectable::select() {
    if (EventSystem* es = EventSystem::current())
        es->setSelectedGameObject(&gameObject());
}

namespace {
// A box's extent along an axis (unit vector): [centre - half, centre + half].
glm::vec2 extentAlong(const Rect& box, glm::vec2 axis) {
    const float centre = glm::dot(box.center(), axis);
    // Half the length of the box's projection on the axis. A 100 by 20 box gives 50 along (1, 0)
    // and (60 + 16) / 2 = 38 along (0.6, 0.8).
    const float half = (std::abs(axis.x) * box.width + std::abs(axis.y) * box.height) * 0.5f;
    return {centre - half, centre + half};
}
} // namespace

// Searches enabled, interactable controls of the same world that take part in navigation and lie
// ahead of this one. Distances are in world space; a zero direction finds nothing.
Selectable* Selectable::findSelectable(glm::vec2 direction) const {
    if (glm::length(direction) <= 0.0f)
        return nullptr;
    direction = glm::normalize(direction);
    const glm::vec2 across{-direction.y, direction.x};
    const RectTransform* mine = gameObject().getComponent<RectTransform>();
    const glm::vec2 from = mine ? mine->worldBounds().center() : glm::vec2(transform().position());
    // Candidates in line (their extent across the direction overlaps this one's) come first, the nearest edge to
    // edge: a wide button just below a switch at a row's end is nearer than the next switch further down. Without
    // one in line, the best by centres: distance along the direction over squared distance.
    Selectable* best = nullptr;
    float bestScore = 0.0f;
    Selectable* bestInLine = nullptr;
    float bestGap = 0.0f;
    float bestInLineScore = 0.0f;
    for (Selectable* s : allSelectables(world())) {
        if (s == this || !s->isInteractable() || s->navigation_.mode == NavigationMode::None)
            continue;
        const RectTransform* r = s->gameObject().getComponent<RectTransform>();
        const glm::vec2 to = r ? r->worldBounds().center() : glm::vec2(s->transform().position());
        const glm::vec2 delta = to - from;
        const float along = glm::dot(direction, delta);
        // Drops what is behind or exactly beside. It also drops a control with the same centre,
        // which would make the division below 0 by 0.
        if (along <= 0.0f)
            continue;
        // Favours the near and the straight: 100 ahead scores 0.01, 50 ahead 0.02, and 100 ahead
        // with 100 to the side 100 / 20000 = 0.005.
        const float score = along / glm::dot(delta, delta);
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
        // Without both rectangles there are no extents to compare, so such a candidate competes by
        // score alone.
        if (!mine || !r)
            continue;
        const Rect own = mine->worldBounds(), box = r->worldBounds();
        const glm::vec2 ownAcross = extentAlong(own, across), boxAcross = extentAlong(box, across);
        // Extents that merely touch do not count as being in line.
        if (boxAcross.x >= ownAcross.y || ownAcross.x >= boxAcross.y)
            continue;
        // From this control's far edge to the candidate's near edge: extents 0 to 100 and 130 to
        // 200 give 30. Boxes that overlap along the direction count as 0.
        const float gap = std::max(0.0f, extentAlong(box, direction).x - extentAlong(own, direction).y);
        constexpr float SAME = 0.5f;
        // Gaps up to half a unit apart count as equal and the score decides, so 10.0 and 10.3 tie,
        // and of two buttons in a row below, the better centred one wins. A gap smaller by more
        // than that wins outright.
        if (!bestInLine || gap < bestGap - SAME || (gap <= bestGap + SAME && score > bestInLineScore)) {
            bestInLine = s;
            bestGap = gap;
            bestInLineScore = score;
        }
    }
    return bestInLine ? bestInLine : best;
}

namespace {
// Explicit mode returns the assigned neighbour, or null if there is none, without falling back to
// a search. Modes other than None and Explicit search by position.
Selectable* explicitOr(NavigationMode mode, const ComponentHandle<Selectable>& h, const Selectable& self,
                       glm::vec2 dir) {
    if (mode == NavigationMode::None)
        return nullptr;
    if (mode == NavigationMode::Explicit)
        return h.get();
    return self.findSelectable(dir);
}
} // namespace

Selectable* Selectable::findSelectableOnLeft() const {
    return explicitOr(navigation_.mode, navigation_.left, *this, {-1, 0});
}
Selectable* Selectable::findSelectableOnRight() const {
    return explicitOr(navigation_.mode, navigation_.right, *this, {1, 0});
}
Selectable* Selectable::findSelectableOnUp() const {
    return explicitOr(navigation_.mode, navigation_.up, *this, {0, 1});
}
Selectable* Selectable::findSelectableOnDown() const {
    return explicitOr(navigation_.mode, navigation_.down, *this, {0, -1});
}

} // namespace engine::ui
