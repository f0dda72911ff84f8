// Tweens the HUD widgets share: a component's alpha, its object's scale and a rectangle's position, held by handle so a
// tween outliving its target does nothing.
#pragma once

#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"

#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace grove {

// Anything with alpha()/setAlpha(): images, canvas groups. A gone target is skipped.
template <class C> void setAlphaOf(const engine::ComponentHandle<C>& target, float alpha) {
    if (auto* t = target.get())
        t->setAlpha(alpha);
}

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

// A rectangle's anchored position.
inline engine::TweenRef moveTo(engine::TweenScheduler& tweens, engine::ComponentHandle<engine::ui::RectTransform> rt,
                               glm::vec2 end, float duration) {
    return tweens.to<glm::vec2>([rt] { return rt.get() ? rt.get()->anchoredPosition() : glm::vec2(0.0f); },
                                [rt](glm::vec2 p) {
                                    if (auto* r = rt.get())
                                        r->setAnchoredPosition(p);
                                },
                                end, duration);
}

} // namespace grove
