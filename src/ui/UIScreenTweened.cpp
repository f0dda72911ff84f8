/*
 * Animates a screen's panels and backdrop as it opens and closes. Creation collects the panels'
 * rects and the backdrop's resting alpha, which the later animations rely on. Entering and exiting
 * share one builder, play, which replaces the running sequence with a new one; the caller then
 * appends the completion step, so it comes after the fades and slides. With IsAnimated off, the
 * completion step runs at once, inside the call. The manager sets that flag just before it calls
 * OnEnter or OnExit.
 */
#include "ui/UIScreenTweened.h"

#include "scene/AccessibilitySettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace grove {

// The rect list is rebuilt index for index with the panel list. A panel that is missing or has no
// rect gets an empty handle, so with the panels A, none, C the rect of C stays at index 2.
void UIScreenTweened::OnCreated() {
    rectTransformsToTween.clear();
    for (const auto& g : canvasGroupsToTween) {
        auto* group = g.get();
        auto* rt = group ? group->gameObject().getComponent<engine::ui::RectTransform>() : nullptr;
        rectTransformsToTween.push_back(rt ? engine::handleOf(*rt)
                                           : engine::ComponentHandle<engine::ui::RectTransform>{});
    }
    // Has to be read before the first fade: an exit takes the backdrop to 0, and the resting value
    // could not be recovered from the image afterwards.
    if (auto* backdrop = backgroundImageToFade.get())
        backgroundImageDefaultAlpha = backdrop->alpha();
}

// Puts everything in the state in which an enter animation ends: panels opaque at anchored
// position 0, 0 and the backdrop at its resting alpha. The index test covers a rect list shorter
// than the panel list.
void UIScreenTweened::showAtRest() {
    for (std::size_t i = 0; i < canvasGroupsToTween.size(); ++i) {
        if (auto* g = canvasGroupsToTween[i].get())
            g->setAlpha(1.0f);
        if (auto* rt = i < rectTransformsToTween.size() ? rectTransformsToTween[i].get() : nullptr)
            rt->setAnchoredPosition({0.0f, 0.0f});
    }
    if (auto* backdrop = backgroundImageToFade.get())
        backdrop->setAlpha(backgroundImageDefaultAlpha);
}

void UIScreenTweened::PlayEnterAnimation() {
    if (!IsAnimated) {
        // The old sequence has to stop first, otherwise it could go on writing over the values set
        // below.
        animation_.kill();
        // An earlier animated exit left the panels hidden.
        showAtRest();
        OnEnterAnimationCompleted();
        return;
    }
    play(true).appendCallback([this] { OnEnterAnimationCompleted(); });
}

void UIScreenTweened::PlayExitAnimation() {
    if (!IsAnimated) {
        // Panels are not reset here, since the next enter sets its own starting values whether it
        // is animated or not.
        animation_.kill();
        OnExitAnimationCompleted();
        return;
    }
    play(false).appendCallback([this] { OnExitAnimationCompleted(); });
}

engine::TweenRef UIScreenTweened::play(bool show) {
    // Killing the previous sequence first means that a close during the enter animation leaves a
    // single sequence driving the panels.
    animation_.kill();
    auto& tweens = world().tweens();
    animation_ = tweens.sequence();
    // Unscaled time keeps the animation moving when game time is slowed or stopped.
    animation_.setEase(engine::Ease::Linear).setUnscaled().bindTo(handle());
    FadeCanvasGroups(animation_, show);
    // The backdrop uses the per-item slide duration, but without the accessibility adjustment the
    // slides get. Without timing the duration is 0, so the backdrop goes straight to its target
    // and the sequence still reaches the completion step.
    const float duration =
        tweenAnimationInfo ? (show ? tweenAnimationInfo->showDurationPerItem : tweenAnimationInfo->hideDurationPerItem)
                           : 0.0f;
    if (show)
        FadeBackgroundImage(animation_, 0.0f, backgroundImageDefaultAlpha, duration);
    else
        FadeBackgroundImage(animation_, backgroundImageDefaultAlpha, 0.0f, duration);
    return animation_;
}

