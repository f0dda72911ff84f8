// The toast with a message: fades in, stays, fades out, on scaled frame time.
#pragma once

#include "ui/UIToast.h"

#include "engine/curve/AnimationCurve.h"

namespace engine::ui {
class CanvasGroup;
class RichText;
} // namespace engine::ui

namespace grove {

// One toast: FADE_DURATION of fade-in (alpha = interpolationCurve(2 t), clamped to [0, 1]), then fully visible
// while the time past the fade-in is below currentToastDuration (frames that overran the fade-in count), then
// FADE_DURATION of fade-out (1 - the same curve). currentToast is the entry from the start of its fade-in to
// the end of its fade-out. ForceHideToast of the current entry ends its stay at once; of any other, nothing.
class UIToastGeneric : public UIToast {
public:
    static constexpr float FADE_DURATION = 0.5f;
    static constexpr float STAY_DURATION = 2.5f;

    engine::ComponentHandle<engine::ui::RichText> messageText;
    // A message wider than this (canvas units) wraps to it, so a long one never runs off the screen; 0: no limit.
    float maxTextWidth = 0.0f;
    engine::ComponentHandle<engine::ui::CanvasGroup> toastCanvasGroup;
    engine::AnimationCurve interpolationCurve = engine::AnimationCurve::linear(0.0f, 0.0f, 1.0f, 1.0f);
    std::shared_ptr<ToastData> currentToast;
    float currentToastDuration = 0.0f;

    engine::Routine ShowToastRoutine(std::shared_ptr<ToastData> data) override;
    void ForceHideToast(const std::shared_ptr<ToastData>& data) override;

private:
    void setAlpha(float a);
    void showMessage(engine::ui::RichText& text, const std::string& message) const;
};

} // namespace grove
