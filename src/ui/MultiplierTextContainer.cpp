/*
 * Shows and hides a score multiplier badge in answer to two game events. A raised multiplier picks
 * its image and runs a pop-up: fade in at a prominent place, stay, then move and shrink into the
 * rest corner. Game start, or a multiplier back at 1, fades the badge out. Both animations live in
 * sequence_, and starting either one kills the other, so they do not fight over the alpha.
 */
#include "ui/MultiplierTextContainer.h"

#include "ui/HudTweens.h"

#include "scene/EventsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"

namespace grove {

void MultiplierTextContainer::start() {
    mImage_ = x2Image;
    if (auto* g = canvasGroup.get())
        g->setAlpha(0.0f);
}

void MultiplierTextContainer::onEnable() {
    followings_.follow(*this, EventsController::OnGameStart, [this] { ClearMultiplier(); });
    followings_.follow(*this, EventsController::OnTNTBonusHit, [this](int m) { OnTNTBonusHit(m); });
}

void MultiplierTextContainer::onDisable() {
    followings_.clear();
    sequence_.kill();
}

// Fades from the alpha the group has at that moment, so a pop-up cut short does not jump.
void MultiplierTextContainer::fadeTo(float alpha, float duration) {
    auto& tweens = world().tweens();
    const auto group = canvasGroup;
    sequence_.kill();
    sequence_ = tweens
                    .to<float>([group] { return group.get() ? group.get()->alpha() : 0.0f; },
                               [group](float a) {
                                   if (auto* g = group.get())
                                       g->setAlpha(a);
                               },
                               alpha, duration)
                    .bindTo(gameObject().handle());
}

void MultiplierTextContainer::ClearMultiplier() {
    // Without this reset, OnTNTBonusHit would take the new run's first x2 for a repeat and ignore
    // it if the last run ended on x2.
    currentMultiplier = 1;
    fadeTo(0.0f, CLEAR_FADE);
}

void MultiplierTextContainer::OnTNTBonusHit(int multiplier) {
    if (multiplier == currentMultiplier)
        return;
    currentMultiplier = multiplier;
    // Back to 1 when a mode ends: a badge reading x2 or x3 would be wrong, so it leaves instead.
    if (multiplier <= 1) {
        fadeTo(0.0f, SHOW_FADE);
        return;
    }
    auto* x2 = x2Image.get();
    auto* x3 = x3Image.get();
    if (multiplier == 2 && x2 && x3) {
        x2->gameObject().setActive(true);
        x3->gameObject().setActive(false);
        mImage_ = x2Image;
    } else if (multiplier == 3 && x2 && x3) {
        x3->gameObject().setActive(true);
        x2->gameObject().setActive(false);
        mImage_ = x3Image;
    }
    animate();
}

// Prefers the Canvas component's size, then the rect's own, and falls back to 1080 by 1920
// portrait when canvasRT is not set.
glm::vec2 MultiplierTextContainer::canvasSizeNow() const {
    const auto* rt = canvasRT.get();
    if (!rt)
        return {1080.0f, 1920.0f};
    const auto* canvas = rt->gameObject().getComponent<engine::ui::Canvas>();
    return canvas ? canvas->size() : rt->size();
}

void MultiplierTextContainer::animate() {
    auto& rt = engine::ui::rectOf(gameObject());
    // The rest corner is where the badge was placed; it is read once, since later raises find it there or moving.
    if (!restKnown_) {
        endAnchorPos = rt.anchoredPosition();
        restKnown_ = true;
    }
    sequence_.kill();
    if (auto* g = canvasGroup.get())
        g->setAlpha(0.0f);
    const glm::vec2 canvas = canvasSizeNow();
    // The pivot is top-left, so half the image's width comes off x to centre it. A 200 wide image
    // on a 1920 wide landscape canvas gets 1920 - 230 - 100 = 1590; on a 1080 wide portrait one,
    // 540 - 100 = 440.
    const float imageWidth = mImage_.get() ? mImage_.get()->nativeSize().x : 0.0f;
    // In landscape the middle of the canvas is the chopper's axe.
    if (canvas.x > canvas.y)
        rt.setAnchoredPosition({canvas.x - landscapeColumn * 0.5f - imageWidth * 0.5f, landscapeInitYPos});
    else
        rt.setAnchoredPosition({canvas.x * 0.5f - imageWidth * 0.5f, initYPos});
    // An earlier pop-up leaves the badge at half size, while the centring above counts on full
    // size.
    transform().setLocalScale(glm::vec3(1.0f));

    auto& tweens = world().tweens();
    const auto group = canvasGroup;
    const auto self = engine::handleOf(rt);
    auto& tr = transform();
    sequence_ = tweens.sequence();
    // Fade, stay and settle take 0.3 + 2.85 + 0.3 = 3.45 s; the shrink is joined to the move, so
    // both run together. The transform is captured by reference, so the sequence must not outlive
    // this object.
    sequence_
        .append(tweens.to<float>([group] { return group.get() ? group.get()->alpha() : 0.0f; },
                                 [group](float a) {
                                     if (auto* g = group.get())
                                         g->setAlpha(a);
                                 },
                                 1.0f, SHOW_FADE))
        .appendInterval(STAY)
        .append(moveTo(tweens, self, endAnchorPos, SETTLE))
        .join(tweens.to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                   glm::vec3(REST_SCALE), SETTLE))
        .bindTo(gameObject().handle());
}

} // namespace grove
