// The start-up screen: an indeterminate indicator, then the content bundle's progress bar, or its error with a retry.
#pragma once

#include "ui/UIScreenTweened.h"

#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"

namespace engine::ui {
class CanvasGroup;
class Image;
class RichText;
} // namespace engine::ui

namespace grove {

enum class PreloadState { None = 0, Infinite = 1, Progress = 2, Error = 3 };

// Three parts, each a canvas group: the indicator (infinite), the bar (progressBar, whose first child holds the
// fill image) and the error (errorGroup, whose first child holds the text; the retry button is in it too). At
// creation all three are transparent and inactive, the fill empty and the text blank. A part is activated when it
// is shown and stays active when it fades out. Fades run on unscaled time; preparing for a state stops every
// running fade without completing it and fades the other parts out.
//
// In the start-up scene the screen sits on the scene's screen manager (Show opens it there), so the platform's back
// action reaches it and its open and close are seen like every other screen's.
class UIPreloaderScreen : public UIScreenTweened {
public:
    static constexpr float SHOW_DELAY = 0.1f;
    static constexpr float SHOW_DURATION = 1.0f;
    static constexpr float HIDE_DURATION = 0.2f;
    static constexpr float FILL_DURATION = 0.5f;

    engine::ComponentHandle<engine::ui::CanvasGroup> infinite;
    engine::ComponentHandle<engine::ui::CanvasGroup> progressBar;
    engine::ComponentHandle<engine::ui::CanvasGroup> errorGroup;
    PreloadState state = PreloadState::None;
    engine::ComponentHandle<engine::ui::Image> progressBarFill;
    engine::ComponentHandle<engine::ui::RichText> errorText;
    engine::TweenRef tweenInfiniteShow, tweenInfiniteHide;
    engine::TweenRef tweenProgressBarShow, tweenProgressBarHide;
    engine::TweenRef tweenErrorShow, tweenErrorHide;
    // The fill's running animation (a new report replaces it).
    engine::TweenRef fillTween;

    // The indicator fades in after a short delay.
    void Show();
    // percent in 0..100; 0 and below are ignored.
    void OnNewProgress(float percent);
    void OnErrorMessage(const std::string& text);
    // Only while an error shows: back to the bar when it was shown, else to the indicator. False otherwise.
    bool OnRetry();
    // Quits the application.
    void PerformBack() override;

protected:
    void OnCreated() override;

private:
    void prepareFor(PreloadState next);
    void showIndicator(float delay);
    void showProgressBar();
    engine::TweenRef fade(engine::ui::CanvasGroup& group, float to, float duration, float delay, engine::Ease ease);
    void stopFades();
};

} // namespace grove
