/*
 * Answers what the canvas groups on and above an object allow it, and tells selectables when that
 * may have changed. The three static queries share walkGroups, which climbs from the object
 * towards the root until a group or the query stops it. Changes travel the other way: notify walks
 * down from the group's object and calls canvasGroupChanged on the selectables it meets.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Selectable.h"

namespace engine::ui {
namespace {

// Walks the groups from object up; f returns false to stop.
template <class F> void walkGroups(const GameObject& object, F&& f) {
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        // Walked in place: every selectable asks once a frame, so no list is built.
        bool stop = false;
        t->gameObject().forEachComponent<CanvasGroup>([&](const CanvasGroup& g) {
            // A switched-off group is passed over entirely, its ignoreParentGroups included.
            if (!g.isActiveAndEnabled())
                return;
            // Ends the climb after this object, so its parents are not asked.
            if (!f(g) || g.ignoreParentGroups())
                stop = true;
        });
        if (stop)
            return;
    }
}

void notifySubtree(GameObject& object) {
    for (Selectable* s : object.getComponents<Selectable>())
        s->canvasGroupChanged();
    // Inactive children are told as well.
    for (Transform* child : object.transform().children())
        notifySubtree(child->gameObject());
}

} // namespace

void CanvasGroup::setInteractable(bool on) {
    if (interactable_ == on)
        return;
    interactable_ = on;
    notify();
}

void CanvasGroup::setIgnoreParentGroups(bool on) {
    ignoreParentGroups_ = on;
    notify();
}

void CanvasGroup::notify() {
    notifySubtree(gameObject());
}

float CanvasGroup::effectiveAlpha(const GameObject& object) {
    float a = 1.0f;
    walkGroups(object, [&](const CanvasGroup& g) {
        // A group of 0.5 on the object and one of 0.8 above it give 0.4.
        a *= g.alpha();
        return true;
    });
    return a;
}

bool CanvasGroup::allowsInteraction(const GameObject& object) {
    bool ok = true;
    walkGroups(object, [&](const CanvasGroup& g) { return ok = g.interactable(); });
    return ok;
}

bool CanvasGroup::allowsRaycasts(const GameObject& object) {
    bool ok = true;
    walkGroups(object, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts(); });
    return ok;
}

} // namespace engine::ui
