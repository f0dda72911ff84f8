/*
 * Shifts the rectangle up once, in start, if the safe area's width or height differs from the
 * screen's.
 */
#include "scene/PhoneXFix.h"

#include "engine/app/Engine.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace grove {

void PhoneXFix::start() {
    auto* rt = buttonRT.get();
    auto* e = engine::Engine::current();
    if (!rt || !e)
        return;
    const glm::vec4 safe = e->platform().safeArea();
    const glm::vec2 screen(e->platform().screenSize());
    if (std::fabs(safe.z - screen.x) <= 0.001f && std::fabs(safe.w - screen.y) <= 0.001f)
        return;
    const glm::vec2 p = rt->anchoredPosition();
    // A lower edge of 68 at multiplier 0.5 raises it by 34.
    rt->setAnchoredPosition({p.x, p.y + safe.y * safeAreaMultiplier});
}

} // namespace grove
