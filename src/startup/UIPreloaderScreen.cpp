/*
 * Switches the start-up screen between three parts: the loading indicator, the progress bar and
 * the error panel. Each switch stops the running fades, fades out the parts that are not wanted
 * and fades in the one that is, with the current part kept in the state field. Fades only change
 * alpha, so a part stays active once it has been shown, and OnRetry uses this to tell whether the
 * bar has been reached. Fades and the fill run in unscaled time, so game time does not hold them
 * up.
 */
#include "startup/UIPreloaderScreen.h"

#include "ui/UIScreenManagerBase.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"

namespace grove {
namespace {

// Gives an empty handle when the group is null, has no child, or its first child lacks the
// component; the callers check the handle before use.
template <class T> engine::ComponentHandle<T> firstChildComponent(const engine::ui::CanvasGroup* group) {
    if (!group)
        return {};
    auto* child = group->transform().child(0);
    auto* component = child ? child->gameObject().getComponent<T>() : nullptr;
    return component ? engine::handleOf(*component) : engine::ComponentHandle<T>{};
}

} // namespace

// Needs the three group handles to be set already. The parts begin transparent and inactive, so
// the first showing of each fades in from 0.
void UIPreloaderScreen::OnCreated() {
    UIScreenTweened::OnCreated();
    progressBarFill = firstChildComponent<engine::ui::Image>(progressBar.get());
    if (auto* fill = progressBarFill.get())
        fill->setFillAmount(0.0f);
    errorText = firstChildComponent<engine::ui::RichText>(errorGroup.get());
    if (auto* text = errorText.get())
        text->setText("");
    for (auto* group : {infinite.get(), progressBar.get(), errorGroup.get()})
        if (group) {
            group->setAlpha(0.0f);
            group->gameObject().setActive(false);
        }
}

// Starts from the group's present alpha, so a fade that replaces a half-finished one goes on from
// there without a jump. The group is held by handle because it may go before the tween does.
engine::TweenRef UIPreloaderScreen::fade(engine::ui::CanvasGroup& group, float to, float duration, float delay,
                                         engine::Ease ease) {
    auto handle = engine::handleOf(group);
    auto tween = world()
                     .tweens()
                     .to<float>([handle] { return handle.get() ? handle.get()->alpha() : 0.0f; },
                                [handle](float a) {
                                    if (auto* g = handle.get())
                                        g->setAlpha(a);
                                },
                                to, duration)
                     .setEase(ease)
                     .setUnscaled()
                     .bindTo(gameObject().handle());
    if (delay > 0.0f)
        tween.setDelay(delay);
    return tween;
}

// Leaves no old fade running against a new one on the same group. The bar's fill tween is not
// among them and goes on through a change of part.
void UIPreloaderScreen::stopFades() {
    for (auto* t : {&tweenInfiniteShow, &tweenInfiniteHide, &tweenProgressBarShow, &tweenProgressBarHide,
                    &tweenErrorShow, &tweenErrorHide}) {
        t->kill();
        *t = {};
    }
}

// Only hides: the caller shows the next part itself. Hidden parts keep their objects active at
// alpha 0.
void UIPreloaderScreen::prepareFor(PreloadState next) {
    stopFades();
    const auto hide = [this](engine::ComponentHandle<engine::ui::CanvasGroup>& part, engine::TweenRef& tween) {
        if (auto* g = part.get())
            tween = fade(*g, 0.0f, HIDE_DURATION, 0.0f, engine::Ease::Linear);
    };
    if (next != PreloadState::Infinite)
        hide(infinite, tweenInfiniteHide);
    if (next != PreloadState::Progress)
        hide(progressBar, tweenProgressBarHide);
    if (next != PreloadState::Error)
        hide(errorGroup, tweenErrorHide);
}

// The state changes even when the group is missing, so later calls still see the right part as
// current.
void UIPreloaderScreen::showIndicator(float delay) {
    state = PreloadState::Infinite;
    if (auto* g = infinite.get()) {
        g->gameObject().setActive(true);
        tweenInfiniteShow = fade(*g, 1.0f, SHOW_DURATION, delay, engine::Ease::Linear);
    }
}

void UIPreloaderScreen::showProgressBar() {
    state = PreloadState::Progress;
    if (auto* g = progressBar.get()) {
        g->gameObject().setActive(true);
        tweenProgressBarShow = fade(*g, 1.0f, SHOW_DURATION, 0.0f, engine::Ease::OutCubic);
    }
}

void UIPreloaderScreen::Show() {
    // On the scene's stack, so that back reaches this screen; the open itself has no animation of its own.
    if (auto* manager = UIScreenManagerBase::Instance(); manager && !manager->IsScreenOpen(this))
        manager->OpenScreen(this, {}, false);
    else if (!gameObject().activeSelf())
        gameObject().setActive(true);
    // Only this first showing waits; a retry brings the indicator back with no delay.
    showIndicator(SHOW_DELAY);
}

void UIPreloaderScreen::OnNewProgress(float percent) {
    if (percent <= 0.0f)
        return;
    // The fades run only on entering this state. Progress that comes while the error is showing
    // also hides the error and brings the bar back.
    if (state != PreloadState::Progress) {
        prepareFor(PreloadState::Progress);
        showProgressBar();
    }
    auto* fill = progressBarFill.get();
    if (!fill)
        return;
    // The old tween must stop first, or both would write the fill. The new one starts at the
    // amount shown: if the bar stands at 0.2 and 50 comes in, it moves from 0.2 to 0.5.
    fillTween.kill();
    auto handle = progressBarFill;
    fillTween = world()
                    .tweens()
                    .to<float>([handle] { return handle.get() ? handle.get()->fillAmount() : 0.0f; },
                               [handle](float f) {
                                   if (auto* i = handle.get())
                                       i->setFillAmount(f);
                               },
                               percent / 100.0f, FILL_DURATION)
                    .setUnscaled()
                    .bindTo(gameObject().handle());
}

// A further error while one is showing replaces the text without fading the panel in again.
void UIPreloaderScreen::OnErrorMessage(const std::string& text) {
    if (state != PreloadState::Error) {
        prepareFor(PreloadState::Error);
        state = PreloadState::Error;
        if (auto* g = errorGroup.get()) {
            g->gameObject().setActive(true);
            tweenErrorShow = fade(*g, 1.0f, SHOW_DURATION, 0.0f, engine::Ease::OutCubic);
        }
    }
    if (auto* t = errorText.get())
        t->setText(text);
}

bool UIPreloaderScreen::OnRetry() {
    if (state != PreloadState::Error)
        return false;
    // The bar's object is inactive until the first progress and stays active afterwards. A load
    // that failed at 40 percent therefore returns to the bar, and one that failed before any
    // progress returns to the indicator.
    if (auto* bar = progressBar.get(); bar && bar->gameObject().activeSelf()) {
        prepareFor(PreloadState::Progress);
        showProgressBar();
    } else {
        prepareFor(PreloadState::Infinite);
        showIndicator(0.0f);
    }
    // Tells the caller that the error was showing and has been left, so the load may start again.
    return true;
}

// There is no screen to go back to during start-up, so back quits the application.
void UIPreloaderScreen::PerformBack() {
    if (auto* engine = engine::Engine::current())
        engine->quit();
}

} // namespace grove
