/*
 * Runs the layout pass as two walks over a subtree, skipping inactive and dying children. The
 * fitting walk finishes first, so groups arrange with fitted sizes.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

template <class F> void eachChild(RectTransform& rt, F&& f) {
    for (Transform* child : rt.transform().children()) {
        GameObject& o = child->gameObject();
        if (!o.activeSelf() || o.isDestroying())
            continue;
        if (auto* r = o.getComponent<RectTransform>())
            f(*r);
    }
}

void fit(RectTransform& rt) {
    // Children first: a fitter's result can depend on the sizes already fitted below it.
    eachChild(rt, [](RectTransform& c) { fit(c); });
    rt.gameObject().forEachComponent<ContentSizeFitter>([](ContentSizeFitter& f) {
        if (f.enabled())
            f.apply();
    });
}

void arrangeAll(RectTransform& rt) {
    rt.gameObject().forEachComponent<LayoutGroup>([](LayoutGroup& g) {
        if (g.enabled())
            g.arrange();
    });
    // After the group has run, so a nested group arranges inside the rectangle its parent just
    // gave it.
    eachChild(rt, [](RectTransform& c) { arrangeAll(c); });
}

} // namespace

void LayoutRebuilder::rebuild(RectTransform& root) {
    fit(root);
    arrangeAll(root);
}

void LayoutRebuilder::forceRebuildLayoutImmediate(RectTransform& root) {
    rebuild(root);
    root.applyRecursive();
}

} // namespace engine::ui
