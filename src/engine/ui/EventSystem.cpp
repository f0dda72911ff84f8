/*
 * Turns a frame of mouse, touch and navigation input into calls on the UI targets under a pointer
 * or in the selection. process handles the mouse, then the fingers, then navigation; pointers go
 * through processPointer, which raycasts the canvases, takes the topmost hit and climbs its
 * parents for a component that handles the event. What a pointer is over, pressing or dragging is
 * kept between frames as handles, because a target can be destroyed or disabled in the meantime.
 * Pointers and navigation share one selection, which changes through setSelectedGameObject.
 */
#include "engine/ui/EventSystem.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

#include <SDL2/SDL_mouse.h>
#include <algorithm>

namespace engine::ui {
namespace {

std::vector<ComponentHandle<EventSystem>>& registry() {
    static std::vector<ComponentHandle<EventSystem>> list;
    return list;
}

// The first enabled component of object or its parents handling the events in mask.
Component* handlerFor(GameObject* object, unsigned mask) {
    // A null object gives null, so callers can pass an empty hit or selection. Within one object
    // the component order decides, and one bit of mask is enough: DOWN_UP | CLICK finds a target
    // that handles either.
    for (Transform* t = object ? &object->transform() : nullptr; t; t = t->parent())
        for (const auto& c : t->gameObject().components())
            if (auto* target = dynamic_cast<UIEventTarget*>(c.get());
                target && c->isActiveAndEnabled() && (target->handledEvents() & mask) != 0)
                return c.get();
    return nullptr;
}

// Resolves the handle anew and gives null when the component is gone, disabled or inactive, so a
// stored press or drag target simply stops receiving events.
UIEventTarget* targetOf(const ComponentHandle<Component>& h) {
    Component* c = h.get();
    return c && c->isActiveAndEnabled() ? dynamic_cast<UIEventTarget*>(c) : nullptr;
}

ComponentHandle<Component> handleTo(Component* c) {
    return c ? c->handle() : ComponentHandle<Component>{};
}

// Graphics of one canvas under a world point, in drawing order. parentWorld is the parent's local-to-world
// matrix, carried down so that each node costs one product and one inverse.
void collectHits(GameObject& object, const glm::mat4& parentWorld, glm::vec2 parentSize, glm::vec2 world, bool blocked,
                 std::vector<GameObject*>& out) {
    if (!object.activeSelf())
        return;
    // One pass over the components, without the allocations of getComponents: this runs per node per pointer.
    const RectTransform* rt = nullptr;
    bool graphic = false, mask = false;
    for (const auto& c : object.components()) {
        const Component* comp = c.get();
        if (comp->isDestroying())
            continue;
        if (const auto* g = dynamic_cast<const CanvasGroup*>(comp)) {
            // A block does not end the descent, because a group further down with
            // ignoreParentGroups replaces the inherited value and can let its subtree be hit
            // again.
            if (g->isActiveAndEnabled())
                blocked = g->ignoreParentGroups() ? !g->blocksRaycasts() : blocked || !g->blocksRaycasts();
        } else if (const auto* r = dynamic_cast<const RectTransform*>(comp)) {
            rt = rt ? rt : r;
        } else if (const auto* gr = dynamic_cast<const Graphic*>(comp)) {
            graphic = graphic || (gr->isActiveAndEnabled() && gr->raycastTarget());
        } else if (dynamic_cast<const RectMask*>(comp)) {
            mask = mask || comp->isActiveAndEnabled();
        } else if (dynamic_cast<const GraphicRaycaster*>(comp) && !comp->enabled()) {
            return; // a screen that pointers must not reach (its raycaster switched off)
        }
    }
    const glm::mat4 toWorld = parentWorld * object.transform().localMatrix();
    bool inside = false;
    glm::vec2 size(0.0f);
    if (rt) {
        const Rect r = rt->rectFor(parentSize);
        size = r.size();
        // The point is brought into the object's own space, so a scaled or rotated rectangle can
        // be tested as a plain one.
        const glm::vec4 local = glm::inverse(toWorld) * glm::vec4(world, 0.0f, 1.0f);
        inside = r.contains({local.x, local.y});
    }
    // Tested after the component loop, so a group listed after the graphic on the same object
    // still counts.
    if (!blocked && inside && graphic)
        out.push_back(&object);
    // A mask hides its children from points outside its rectangle. Without a mask the children are
    // searched even when the point misses the parent, as they may stick out of it.
    if (mask && !inside)
        return;
    for (Transform* child : object.transform().children())
        collectHits(child->gameObject(), toWorld, size, world, blocked, out);
}

} // namespace

EventSystem* EventSystem::current() {
    auto& r = registry();
    std::erase_if(r, [](const ComponentHandle<EventSystem>& h) { return !h.get(); });
    // Walked backwards so that the one enabled last wins; one that is disabled leaves the list
    // and, when enabled again, returns at its end.
    for (auto it = r.rbegin(); it != r.rend(); ++it)
        if (EventSystem* e = it->get(); e && e->isActiveAndEnabled())
            return e;
    return nullptr;
}

void EventSystem::onEnable() {
    registry().push_back(handleOf(*this));
}

void EventSystem::onDisable() {
    const auto me = handleOf(*this);
    std::erase_if(registry(), [&](const ComponentHandle<EventSystem>& h) { return h == me; });
}

GameObject* EventSystem::currentSelectedGameObject() const {
    GameObject* o = selected_.get();
    return o && !o->isDestroying() ? o : nullptr;
}

void EventSystem::setFirstSelected(GameObject* object) {
    firstSelected_ = object ? object->handle() : ObjectHandle{};
}

void EventSystem::setSelectedGameObject(GameObject* object) {
    // Without this, a handler that changed the selection from onDeselect would have its choice
    // overwritten when the outer call stores object.
    if (selecting_) {
        Log::warn("ui", "selection changed while a selection change runs; ignored");
        return;
    }
    GameObject* previous = currentSelectedGameObject();
    if (previous == object)
        return;
    selecting_ = true;
    // The selection still reads as previous during onDeselect and already as object during
    // onSelect. Both calls go to the nearest SELECT handler, which may sit on a parent of the
    // object.
    if (auto* t = dynamic_cast<UIEventTarget*>(handlerFor(previous, UIEventTarget::SELECT)))
        guardedCall("ui.deselect", [&] { t->onDeselect(); });
    selected_ = object ? object->handle() : ObjectHandle{};
    if (auto* t = dynamic_cast<UIEventTarget*>(handlerFor(object, UIEventTarget::SELECT)))
        guardedCall("ui.select", [&] { t->onSelect(); });
    selecting_ = false;
    // Raised once the flag is down, so listeners can change the selection themselves.
    selectionChanged.raise(previous, object);
}

// True means that a handler was found, whatever it did with the event.
bool EventSystem::sendSubmit(GameObject& target) {
    auto* t = dynamic_cast<UIEventTarget*>(handlerFor(&target, UIEventTarget::SUBMIT));
    if (!t)
        return false;
    guardedCall("ui.submit", [&] { t->onSubmit(); });
    return true;
}

bool EventSystem::sendCancel(GameObject& target) {
    // Cancel is looked up by the SUBMIT bit as well, so the component that receives submit also
    // receives cancel.
    auto* t = dynamic_cast<UIEventTarget*>(handlerFor(&target, UIEventTarget::SUBMIT));
    if (!t)
        return false;
    guardedCall("ui.cancel", [&] { t->onCancel(); });
    return true;
}

void EventSystem::sendMove(MoveDirection direction) {
    GameObject* sel = currentSelectedGameObject();
    if (!sel || !sel->activeInHierarchy()) {
        // Without an active selection the move is spent on selecting the first object; it takes
        // another move to go on from there.
        if (GameObject* first = firstSelected(); first && first->activeInHierarchy())
            setSelectedGameObject(first);
        return;
    }
    if (auto* t = dynamic_cast<UIEventTarget*>(handlerFor(sel, UIEventTarget::SELECT)))
        guardedCall("ui.move", [&] { t->onMove(direction); });
}

std::vector<GameObject*> EventSystem::raycastAll(glm::vec2 screenPoint) const {
    std::vector<GameObject*> out;
    auto canvases = Canvas::all(world());
    // Canvases come bottom to top and hits in drawing order, so both are reversed to put the
    // topmost first: hits A and B on canvas 0 and C on canvas 10 give C, B, A.
    std::reverse(canvases.begin(), canvases.end());
    for (Canvas* c : canvases) {
        const GraphicRaycaster* r = c->gameObject().getComponent<GraphicRaycaster>();
        if (!r || !r->isActiveAndEnabled())
            continue;
        // Screen points count y from the top, UI world space from the bottom: on a screen 1920
        // high, y 100 becomes 1820.
        const glm::vec2 world(screenPoint.x, static_cast<float>(c->screenSize().y) - screenPoint.y);
        std::vector<GameObject*> hits;
        collectHits(c->gameObject(), glm::mat4(1.0f), glm::vec2(0.0f), world, false, hits);
        out.insert(out.end(), hits.rbegin(), hits.rend());
    }
    return out;
}

GameObject* EventSystem::pressTargetAt(glm::vec2 screenPoint) const {
    const auto hits = raycastAll(screenPoint);
    // Only the topmost hit is asked, so a raycast target with no handler on it or its parents
    // shields what lies beneath.
    Component* handler =
        handlerFor(hits.empty() ? nullptr : hits.front(), UIEventTarget::DOWN_UP | UIEventTarget::CLICK);
    return handler ? &handler->gameObject() : nullptr;
}

GameObject* EventSystem::hoveredObject() const {
    // Follows the mouse only, not touches, and gives the topmost object hit even when nothing on
    // it handles events.
    return mouse_.used ? mouse_.hit.get() : nullptr;
}

PointerEventData EventSystem::eventData(const Pointer& p, glm::vec2 delta) const {
    PointerEventData e;
    e.pointerId = p.id;
    e.device = p.device;
    e.position = p.position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.dragging = p.dragging;
    return e;
}

void EventSystem::processPointer(Pointer& p, glm::vec2 position, bool pressed, bool released) {
    // Has to be taken before p.position is overwritten.
    const glm::vec2 delta = position - p.position;
    p.position = position;
    const auto hits = raycastAll(position);
    GameObject* hit = hits.empty() ? nullptr : hits.front();
    p.hit = hit ? hit->handle() : ObjectHandle{};

    // Hover: exit the old target, enter the new one.
    Component* enter = handlerFor(hit, UIEventTarget::ENTER_EXIT);
    // Handlers are compared, not hits, so moving between two graphics that share a handler raises
    // neither exit nor enter.
    if (enter != p.enter.get()) {
        if (UIEventTarget* old = targetOf(p.enter))
            guardedCall("ui.pointerExit", [&] { old->onPointerExit(eventData(p)); });
        p.enter = handleTo(enter);
        if (UIEventTarget* now = targetOf(p.enter))
            guardedCall("ui.pointerEnter", [&] { now->onPointerEnter(eventData(p)); });
    }

    if (pressed) {
        p.down = true;
        p.dragging = false;
        p.pressPosition = position;
        // Pressing elsewhere than the selection drops it (the pressed selectable selects itself).
        Component* selectHandler = handlerFor(hit, UIEventTarget::SELECT);
        // A press on empty space, or on something that cannot be selected, clears the selection
        // too, as selectHandler is null then.
        if (GameObject* sel = currentSelectedGameObject();
            sel && (!selectHandler || &selectHandler->gameObject() != sel))
            setSelectedGameObject(nullptr);
        // Press and drag are looked up separately: for a button inside a draggable list, the
        // button can hold the press while the list waits for a drag.
        p.press = handleTo(handlerFor(hit, UIEventTarget::DOWN_UP | UIEventTarget::CLICK));
        p.drag = handleTo(handlerFor(hit, UIEventTarget::DRAG));
        if (UIEventTarget* t = targetOf(p.press); t && (t->handledEvents() & UIEventTarget::DOWN_UP))
            guardedCall("ui.pointerDown", [&] { t->onPointerDown(eventData(p)); });
    }

    // The distance counts from the press point, not from the last frame, so slow movement adds up.
    // With a threshold of 10, going from (0, 0) to (6, 8) is exactly 10 and starts the drag.
    if (p.down && !pressed && !p.dragging && targetOf(p.drag) &&
        glm::length(position - p.pressPosition) >= dragThreshold) {
        p.dragging = true;
        // The drag takes the press: no click for a dragged pointer.
        if (UIEventTarget* t = targetOf(p.press); t && p.press.get() != p.drag.get()) {
            // The press target gets its up now, because once p.press is cleared the release no
            // longer reaches it. A component that handles both press and drag keeps the press and
            // gets its up on release.
            if (t->handledEvents() & UIEventTarget::DOWN_UP)
                guardedCall("ui.pointerUp", [&] { t->onPointerUp(eventData(p)); });
            p.press = {};
        }
        if (UIEventTarget* d = targetOf(p.drag))
            guardedCall("ui.beginDrag", [&] { d->onBeginDrag(eventData(p, delta)); });
    } else if (p.dragging && delta != glm::vec2(0.0f)) {
        // Not reached in the frame that began the drag, whose movement onBeginDrag already
        // carried.
        if (UIEventTarget* d = targetOf(p.drag))
            guardedCall("ui.drag", [&] { d->onDrag(eventData(p, delta)); });
    }

    // A press and release in the same frame pass through both blocks and can still click. A
    // release without a press is ignored.
    if (released && p.down) {
        p.down = false;
        if (UIEventTarget* t = targetOf(p.press)) {
            if (t->handledEvents() & UIEventTarget::DOWN_UP)
                guardedCall("ui.pointerUp", [&] { t->onPointerUp(eventData(p)); });
            // hit is where the pointer was let go, so pressing a button and releasing elsewhere
            // gives an up without a click.
            Component* clickHandler = handlerFor(hit, UIEventTarget::CLICK);
            if (!p.dragging && clickHandler && clickHandler == p.press.get())
                guardedCall("ui.pointerClick", [&] { t->onPointerClick(eventData(p)); });
        }
        if (p.dragging)
            if (UIEventTarget* d = targetOf(p.drag))
                guardedCall("ui.endDrag", [&] { d->onEndDrag(eventData(p)); });
        p.press = {};
        p.drag = {};
        // Reset last, since the click test and the data sent with onEndDrag still read it.
        p.dragging = false;
    }
}

void EventSystem::processNavigation(const Input& input, float dt) {
    now_ += dt;
    if (navigationHeld && navigationHeld()) {
        // With the direction forgotten, a key that is still down afterwards moves nothing until it
        // is pressed again.
        heldMove_.reset();
        return;
    }
    GameObject* sel = currentSelectedGameObject();
    if (sel && sel->activeInHierarchy()) {
        if (input.pressed(ACTION_UI_SUBMIT))
            sendSubmit(*sel);
        // The selection is read again because the submit just sent may have changed or cleared it.
        if (input.pressed(ACTION_UI_CANCEL))
            if (GameObject* still = currentSelectedGameObject())
                sendCancel(*still);
    }
    struct Dir {
        std::string_view action;
        MoveDirection direction;
    };
    static constexpr Dir DIRS[] = {{ACTION_UI_UP, MoveDirection::Up},
                                   {ACTION_UI_DOWN, MoveDirection::Down},
                                   {ACTION_UI_LEFT, MoveDirection::Left},
                                   {ACTION_UI_RIGHT, MoveDirection::Right}};
    // The first match in DIRS wins and ends the call: up and right pressed in the same frame move
    // up.
    for (const Dir& d : DIRS)
        if (input.pressed(d.action)) {
            heldMove_ = d.direction;
            nextRepeat_ = now_ + repeatDelay;
            sendMove(d.direction);
            return;
        }
    if (heldMove_) {
        const Dir* held = nullptr;
        for (const Dir& d : DIRS)
            if (d.direction == *heldMove_ && input.held(d.action))
                held = &d;
        // Another direction that is still down does not take over; it has to be pressed anew.
        if (!held) {
            heldMove_.reset();
            return;
        }
        // The small tolerance absorbs rounding in the summed frame times. At most one repeat is
        // sent per call, however long the frame was.
        if (now_ + 1e-9 >= nextRepeat_) {
            // Counts on from the planned time rather than from now_, so frames that come slightly
            // late do not lower the average rate. With a delay of 0.5 and a rate of 10, a press at
            // 2.0 repeats at 2.5, 2.6 and 2.7. The floor keeps a rate of 0 from dividing by zero.
            nextRepeat_ += 1.0 / std::max(0.001f, repeatRate);
            sendMove(*heldMove_);
        }
    }
}

void EventSystem::process(const Input& input, float unscaledDeltaTime) {
    // Mouse: only once it has been used, so that a keyboard-only run hovers nothing.
    const bool mousePressed = input.mouseButtonPressed(SDL_BUTTON_LEFT);
    const bool mouseReleased = input.mouseButtonReleased(SDL_BUTTON_LEFT);
    if (input.mouseMovedThisFrame() || mousePressed || mouseReleased)
        mouse_.used = true;
    if (mouse_.used) {
        mouse_.device = InputType::Mouse;
        processPointer(mouse_, input.mousePosition(), mousePressed, mouseReleased);
    }

    // Touches: one pointer per finger; screen size from the first canvas (touches are normalised).
    glm::vec2 screen(1080.0f, 1920.0f);
    Canvas::all(world(), canvases_);
    // The front canvas is the one with the lowest sortOrder. On a 1080 x 1920 screen a touch at
    // (0.5, 0.25) becomes (540, 480).
    if (!canvases_.empty())
        screen = glm::vec2(canvases_.front()->screenSize());
    const auto& fingers = input.touches();
    for (std::size_t i = 0; i < fingers.size(); ++i) {
        const TouchPoint& f = fingers[i];
        // Matched by finger, which stays the same for the whole touch; id is only the place in
        // this frame's list and is set again below.
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Pointer& p) { return p.finger == static_cast<long long>(f.id); });
        if (it == touches_.end()) {
            Pointer p;
            p.finger = static_cast<long long>(f.id);
            p.device = InputType::Touch;
            // Starting at the touch point makes the first delta zero.
            p.position = f.position * screen;
            touches_.push_back(p);
            it = touches_.end() - 1;
        }
        it->id = static_cast<int>(i);
        processPointer(*it, f.position * screen, f.began, f.ended);
        if (f.ended) {
            // A lifted finger hovers nothing.
            if (UIEventTarget* old = targetOf(it->enter))
                guardedCall("ui.pointerExit", [&] { old->onPointerExit(eventData(*it)); });
            it->enter = {};
        }
    }
    // Runs after the loop, so an ended finger has had its release and exit before its pointer is
    // dropped.
    std::erase_if(touches_, [&](const Pointer& p) {
        return std::none_of(fingers.begin(), fingers.end(),
                            [&](const TouchPoint& f) { return static_cast<long long>(f.id) == p.finger && !f.ended; });
    });

    processNavigation(input, unscaledDeltaTime);
}

void EventSystem::update() {
    // An input set on this object comes before the engine's; with neither, nothing is processed.
    const Input* input = input_;
    if (!input)
        if (Engine* e = Engine::current())
            input = &e->input();
    // Unscaled time keeps the repeat of held directions independent of the game's time scale.
    if (input)
        process(*input, world().clock().unscaledDeltaTime());
}

} // namespace engine::ui
