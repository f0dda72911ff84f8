/*
 * Shows the log threshold of a locked character and runs the video offer through to the unlock. An
 * update hides the offer and starts a delay; then the button appears, a press swaps it for the
 * loader and asks the row's data for a video, and the answer comes back through videoAnswered and,
 * after another pause, answerLater. That ends either in the row's OnRowUnlocked or in the offer
 * returning. OnExitPanel ends the offer at any point, and exiting_ keeps the exit from running
 * twice until the next update.
 */
#include "ui/CharacterStateLockedPanel.h"

#include "ui/CharacterRowComponent.h"
#include "ui/HudTweens.h"
#include "ui/TweenButton.h"
#include "ui/UICharactersScreen.h"
#include "ui/UiResources.h"

#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"
#include "game/CharacterData.h"

#include <exception>

namespace grove {
namespace {

constexpr const char* TAG = "CharacterStateLockedPanel";

void setAlpha(engine::ComponentHandle<engine::ui::CanvasGroup> c, float a) {
    if (auto* g = c.get())
        g->setAlpha(a);
}

} // namespace

// Without a screen or its settings a fade goes to fully transparent; the two durations below fall
// back to 0.2 seconds in the same way.
float CharacterStateLockedPanel::hiddenAlpha() const {
    const auto* screen = charactersScreen.get();
    const auto* info = screen ? screen->GetScreenTweenAnimationInfo() : nullptr;
    return info ? info->HiddenAlpha() : 0.0f;
}

float CharacterStateLockedPanel::showFade() const {
    const auto* screen = charactersScreen.get();
    const auto* info = screen ? screen->GetScreenTweenAnimationInfo() : nullptr;
    return info ? info->ShowFadeDurationPerItem() : 0.2f;
}

float CharacterStateLockedPanel::hideFade() const {
    const auto* screen = charactersScreen.get();
    const auto* info = screen ? screen->GetScreenTweenAnimationInfo() : nullptr;
    return info ? info->HideFadeDurationPerItem() : 0.2f;
}

void CharacterStateLockedPanel::UpdateCharacterData(const UICharacterConfig& config, const CharacterData& data) {
    CharacterStatePanel::UpdateCharacterData(config, data);
    // Arms OnExitPanel again; after an earlier exit it would otherwise return early and leave the
    // panel up.
    exiting_ = false;
    if (config.data)
        showSprite(visual, config.data->lockedIcon);
    setShown(tagLocked, false);
    setShown(tweenButtonWatchAds, false);
    // The log logic.
    setShown(tagLocked, true);
    if (auto* t = lockText.get())
        t->setText(engine::ui::format(LOGS_FORMAT, static_cast<long long>(data.logsCount)));
    // The group is made transparent while the button is still hidden, so the later offer fades in
    // from nothing instead of popping up.
    setAlpha(adCanvasGroup, 0.0f);
    offerFade_.kill();
    if (gameObject().activeInHierarchy())
        startRoutine(offerLater(), "video offer");
}

engine::Routine CharacterStateLockedPanel::offerLater() {
    co_await engine::waitSeconds(VIDEO_OFFER_DELAY);
    const CharacterData* data = GetCharacterData();
    // Checked after the wait, against the row's data at that moment, so a character unlocked in
    // the meantime gets no offer.
    if (data && data->unlockType == UnlockType::Ads && data->isLocked())
        showVideoOffer();
}

void CharacterStateLockedPanel::showVideoOffer() {
    auto* button = tweenButtonWatchAds.get();
    const CharacterData* data = GetCharacterData();
    if (!button || !data)
        return;
    button->gameObject().setActive(true);
    button->setInteractable(true);
    // The callback holds a handle and not this, so a click after the panel is gone finds null and
    // does nothing.
    const auto self = engine::handleOf(*this);
    watchClick_ = button->onClick.subscribe(gameObject().handle(), [self] {
        if (auto* p = self.get())
            p->OnWatchAdButtonClick();
    });
    setShown(adsCanvas, true);
    setAlpha(adsCanvas, 1.0f);
    setShown(loaderAdsCanvas, false);
    if (auto* t = adsText.get())
        t->setText(engine::ui::format(ADS_FORMAT, static_cast<long long>(data->getRemainingAdsToUnlock())));
    offerFade_.kill();
    offerFade_ = alphaTo(world().tweens(), adCanvasGroup, 1.0f, OFFER_FADE).setUnscaled().bindTo(gameObject().handle());
}

void CharacterStateLockedPanel::stopFades() {
    fadeInTween.kill();
    fadeOutTween.kill();
}

// Call stopFades first: the new tween replaces the stored handle, and an older fade-out ending
// later would hide a group that has since been shown again.
void CharacterStateLockedPanel::fadeOutAndHide(engine::ComponentHandle<engine::ui::CanvasGroup> group) {
    setAlpha(group, 1.0f);
    fadeOutTween = alphaTo(world().tweens(), group, hiddenAlpha(), hideFade())
                       .setEase(engine::Ease::Linear)
                       .setUnscaled()
                       .bindTo(gameObject().handle())
                       .onComplete([group] { setShown(group, false); });
}

void CharacterStateLockedPanel::fadeInFromHidden(engine::ComponentHandle<engine::ui::CanvasGroup> group) {
    setShown(group, true);
    setAlpha(group, hiddenAlpha());
    fadeInTween = alphaTo(world().tweens(), group, 1.0f, showFade())
                      .setEase(engine::Ease::Linear)
                      .setUnscaled()
                      .bindTo(gameObject().handle());
}

void CharacterStateLockedPanel::OnWatchAdButtonClick() {
    CharacterData* data = GetCharacterData();
    if (showingAd || !data)
        return;
    if (auto* button = tweenButtonWatchAds.get())
        button->setInteractable(false);
    stopFades();
    fadeOutAndHide(adsCanvas);
    fadeInFromHidden(loaderAdsCanvas);
    // Set, like the request number, before showAd, since videoAnswered drops an answer that
    // arrives while showingAd is false, even one given during the call itself.
    showingAd = true;
    const std::uint64_t request = ++request_;
    const auto self = engine::handleOf(*this);
    const auto answered = [self, request](bool completed) {
        if (auto* p = self.get(); p && self.alive())
            p->videoAnswered(request, completed);
    };
    try {
        data->showAd(answered);
    } catch (const std::exception& e) {
        // A video that cannot start counts as one not watched: the offer comes back.
        engine::Log::warn(TAG, "the unlock video did not start: {}", e.what());
        answered(false);
    }
}

void CharacterStateLockedPanel::videoAnswered(std::uint64_t request, bool completed) {
    // With press 1 pending, an exit raises request_ to 2, so answer 1 no longer matches; a second
    // answer to the same press stops at showingAd.
    if (request != request_ || !showingAd)
        return;
    showingAd = false;
    if (const auto* config = GetCharacterConfig())
        OnUnlockVideoEnded.raise(config->character, completed);
    if (gameObject().activeInHierarchy())
        startRoutine(answerLater(completed), "video answer");
}

engine::Routine CharacterStateLockedPanel::answerLater(bool completed) {
    co_await engine::waitSeconds(ANSWER_DELAY);
    CharacterData* data = GetCharacterData();
    if (!data)
        co_return;
    // A watched video may leave the character locked with more to go. That case joins the
    // unwatched one below: the count is refreshed, the button works again and the loader gives way
    // to the offer.
    if (completed && !data->isLocked()) {
        if (auto* row = rowComponent.get())
            row->OnRowUnlocked();
        co_return;
    }
    if (auto* button = tweenButtonWatchAds.get())
        button->setInteractable(true);
    if (auto* t = adsText.get(); t && data->unlockType == UnlockType::Ads)
        t->setText(engine::ui::format(ADS_FORMAT, static_cast<long long>(data->getRemainingAdsToUnlock())));
    stopFades();
    fadeOutAndHide(loaderAdsCanvas);
    fadeInFromHidden(adsCanvas);
}

void CharacterStateLockedPanel::OnExitPanel(bool animated) {
    if (exiting_) {
        // Put away mid-unlock (the screen left): the animation ends at once.
        if (!animated && unlockTween_.alive())
            unlockTween_.complete();
        return;
    }
    // Set before anything deactivates the object, because onDisable calls this method again and
    // must find the exit already under way.
    exiting_ = true;
    if (showingAd) {
        // Cleared before cancelAd, so an answer given from inside that call is already ignored.
        showingAd = false;
        if (CharacterData* data = GetCharacterData())
            data->cancelAd();
    }
    ++request_;
    stopFades();
    offerFade_.kill();
    watchClick_ = {};
    if (!animated) {
        unlockTween_.kill();
        gameObject().setActive(false);
        return;
    }
    if (auto* audio = AudioManager::Instance())
        audio->PlayCharUnlockSound();
    auto& tweens = world().tweens();
    auto seq = tweens.sequence();
    // Icon and logs grow to 1.6 over 0 to 0.4 s and fade from 0.2 to 0.4 s, so both end together;
    // the state text is gone after 0.05 s and the board fades over the full 0.4 s.
    for (const auto& group : {characterIconCanvasGroup, logsCanvasGroup}) {
        seq.insert(0.0f, scaleTo(tweens, group, UNLOCK_SCALE, UNLOCK_SCALE_DURATION));
        seq.insert(UNLOCK_FADE_DELAY, alphaTo(tweens, group, 0.0f, UNLOCK_FADE));
    }
    seq.insert(0.0f, tweens.to<float>(
                         [state = infoState] { return state.get() ? state.get()->color().a : 1.0f; },
                         [state = infoState](float a) {
                             if (auto* s = state.get()) {
                                 auto c = s->color();
                                 c.a = a;
                                 s->setColor(c);
                             }
                         },
                         0.0f, UNLOCK_STATE_FADE));
    seq.insert(0.0f, alphaTo(tweens, board, 0.0f, UNLOCK_SCALE_DURATION));
    const auto self = engine::handleOf(*this);
    seq.setUnscaled().bindTo(gameObject().handle()).onComplete([self] {
        auto* p = self.get();
        if (!p)
            return;
        // Hidden first, then scale and alphas go back to 1 unseen, so the next time the panel is
        // shown it does not start enlarged and transparent.
        p->gameObject().setActive(false);
        for (const auto& group : {p->characterIconCanvasGroup, p->logsCanvasGroup})
            if (auto* g = group.get()) {
                g->transform().setLocalScale(glm::vec3(1.0f));
                g->setAlpha(1.0f);
            }
        if (auto* s = p->infoState.get()) {
            auto c = s->color();
            c.a = 1.0f;
            s->setColor(c);
        }
        if (auto* b = p->board.get())
            b->setAlpha(1.0f);
    });
    unlockTween_ = seq;
}

void CharacterStateLockedPanel::onDisable() {
    OnExitPanel(false);
}

} // namespace grove
