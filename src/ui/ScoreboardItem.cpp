/*
 * Switches a tile between its dark and lit images, either at once or through a two-part tween
 * sequence. Both routes begin with stopAnimation, so a new switch replaces the running one and
 * drops its callback. The instant route also puts scales and the flash image back to rest, which
 * is how OnDespawn readies the tile for its next use. The animated route parks its callback in
 * done_, swaps the images halfway and runs the callback once the flash image is hidden.
 */
#include "ui/ScoreboardItem.h"

#include "scene/AccessibilitySettings.h"

#include "ui/HudTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {
namespace {

void show(const engine::ComponentHandle<engine::ui::Image>& image, bool on) {
    if (auto* i = image.get())
        i->gameObject().setActive(on);
}

void setScale(const engine::ComponentHandle<engine::ui::Image>& image, float scale) {
    if (auto* i = image.get())
        i->transform().setLocalScale(glm::vec3(scale));
}

} // namespace

void ScoreboardItem::awake() {
    if (!rectTransform.get())
        rectTransform = engine::handleOf(engine::ui::rectOf(gameObject()));
}

void ScoreboardItem::onDisable() {
    stopAnimation();
}

void ScoreboardItem::stopAnimation() {
    sequence_.kill();
    done_ = nullptr;
}

void ScoreboardItem::OnDespawn() {
    SetScoreItemActive(false, false);
}

// cb is handed on only to the animated path; the instant one neither stores nor runs it.
void ScoreboardItem::SetScoreItemActive(bool active, bool animated, engine::InlineFunction<void()> cb) {
    if (animated) {
        AnimateActive(active, DEFAULT_DURATION, std::move(cb));
        return;
    }
    // Stopping comes first, or a tween still running could write its own scale over the values set
    // below.
    stopAnimation();
    show(activeImage, active);
    show(inactiveImage, !active);
    setScale(activeImage, 1.0f);
    setScale(inactiveImage, 1.0f);
    setScale(animateImage, 1.0f);
    show(animateImage, false);
}

void ScoreboardItem::AnimateActive(bool active, float duration, engine::InlineFunction<void()> cb) {
    stopAnimation();
    // Kept by the tile rather than captured, so the completion's captures stay small enough to need no heap.
    done_ = std::move(cb);
    const auto outgoing = active ? inactiveImage : activeImage;
    const auto incoming = active ? activeImage : inactiveImage;
    // The flash is made transparent before it is activated, so it doesn't show at an alpha left
    // from an earlier run.
    if (auto* flash = animateImage.get()) {
        flash->setAlpha(0.0f);
        flash->gameObject().setActive(true);
    }
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    const auto flash = animateImage;
    const auto alphaFromTo = [&tweens, flash](float from, float to, float d) {
        return tweens.fromTo<float>(
            [flash](float a) {
                if (auto* f = flash.get())
                    f->setAlpha(a);
            },
            from, to, d);
    };
    const auto scaleFromTo = [&tweens](engine::ComponentHandle<engine::ui::Image> image, float from, float to,
                                       float d) {
        return tweens.fromTo<float>([image](float s) { setScale(image, s); }, from, to, d);
    };
    // Both halves are laid out at once; the swap at the middle sets exactly the values the second half starts from.
    sequence_ = tweens.sequence();
    // Tiles light one after another, quicker than reduced flashing allows: then they light without the white wash.
    const float washAlpha = accessibilityOf(world()).reducedFlashing ? 0.0f : 0.5f;
    // Each half lasts duration, so the default 0.1 gives 0.2 seconds in all: up to 0.1 the wash
    // rises to 0.5 while the outgoing image swells to 1.5, then the wash fades and the incoming
    // image shrinks back to 1.
    sequence_.insert(0.0f, alphaFromTo(0.0f, washAlpha, duration))
        .insert(0.0f, scaleTo(tweens, animateImage, END_SCALE, duration))
        .insert(0.0f, scaleTo(tweens, outgoing, END_SCALE, duration))
        .insertCallback(duration,
                        [self, outgoing, incoming] {
                            auto* item = self.get();
                            if (!item)
                                return;
                            if (auto* p = item->succParticleSystem.get()) {
                                p->gameObject().setActive(true);
                                p->play();
                            }
                            // The outgoing image is put back to normal size before it is hidden,
                            // ready for a later switch. The incoming one appears at END_SCALE, the
                            // size the other had just reached, so the swap shows no jump.
                            setScale(outgoing, 1.0f);
                            show(outgoing, false);
                            show(incoming, true);
                            setScale(incoming, END_SCALE);
                        })
        .insert(duration, alphaFromTo(washAlpha, 0.0f, duration))
        .insert(duration, scaleFromTo(animateImage, END_SCALE, 1.0f, duration))
        .insert(duration, scaleFromTo(incoming, END_SCALE, 1.0f, duration))
        .onComplete([self] {
            auto* item = self.get();
            if (!item)
                return;
            show(item->animateImage, false);
            // The callback is moved out and done_ cleared before the call, because the callback
            // may start another animation on this tile, which would overwrite done_ while it was
            // still running.
            const auto cb = std::move(item->done_);
            item->done_ = nullptr;
            if (cb)
                cb();
        })
        .bindTo(gameObject().handle());
}

} // namespace grove
