/*
 * Gives themes hide and show calls that do nothing unless overridden, and a delayed tween of an
 * object's local height.
 */
#include "scene/ThemeBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void ThemeBase::HideForegroundSprite(float) {}
void ThemeBase::ShowForegroundSprite(float) {}

engine::TweenRef ThemeBase::moveLocalY(engine::GameObject& object, float y, float seconds, float delay) {
    // The lambdas keep this raw pointer, so the tween must stay bound to the object.
    engine::Transform* t = &object.transform();
    return object.world()
        .tweens()
        .to<float>([t] { return t->localPosition().y; },
                   [t](float v) {
                       // Re-read at each step, so x and z changes made meanwhile survive.
                       auto p = t->localPosition();
                       p.y = v;
                       t->setLocalPosition(p);
                   },
                   y, seconds)
        .setDelay(delay)
        .bindTo(object.handle());
}

} // namespace grove
