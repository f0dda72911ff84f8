// A locked character's row: its threshold in logs and, for characters that videos unlock, the watch-video offer.
#pragma once

#include "ui/CharacterStatePanel.h"

#include "engine/event/Event.h"
#include "engine/event/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/tween/TweenScheduler.h"

#include <cstdint>

namespace engine::ui {
class CanvasGroup;
}

namespace grove {

class TweenButton;

// The video offer appears VIDEO_OFFER_DELAY after each update (scaled time), only for an Ads character. showingAd
// is true from a press of the watch-video button until the video's answer; leaving the panel meanwhile cancels the
// pending video and its late answer does nothing (each press is numbered). The fades run on unscaled time with the
// screen's per-item settings. Disabling the panel exits it without animation.
class CharacterStateLockedPanel : public CharacterStatePanel {
public:
    static constexpr const char* LOGS_FORMAT = "{0:N0} <sprite=0>";
    static constexpr const char* ADS_FORMAT = "{0:N0}";
    static constexpr float VIDEO_OFFER_DELAY = 2.0f;
    static constexpr float OFFER_FADE = 0.3f;
    static constexpr float ANSWER_DELAY = 1.0f;
    static constexpr float UNLOCK_SCALE = 1.6f;
    static constexpr float UNLOCK_SCALE_DURATION = 0.4f;
    static constexpr float UNLOCK_FADE_DELAY = 0.2f;
    static constexpr float UNLOCK_FADE = 0.2f;
    static constexpr float UNLOCK_STATE_FADE = 0.05f;

    // A video toward an unlock has answered (the event trace writes it).
    static inline engine::Event<Character, bool> OnUnlockVideoEnded{"OnUnlockVideoEnded"};

    engine::ObjectHandle tagLocked;
    engine::ComponentHandle<engine::ui::RichText> lockText;
    engine::ComponentHandle<TweenButton> tweenButtonWatchAds;
    engine::ComponentHandle<engine::ui::RichText> adsText;
    engine::ComponentHandle<engine::ui::CanvasGroup> adsCanvas;
    engine::ComponentHandle<engine::ui::CanvasGroup> loaderAdsCanvas;
    engine::ComponentHandle<engine::ui::Image> visual;
    engine::ComponentHandle<engine::ui::CanvasGroup> adCanvasGroup;
    engine::ComponentHandle<engine::ui::CanvasGroup> characterIconCanvasGroup;
    engine::ComponentHandle<engine::ui::CanvasGroup> logsCanvasGroup;
    // The row's tinted board; it fades with the unlock, uncovering the unlocked panel's.
    engine::ComponentHandle<engine::ui::Image> board;
    bool showingAd = false;
    engine::TweenRef fadeInTween;
    engine::TweenRef fadeOutTween;

    void UpdateCharacterData(const UICharacterConfig& config, const CharacterData& data) override;
    void OnExitPanel(bool animated = false) override;
    void OnWatchAdButtonClick();

    // The unlock animation is playing (OnExitPanel(true) until the panel is put away).
    bool exitingAnimated() const { return unlockTween_.alive(); }

protected:
    void onDisable() override;

private:
    engine::Routine offerLater();
    engine::Routine answerLater(bool completed);
    void showVideoOffer();
    void videoAnswered(std::uint64_t request, bool completed);
    void stopFades();
    // The screen's per-item fade settings.
    float hiddenAlpha() const;
    float showFade() const;
    float hideFade() const;
    void fadeOutAndHide(engine::ComponentHandle<engine::ui::CanvasGroup> group);
    void fadeInFromHidden(engine::ComponentHandle<engine::ui::CanvasGroup> group);

    engine::Subscription watchClick_;
    engine::TweenRef offerFade_;
    engine::TweenRef unlockTween_;
    // Numbers the presses; an answer for an earlier one (or one left behind) is dropped.
    std::uint64_t request_ = 0;
    bool exiting_ = false;
};

} // namespace grove
