/*
 * Pops the tick over the board and, after a further delay, runs a callback. AnimateThick works in
 * two stages: sequence_ shrinks and fades the images, and its completion starts delayed_, which
 * holds the callback. Each place that stops the animation kills both, since either may be the live
 * one.
 */
#include "ui/ScoreboardThick.h"

#include "scene/AccessibilitySettings.h"

#include "ui/HudTweens.h"

#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace grove {
namespace {

void show(const engine::ComponentHandle<engine::ui::Image>& image, bool on) {
    if (auto* i = image.get())
        i->gameObject().setActive(on);
}

} // namespace

void ScoreboardThick::start() {
    if (auto* p = thickParticleSystem.get())
        p->gameObject().setActive(false);
    show(thick, false);
    show(whiteThick, false);
}

void ScoreboardThick::onDisable() {
    sequence_.kill();
    delayed_.kill();
}

void ScoreboardThick::AnimateThick(std::function<void()> cb, float cbDelay) {
    sequence_.kill();
    delayed_.kill();
    if (auto* audio = AudioManager::Instance())
        audio->PlayScoreboardThick();
    const auto& a11y = accessibilityOf(world());
    for (const auto& image : {thick, whiteThick})
        if (auto* i = image.get()) {
            // Both images start oversized at 1.6 and shrink to 1. Scale and alpha are set again on
            // each run because the previous one left them at their end values.
            i->transform().setLocalScale(glm::vec3(THICK_MAX_SCLAE));
            i->setAlpha(1.0f);
            i->gameObject().setActive(true);
        }
    // The white flash over the tick, left out with reduced flashing.
    if (auto* w = whiteThick.get(); w && a11y.reducedFlashing)
        w->setAlpha(0.0f);
    // OutBack overshoots its target, so the tick dips a little below full size before settling;
    // the accessibility settings have the last word on the ease.
    const engine::Ease pop = a11y.motionEase(engine::Ease::OutBack);
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    sequence_ = tweens.sequence();
    sequence_
        .insertCallback(0.0f,
                        [self] {
                            auto* t = self.get();
                            if (auto* p = t ? t->thickParticleSystem.get() : nullptr) {
                                p->gameObject().setActive(true);
                                p->play();
                            }
                        })
        .insert(0.0f, alphaTo(tweens, whiteThick, 0.0f, ANIM_DURATION))
        .insert(0.0f, scaleTo(tweens, thick, 1.0f, ANIM_DURATION).setEase(pop))
        .insert(0.0f, scaleTo(tweens, whiteThick, 1.0f, ANIM_DURATION).setEase(pop))
        .onComplete([self, cbDelay, cb = std::move(cb)]() mutable {
            auto* t = self.get();
            if (!t)
                return;
            // With the default delay the callback comes 0.3 + 1.0 = 1.3 seconds after the start at
            // normal game speed. The lambda is mutable so that cb can be moved on into the delayed
            // call instead of copied.
            t->delayed_ = t->world()
                              .tweens()
                              .delayedCall(cbDelay,
                                           [cb = std::move(cb)] {
                                               if (cb)
                                                   cb();
                                           })
                              .setUnscaled()
                              .bindTo(t->gameObject().handle());
        })
        .bindTo(gameObject().handle());
}

void ScoreboardThick::ResetThick() {
    sequence_.kill();
    delayed_.kill();
    show(thick, false);
    show(whiteThick, false);
}

} // namespace grove
