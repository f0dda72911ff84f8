/*
 * Counts a number text towards a target that may change on the way. The target is not stored: it
 * is the sum of currentAmount and amountToAdd, so code that moves one must adjust the other.
 * AddAmount changes the sum and restarts the Animate routine, which closes the distance frame by
 * frame; Init and showTarget end with nothing left to add.
 */
#include "ui/UINumberAnimator.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cmath>

namespace grove {
namespace {

// Nearest integer, halves to the even neighbour, whatever the floating-point rounding mode.
long long nearestEven(double v) {
    // 2.5 gives 2 and 3.5 gives 4; -2.5 has floor -3, which is odd, and so gives -2.
    const double down = std::floor(v);
    const double rest = v - down;
    auto n = static_cast<long long>(down);
    if (rest > 0.5 || (rest == 0.5 && n % 2 != 0))
        ++n;
    return n;
}

} // namespace

void UINumberAnimator::awake() {
    // A non-zero amount set before waking is kept; only an untouched zero gives way to the
    // default.
    if (currentAmount == 0) {
        currentAmount = defaultAmount;
        SetCurrentAmountAsFormattedText();
    }
}

void UINumberAnimator::onDisable() {
    // The routine stopped with the behaviour; what it was heading for is shown.
    showTarget();
}

void UINumberAnimator::showTarget() {
    currentAmount = GetAmount();
    amountToAdd = 0;
    SetCurrentAmountAsFormattedText();
}

void UINumberAnimator::SetCurrentAmountAsFormattedText() {
    if (engine::ui::RichText* t = text.get()) {
        engine::ui::formatInto(formatted_, textFormat, currentAmount);
        t->setText(formatted_);
    }
}

void UINumberAnimator::Init(int initialAmount) {
    stopRoutine(animation);
    currentAmount = initialAmount;
    amountToAdd = 0;
    SetCurrentAmountAsFormattedText();
}

void UINumberAnimator::SetAmount(int amount) {
    if (gameObject().activeInHierarchy()) {
        // The difference is taken from the target, not from the shown value: at 30 heading for
        // 100, SetAmount(120) adds 20, and the target becomes 120.
        AddAmount(amount - GetAmount());
        return;
    }
    Init(amount);
}

void UINumberAnimator::AddAmount(int amount) {
    amountToAdd += amount;
    // The old routine must go first, or two would move the same fields. The new one starts with
    // the full duration again.
    stopRoutine(animation);
    if (!gameObject().activeInHierarchy()) {
        // No frames come to an inactive object: it shows the target at once, as a disable would.
        showTarget();
        return;
    }
    animation = startRoutine(Animate(), "Animate");
}

engine::Routine UINumberAnimator::Animate() {
    durationLeft = ANIMATION_DURATION;
    for (;;) {
        const float f = std::clamp((ANIMATION_DURATION - durationLeft) / ANIMATION_DURATION, 0.0f, 1.0f);
        previousNormDistance = f;
        if (f >= 1.0f) {
            showTarget();
            co_return;
        }
        const int target = GetAmount();
        // The fraction applies to what is left, not to the original distance: at 20 with target
        // 100 and f 0.5 the next value is 60. The widening to long long keeps the subtraction from
        // overflowing int.
        currentAmount = static_cast<int>(
            nearestEven(static_cast<double>(currentAmount) + static_cast<double>(target - static_cast<long long>(currentAmount)) * f));
        // Restores the sum, so GetAmount still answers the same target after the step.
        amountToAdd = target - currentAmount;
        SetCurrentAmountAsFormattedText();
        co_await engine::nextFrame();
        durationLeft -= world().clock().unscaledDeltaTime();
    }
}

} // namespace grove
