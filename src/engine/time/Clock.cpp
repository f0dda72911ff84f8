/*
 * Turns each frame's real duration into clamped and scaled deltas and running totals, and banks
 * the scaled time in an accumulator that consumeFixedStep() pays out in fixed portions. The
 * inFixedStep_ flag decides which time the header's getters report, so a new frame clears it and
 * each paid-out step sets it.
 */
#include "engine/time/Clock.h"

#include <algorithm>

namespace engine {
namespace {

// Weight of the newest frame in the smoothed frame time.
constexpr float SMOOTHING = 0.2f;

} // namespace

Clock::Clock(const Settings& settings) : settings_(settings) {
    if (settings_.fixedDeltaTime <= 0.0)
        settings_.fixedDeltaTime = Settings{}.fixedDeltaTime;
    settings_.maxFixedStepsPerFrame = std::max(1, settings_.maxFixedStepsPerFrame);
}

void Clock::beginFrame(double realDelta) {
    inFixedStep_ = false;
    realDelta = std::clamp(realDelta, 0.0, settings_.maxDeltaTime);
    const double scaled = realDelta * static_cast<double>(timeScale_);
    ++frameCount_;
    unscaledDelta_ = static_cast<float>(realDelta);
    delta_ = static_cast<float>(scaled);
    // The first frame seeds the average so it need not climb from zero; later, 0.016 followed by a
    // 0.026 frame gives 0.018.
    smoothDelta_ = frameCount_ == 1 ? delta_ : smoothDelta_ + (delta_ - smoothDelta_) * SMOOTHING;
    unscaledTime_ += realDelta;
    time_ += scaled;
    fixedAccumulator_ += scaled;
    fixedStepsThisFrame_ = 0;
}

bool Clock::consumeFixedStep() {
    // A tiny tolerance keeps 1/50 s frames from losing a step to rounding.
    constexpr double EPSILON = 1e-9;
    if (fixedAccumulator_ + EPSILON < settings_.fixedDeltaTime) {
        inFixedStep_ = false;
        return false;
    }
    if (fixedStepsThisFrame_ >= settings_.maxFixedStepsPerFrame) {
        // With the defaults, a 1/3 s frame at time scale 1 runs five 0.02 s steps and the
        // remaining 0.233 s is dropped here.
        fixedAccumulator_ = 0.0;
        inFixedStep_ = false;
        return false;
    }
    fixedAccumulator_ = std::max(0.0, fixedAccumulator_ - settings_.fixedDeltaTime);
    fixedTime_ += settings_.fixedDeltaTime;
    ++fixedStepsThisFrame_;
    inFixedStep_ = true;
    return true;
}

void Clock::endFixedSteps() {
    inFixedStep_ = false;
}

void Clock::setTimeScale(float scale) {
    timeScale_ = std::max(0.0f, scale);
}

void Clock::setFixedDeltaTime(double seconds) {
    if (seconds > 0.0)
        settings_.fixedDeltaTime = seconds;
}

void Clock::setMaxFixedStepsPerFrame(int steps) {
    settings_.maxFixedStepsPerFrame = std::max(1, steps);
}

} // namespace engine
