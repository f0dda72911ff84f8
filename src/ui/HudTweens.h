// Tweens the HUD widgets share: a component's alpha and its object's scale, held by handle so a tween
// outliving its target does nothing.
#pragma once

#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"

#include <glm/vec3.hpp>

namespace grove {

// Anything with alpha()/setAlpha(): images, canvas groups.
template <class C>
engine::TweenRef alphaTo(engine::TweenScheduler& tweens, engine::ComponentHandle<C> target, float end, float duration) {
    return tweens.to<float>([target] { return target.get() ? target.get()->alpha() : 0.0f; },
                            [target](float a) {
                                if (auto* t = target.get())
                                    t->setAlpha(a);
                            },
                            end, duration);
}

template <class C>
engine::TweenRef scaleTo(engine::TweenScheduler& tweens, engine::ComponentHandle<C> target, float end, float duration) {
    return tweens.to<glm::vec3>(
        [target] { return target.get() ? target.get()->transform().localScale() : glm::vec3(1); },
        [target](glm::vec3 s) {
            if (auto* t = target.get())
                t->transform().setLocalScale(s);
        },
        glm::vec3(end), duration);
}

} // namespace grove
