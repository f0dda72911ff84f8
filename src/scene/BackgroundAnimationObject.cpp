/*
 * Builds an endless scenery loop out of single plays: each play registers a completion callback,
 * and that callback picks and starts the next animation. The two fire classes inherit this loop,
 * slow it down under reduced flashing, and add tweens that move or fade them. Hiding a fire
 * deactivates its object only when its move completes.
 */
#include "scene/BackgroundAnimationObject.h"

#include "scene/AccessibilitySettings.h"

#include "scene/ThemeBase.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

engine::skeleton::AnimationState* BackgroundAnimationObject::state() const {
    auto* view = skeletonAnimation.get();
    return view ? view->animationState() : nullptr;
}

void BackgroundAnimationObject::start() {
    auto* s = state();
    if (!s || idleAnimationKey.empty())
        return;
    // Set on the whole animation state, so later plays in the chain keep this speed without
    // setting it again.
    s->timeScale = timeScale * speedShare();
    play(idleAnimationKey, startTimePercentage);
}

void BackgroundAnimationObject::play(const std::string& name, float startShare) {
    auto* s = state();
    // Played without looping, because the choice between the two idles is made at each completion.
    // The callback belongs to this one entry, so every play has to attach it anew.
    const auto id = s->setAnimation(0, name, false);
    ++idleAnimationCount;
    auto* e = s->entry(id);
    if (!e)
        return;
    // A share of 0.25 on a 4 second animation starts it at second 1.
    if (startShare > 0.0f)
        s->setTrackTime(id, startShare * e->duration());
    // The callback holds a handle instead of this, since it may fire after the component is
    // destroyed.
    const auto self = engine::handleOf(*this);
    e->onComplete = [self](engine::skeleton::TrackEntryId entry) {
        if (auto* b = self.get(); b && self.alive())
            b->HandleAnimationComplete(entry);
    };
}

void BackgroundAnimationObject::HandleAnimationComplete(engine::skeleton::TrackEntryId) {
    if (!state())
        return;
    // The count already includes the play that just ended: after three idles it is 3 and the
    // second variant plays, at 4 and 5 the idle returns, at 6 the second again. A step of 0 or
    // less is ruled out before the modulo, which would otherwise divide by zero.
    const bool second =
        animationRationStep > 0 && idleAnimationCount != 0 && idleAnimationCount % animationRationStep == 0;
    play(second ? idleAnimation2Key : idleAnimationKey, 0.0f);
}

namespace {

// With reduced flashing the fires' flicker runs slower.
float fireSpeed(engine::World& world) {
    return accessibilityOf(world).reducedFlashing ? AccessibilitySettings::CALM_FIRE_SPEED : 1.0f;
}

} // namespace

float FireBackgroundAnimationObject::speedShare() {
    return fireSpeed(world());
}

float GodFireBackgroundAnimationObject::speedShare() {
    return fireSpeed(world());
}

void FireBackgroundAnimationObject::ShowFireAnimation(float delay) {
    // Read again at each show, so a flashing choice changed since start takes effect.
    if (auto* s = state())
        s->timeScale = speedShare();
    ThemeBase::moveLocalY(gameObject(), shownPositionY, FIRE_DISPLAY_ANIMATION_DURATION, delay);
}

void FireBackgroundAnimationObject::HideFireAnimation(float delay) {
    const auto object = gameObject().handle();
    ThemeBase::moveLocalY(gameObject(), hiddenPosY, FIRE_DISPLAY_ANIMATION_DURATION, delay).onComplete([object] {
        if (auto* o = object.get(); o && object.alive())
            o->setActive(false);
    });
}

engine::TweenRef GodFireBackgroundAnimationObject::fadeAlpha(float to, float seconds) {
    auto* view = skeletonAnimation.get();
    auto* sk = view ? view->skeleton() : nullptr;
    // The lambdas keep a raw skeleton pointer, so the tween is bound to the object of the view it
    // came from. Without a skeleton the tween reads 0 and writes nothing.
    return world()
        .tweens()
        .to<float>([sk] { return sk ? sk->alpha : 0.0f; },
                   [sk](float a) {
                       if (sk)
                           sk->alpha = a;
                   },
                   to, seconds)
        .bindTo(view ? view->gameObject().handle() : gameObject().handle());
}

void GodFireBackgroundAnimationObject::ShowBackgroundFire() {
    gameObject().setActive(true);
    auto* view = skeletonAnimation.get();
    if (!view || !view->skeleton())
        return;
    // Transparency and the start height are set before the tweens begin, so a repeated show fades
    // and rises from the beginning.
    view->skeleton()->alpha = 0.0f;
    if (auto* s = state())
        s->timeScale = speedShare();
    auto p = view->transform().localPosition();
    p.y = startPosY;
    view->transform().setLocalPosition(p);
    const auto& a11y = accessibilityOf(world());
    // The fade takes a fifth of the rise, 0.06 s of the default 0.3 s, before flashDuration
    // applies its limit.
    fadeAlpha(a11y.reducedFlashing ? AccessibilitySettings::CALM_FIRE_ALPHA : 1.0f,
              a11y.flashDuration(animDuration * 0.2f));
    ThemeBase::moveLocalY(view->gameObject(), endPosY, animDuration, 0.0f);
}

void GodFireBackgroundAnimationObject::HideBackgroundFire() {
    if (!gameObject().activeInHierarchy())
        return;
    const auto object = gameObject().handle();
    ThemeBase::moveLocalY(gameObject(), endPosY, animDuration, 0.0f).onComplete([object] {
        if (auto* o = object.get(); o && object.alive())
            o->setActive(false);
    });
    fadeAlpha(0.0f, animDuration * 0.2f);
}

} // namespace grove