// Each panel gets a fade and a slide that start together at its index times the delay: with a
// delay of 0.1 the third panel starts at 0.2. Both directions walk the list front to back, so the
// first panel to enter is also the first to leave.
void UIScreenTweened::FadeCanvasGroups(engine::TweenRef& sequence, bool useShowSettings) {
    const auto* info = tweenAnimationInfo.get();
    if (!info) {
        // Without timing the panels simply appear (and vanish with the object at the exit's end).
        if (useShowSettings)
            showAtRest();
        return;
    }
    auto& tweens = world().tweens();
    const float delay = useShowSettings ? info->showDelayBetweenItems : info->hideDelayBetweenItems;
    const float fadeFrom = useShowSettings ? info->hiddenAlpha : 1.0f;
    const float fadeTo = useShowSettings ? 1.0f : info->hiddenAlpha;
    const float fadeDuration = useShowSettings ? info->showFadeDurationPerItem : info->hideFadeDurationPerItem;
    // With a movementDistance of 100 a panel enters from y 100 to 0 and leaves from 0 to -100, so
    // it keeps moving the same way.
    const float slideFrom = useShowSettings ? info->movementDistance : 0.0f;
    const float slideTo = useShowSettings ? 0.0f : -info->movementDistance;
    const auto& a11y = accessibilityOf(world());
    // Only the slide's duration and ease pass through the accessibility settings; the fade keeps
    // its own duration and a linear ease.
    const float slideDuration =
        a11y.motionDuration(useShowSettings ? info->showDurationPerItem : info->hideDurationPerItem);
    const engine::Ease slideEase = a11y.motionEase(useShowSettings ? engine::Ease::OutBounce : engine::Ease::InSine);
    for (std::size_t i = 0; i < canvasGroupsToTween.size(); ++i) {
        const float at = static_cast<float>(i) * delay;
        const auto group = canvasGroupsToTween[i];
        if (auto* g = group.get()) {
            // Written now and not when the tween begins, or a later panel would show its old alpha
            // until its delay is over.
            g->setAlpha(fadeFrom);
            // The callbacks hold the handle and look the panel up at each step, so one that has
            // gone in the meantime is skipped.
            sequence.insert(at, tweens
                                    .to<float>([group] { return group.get() ? group.get()->alpha() : 0.0f; },
                                               [group](float a) {
                                                   if (auto* g = group.get())
                                                       g->setAlpha(a);
                                               },
                                               fadeTo, fadeDuration)
                                    .setEase(engine::Ease::Linear));
        }
        const auto rect = i < rectTransformsToTween.size() ? rectTransformsToTween[i]
                                                           : engine::ComponentHandle<engine::ui::RectTransform>{};
        if (auto* rt = rect.get()) {
            // This resets x to 0 once; the tween then writes only y and keeps whatever x the panel
            // has.
            rt->setAnchoredPosition({0.0f, slideFrom});
            sequence.insert(at, tweens
                                    .to<float>([rect] { return rect.get() ? rect.get()->anchoredPosition().y : 0.0f; },
                                               [rect](float y) {
                                                   if (auto* r = rect.get())
                                                       r->setAnchoredPosition({r->anchoredPosition().x, y});
                                               },
                                               slideTo, slideDuration)
                                    .setEase(slideEase));
        }
    }
}

void UIScreenTweened::FadeBackgroundImage(engine::TweenRef& sequence, float startAlpha, float targetAlpha,
                                          float duration) {
    const auto backdrop = backgroundImageToFade;
    auto* image = backdrop.get();
    if (!image)
        return;
    // The start alpha is applied at once, so the backdrop does not show its old alpha before the
    // sequence first advances. The tween sits at time 0 and so runs alongside the first panel,
    // whatever the delay between panels.
    image->setAlpha(startAlpha);
    sequence.insert(0.0f, world()
                              .tweens()
                              .fromTo<float>(
                                  [backdrop](float a) {
                                      if (auto* b = backdrop.get())
                                          b->setAlpha(a);
                                  },
                                  startAlpha, targetAlpha, duration)
                              .setEase(engine::Ease::Linear));
}

} // namespace grove
