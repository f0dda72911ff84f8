/*
 * Runs an endless fade on a graphic between enable and disable, and can switch the object off at a
 * dark moment.
 */
#include "ui/ImageFlasher.h"

#include "scene/AccessibilitySettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void ImageFlasher::awake() {
    if (!image.get())
        if (auto* g = gameObject().getComponent<engine::ui::Graphic>())
            image = engine::handleOf(*g);
}

void ImageFlasher::onEnable() {
    disableWhenInvisible_ = false;
    auto* g = image.get();
    if (!g)
        return;
    // Hidden at once, so an alpha left from the last run does not show before the tween's first
    // update.
    g->setAlpha(0.0f);
    const auto target = image;
    flash_ = world()
                 .tweens()
                 .fromTo<float>(
                     [target](float a) {
                         if (auto* x = target.get())
                             x->setAlpha(a);
                     },
                     0.0f, 1.0f, accessibilityOf(world()).flashDuration(flashDuration))
                 .setEase(engine::Ease::Linear)
                 .setLoops(-1, engine::LoopType::Yoyo)
                 .setUnscaled()
                 .onStepComplete([this, target] {
                     // A step ends at alpha 1 or 0, so the threshold skips the bright end: a
                     // request made during a fade-in waits for the following fade-out.
                     const auto* x = target.get();
                     if (disableWhenInvisible_ && x && x->alpha() < INVISIBLE_ALPHA)
                         gameObject().setActive(false);
                 })
                 .bindTo(gameObject().handle());
}

void ImageFlasher::onDisable() {
    flash_.kill();
}

} // namespace grove
