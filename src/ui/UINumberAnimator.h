// A number text that counts to each new value over half a second.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

#include <string>

namespace engine::ui {
class RichText;
}

namespace grove {

// The text shows textFormat ("{0}", NUMBER_FORMAT_INFO) with currentAmount, the shown value; the target, which
// GetAmount answers, is currentAmount + amountToAdd. While an animation runs (from an AddAmount until
// ANIMATION_DURATION of unscaled time later, so it plays on under a pause), every frame from the one of the call
// moves the shown value by the fraction elapsed / ANIMATION_DURATION of what is left, rounded half to even; its
// last frame shows the target. Disabling the object ends the animation on the target.
// Set defaultAmount, text and textFormat before the object first becomes active.
class UINumberAnimator : public engine::Behaviour {
public:
    static constexpr float ANIMATION_DURATION = 0.5f;

    int defaultAmount = 0;
    engine::ComponentHandle<engine::ui::RichText> text;
    std::string textFormat = "{0}";
    int amountToAdd = 0;
    int currentAmount = 0;
    float durationLeft = 0.0f;
    float previousNormDistance = 0.0f;
    engine::RoutineHandle animation;

    void Init(int initialAmount);
    void AddAmount(int amount);
    void SetAmount(int amount);
    int GetAmount() const { return currentAmount + amountToAdd; }
    void SetCurrentAmountAsFormattedText();
    bool isAnimating() const { return routineRunning(animation); }

protected:
    void awake() override;
    void onDisable() override;

private:
    engine::Routine Animate();
    void showTarget();

    std::string formatted_; // the text's last value, kept for its buffer
};

} // namespace grove
