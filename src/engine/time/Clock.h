// The engine's one clock: scaled and unscaled frame time, the global time scale and the fixed physics step.
#pragma once

#include <cstdint>

namespace engine {

// The clock never reads a real clock itself: the frame loop hands it each frame's real duration
// (measured in a window, fixed in headless runs), so a seeded headless run is reproducible.
//
// Per frame: beginFrame(realDelta) once, then consumeFixedStep() until it returns false.
// Game time ("time", "deltaTime") is real time × timeScale; timeScale 0 freezes game time,
// fixed steps and game-time waits, while unscaled time goes on.
class Clock {
public:
    struct Settings {
        double fixedDeltaTime = 1.0 / 50.0;
        // Catch-up cap: a long frame runs at most this many fixed steps and drops the rest of its debt
        // (no spiral of death).
        int maxFixedStepsPerFrame = 5;
        // A frame longer than this (a stall, a debugger) counts as this long.
        double maxDeltaTime = 1.0 / 3.0;
        int targetFrameRate = 60;
    };

    Clock() = default;
    explicit Clock(const Settings& settings);

    // Starts a new frame that lasted realDelta seconds of real time (negative counts as 0).
    void beginFrame(double realDelta);

    // True while another fixed step is due in this frame; each call that returns true advances fixed time
    // and makes deltaTime() report fixedDeltaTime until endFixedSteps().
    bool consumeFixedStep();
    void endFixedSteps();

    // Seconds of game time of this frame (fixedDeltaTime inside a fixed step).
    float deltaTime() const { return inFixedStep_ ? static_cast<float>(settings_.fixedDeltaTime) : delta_; }
    float unscaledDeltaTime() const { return unscaledDelta_; }
    // Scaled frame time smoothed over recent frames; steadier for visual ramps.
    float smoothDeltaTime() const { return smoothDelta_; }
    float timeScale() const { return timeScale_; }
    // Negative scales count as 0. Takes effect from the next frame.
    void setTimeScale(float scale);

    // Game time since the start (fixed time inside a fixed step).
    double time() const { return inFixedStep_ ? fixedTime_ : time_; }
    double unscaledTime() const { return unscaledTime_; }
    double fixedTime() const { return fixedTime_; }
    // Frames begun so far; the first frame is 1.
    std::uint64_t frameCount() const { return frameCount_; }
    bool inFixedStep() const { return inFixedStep_; }

    float fixedDeltaTime() const { return static_cast<float>(settings_.fixedDeltaTime); }
    // Non-positive values are refused (ignored).
    void setFixedDeltaTime(double seconds);
    int maxFixedStepsPerFrame() const { return settings_.maxFixedStepsPerFrame; }
    void setMaxFixedStepsPerFrame(int steps);

    // Frames per second the windowed loop aims for; 0 or less means as fast as possible.
    int targetFrameRate() const { return settings_.targetFrameRate; }
    void setTargetFrameRate(int fps) { settings_.targetFrameRate = fps; }

private:
    Settings settings_;
    float timeScale_ = 1.0f;
    float delta_ = 0.0f;
    float unscaledDelta_ = 0.0f;
    float smoothDelta_ = 0.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double fixedTime_ = 0.0;
    double fixedAccumulator_ = 0.0;
    int fixedStepsThisFrame_ = 0;
    std::uint64_t frameCount_ = 0;
    bool inFixedStep_ = false;
};

} // namespace engine
