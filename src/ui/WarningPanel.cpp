/*
 * Shows one warning arrow at a time in answer to the log group event. An event leads to animate,
 * which fades the chosen image in and restarts the scale clock; update then drives the scale along
 * the curve and, at the end, starts a fade-out whose completion calls finish. All steps share
 * animationImage_, initScale_ and fade_, so a new warning must settle the previous image before it
 * replaces them.
 */
#include "ui/WarningPanel.h"

#include "scene/EventsController.h"
#include "ui/HudTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void WarningPanel::start() {
    for (auto& h : {leftWarningImage, rightWarningImage})
        if (auto* i = h.get())
            i->gameObject().setActive(false);
}

void WarningPanel::onEnable() {
    followings_.follow(*this, EventsController::OnLogGroupWarning, [this](LogDirection d) {
        if (d == LogDirection::Right)
            StartAnimatingRightWarningImage();
        else
            StartAnimatingLeftWarningImage();
    });
}

void WarningPanel::onDisable() {
    followings_.clear();
    fade_.kill();
}

void WarningPanel::animate(engine::ComponentHandle<engine::ui::Image> handle) {
    auto* image = handle.get();
    if (!image)
        return;
    // A new warning takes over: the one still showing goes back to rest at once.
    if (auto* previous = animationImage_.get(); previous && previous != image) {
        // Must happen before initScale_ is overwritten below, since it still holds the previous
        // image's own scale.
        previous->transform().setLocalScale(initScale_);
        previous->setAlpha(1.0f);
        previous->gameObject().setActive(false);
    }
    fade_.kill();
    // When the same image is warned again mid-animation, its current scale is a partly animated
    // one. Storing that as initScale_ would shrink or enlarge the arrow for good, so the value
    // from the first start is kept.
    const bool running = animationImage_.get() == image;
    image->setAlpha(0.0f);
    image->gameObject().setActive(true);
    if (!running)
        initScale_ = image->transform().localScale();
    animationImage_ = handle;
    image->transform().setLocalScale(glm::vec3(0.0f));
    t_ = 0.0f;
    scaleAnimStarted_ = true;
    fade_ = alphaTo(world().tweens(), handle, 1.0f, FADE).bindTo(gameObject().handle());
}

void WarningPanel::update() {
    if (!scaleAnimStarted_)
        return;
    auto* image = animationImage_.get();
    if (!image) {
        scaleAnimStarted_ = false;
        return;
    }
    // Speed divides the length: at speed 2, t_ reaches 1 in half the time.
    t_ += world().clock().smoothDeltaTime() * speed;
    // The curve multiplies the image's own scale: at t 0.15 the factor is 1.25, so a scale of 2
    // shows as 2.5. The clamp keeps a long frame from reading past the curve's end.
    image->transform().setLocalScale(scaleCurve.evaluate(std::min(t_, 1.0f)) * initScale_);
    if (t_ < 1.0f)
        return;
    scaleAnimStarted_ = false;
    // At speed 20 the scale ends after 0.05 while the 0.1 fade-in still runs; without the kill two
    // tweens would write the same alpha.
    fade_.kill();
    fade_ = alphaTo(world().tweens(), animationImage_, 0.0f, FADE)
                .onComplete([this] { finish(); })
                .bindTo(gameObject().handle());
}

void WarningPanel::finish() {
    if (auto* image = animationImage_.get()) {
        image->gameObject().setActive(false);
        image->setAlpha(1.0f);
        image->transform().setLocalScale(initScale_);
    }
    // Emptied so that the next warning on this image counts as a fresh start and reads its scale
    // again.
    animationImage_ = {};
}

} // namespace grove
