// The game-over screen's mini logs: they burst out of the run score, fly into the stump and add it to the total.
#pragma once

#include "ui/MiniLog.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIParticleSystem.h"
#include "game/MersenneTwister.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <optional>
#include <vector>

namespace grove {

// Screen animation: everything runs on unscaled time. Positions are the container's local space, which is the
// anchored space of its log pictures (they are anchored at its centre, and it pivots on its centre).
// Idle until MoveLogImages; the flights end within SINGLE_LOG_MAX_DELAY + MOVE_DURATION after the spread. Each
// arrival while GameOverScreenOpened adds sessionScore / count (whole-number division) to the running total and
// raises OnUpdateTotalPoints with it; once every flash has ended, OnPointsChange lets the counter show the exact
// total. Arrivals after the screen has closed do nothing.
class MiniLogsContainer : public engine::Behaviour {
public:
    static constexpr float SPREAD_ANIMATION_DURATION = 0.25f;
    static constexpr float SPREAD_RADIUS_MIN_X = 50.0f;
    static constexpr float SPREAD_RADIUS_MAX_Y = 95.0f;
    static constexpr float SPREAD_MOVE_DELAY = 0.0f;
    static constexpr float SINGLE_LOG_MIN_DELAY = 0.0f;
    static constexpr float SINGLE_LOG_MAX_DELAY = 0.4f;
    static constexpr float MOVE_DURATION = 0.5f;

    // The first this many logs spread to the right of the score, the others to the left.
    static constexpr int RIGHT_SIDE_LOGS = 3;
    static constexpr float SPREAD_FADE_DURATION = 0.05f;
    static constexpr float SPREAD_MIN_DELAY = 0.1f;
    static constexpr float SPREAD_MAX_DELAY = 0.25f;
    static constexpr float ARRIVAL_FADE_DURATION = 0.05f;
    static constexpr int ARRIVAL_BURST_COUNT = 6;
    static constexpr int ARRIVAL_BURST_CYCLES = 6;
    static constexpr float STUMP_FLASH_DURATION = 0.04f;
    static constexpr float STUMP_FLASH_ALPHA = 0.5f;
    static constexpr float STUMP_FLASH_SCALE = 1.3f;

    std::vector<engine::ComponentHandle<MiniLog>> logImages;
    engine::ComponentHandle<engine::ui::RectTransform> endPosImage;
    engine::ComponentHandle<engine::ui::Image> whiteStumpImage;
    engine::ComponentHandle<engine::ui::Image> stumpImage;
    engine::ComponentHandle<engine::ui::UIParticleSystem> bigScoreSplitersParticleSystem;
    engine::ComponentHandle<engine::ui::UIParticleSystem> splitersParticleSystem;
    bool GameOverScreenOpened = false;
    engine::ComponentHandle<engine::ui::RectTransform> rectTransform; // its own when not set
    glm::vec2 endPoint{0.0f};
    int logsMoved = 0;
    // The spread and the flights' delays are drawn from this seed (read at the first spread), so a seeded run
    // replays the same screen.
    int seed = 7;

    void MoveLogImages(int count, glm::vec2 spawnPoint, long long totalScore, long long sessionScore);
    void StartMovementTowardsEnd(int count, float delay, long long totalScore, long long sessionScore);
    void PlayEndSoundEffects();
    void WhiteStumpFadeInFadeOut(int times, float duration, long long totalScore, long long sessionScore,
                                 int totalLogsCount);

    // From MoveLogImages until the last arrival's flash has ended (or the screen closed under the flights).
    bool moving() const;

    // What the total counter was last told.
    long long runningTotal() const { return runningTotal_; }

protected:
    void awake() override;
    void start() override;
    void onDisable() override;

private:
    float uniform(float min, float max);
    void arrive(int count, long long totalScore, long long sessionScore);

    std::optional<MersenneTwister> random_;
    engine::TweenRef spread_;
    std::vector<engine::TweenRef> flights_;
    long long runningTotal_ = 0;
    int flashesDone_ = 0;
};

} // namespace grove
