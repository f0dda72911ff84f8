// Runs a run: asks the core for one log group after another, launches their logs, turns taps into swings and
// strikes, and leads a lost run into the end-of-run flow and the game-over screen.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Prefab.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/routine/Routine.h"
#include "game/GameEndedResult.h"
#include "game/LogGroup.h"

#include <glm/glm.hpp>

#include <any>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace grove {

class AxeController;
class CameraView;
class PlayerStats;
class ThemeLogStats;

// One per gameplay scene. Instance: set when created with the core ready (replacing and destroying an older
// spawner) until destroyed. Follows its bus events from its first frame until destroyed.
//
// Run state: between runs playerStats->isGameOver is set and taps are ignored. A run starts with OnGameStart and
// is lost only through OnPassiveMissedGameOverWithSound, the one path that stops the group routine.
// discountGameOver forgives misses from construction, after a rating and while the mode changes, until a group's
// first slot is about to launch.
class LogSpawner : public engine::Behaviour {
public:
    static constexpr float SPAWN_Y = -6.1f;
    static constexpr float SPAWN_Z = -10.0f;
    static constexpr float AXE_PROBE_RADIUS = 0.1f;
    static constexpr int CACHED_LOGS_PER_TEMPLATE = 10;
    static constexpr float MODE_CHANGE_PAUSE = 1.5f;
    static constexpr float GAME_OVER_DELAY = 1.0f;
    static constexpr float GAME_OVER_SCREEN_DELAY_AFTER_AD = 1.0f;
    static constexpr float REVIEW_SCREEN_DELAY = 0.5f;
    static constexpr const char* NO_GROUPS = "no log groups: the core is not linked";

    static LogSpawner* Instance() { return instance_.get(); }

    // Templates in the order Log_1..Log_5, TNT_1, TNT_2; each has a LaunchedLog component.
    std::vector<engine::Prefab> logs;
    // Shared run state; outlives the scene (the tuning records live for the process).
    PlayerStats* playerStats = nullptr;
    float duration = 5.0f;
    float spawnTimeDiff = 1.5f;
    float offScreenPadding = 10.0f;
    float logGroupStartDelay = 0.3f;
    engine::ComponentHandle<AxeController> axeObj;
    std::uint32_t targetLayerMask = engine::physics::kAllLayers;
    ThemeLogStats* currentLogStats = nullptr;
    glm::vec3 leftSpawnPos{0.0f};
    glm::vec3 rightSpawnPos{0.0f};
    bool isCurrentlyHitting = false;
    std::vector<engine::ObjectHandle> combinedLogs;
    int CenterLogCounter = 0;
    std::optional<LogGroup> CurrentLogGroup;
    float ExtraDelay = 0.0f;
    engine::RoutineHandle logMovementRoutine;
    bool discountGameOver = true;
    bool WaitForLastLog = false;

    // The template for a slot type; nullptr for Empty or a missing template.
    const engine::Prefab* templateFor(LogType type) const;

    void OnGameStart();
    void OnEmptySpaceClick();
    void OnProperHitAction();
    void OnPassiveMissedGameOver();
    void OnPassiveMissedGameOverWithSound(bool playSound);
    // Ends the run on the player's word (home from the pause screen): as a loss ends it, without the loss's word,
    // sound and delay, so the core has closed the run when this returns and the result is handed over as a loss's
    // is. The logs in flight go back to the pool. Nothing when no run is on or a loss is already ending it.
    void abandonRun();
    void OnLogGroupEnd(LogDirection dir, int score);
    void OnChangeLogCharacter(ThemeLogStats* logStats);
    void ChacheLogs();
    void SpawnObject(const LogData& logData, float timeMultiplier, float bounceMultiplier, bool isLatestObject);

    struct Bounds {
        glm::vec3 center{0.0f};
        glm::vec3 size{0.0f};
    };
    // Centred on the camera; width = screen aspect × 2 × orthographic size, height = 2 × orthographic size.
    static Bounds OrthographicBounds(const CameraView& camera);

    engine::Routine StartLogMovement();
    engine::Routine GameOverAfterDelay(float delay);
    engine::Routine OpenReviewScreenWithDelay(float delay, std::any rater);
    engine::Routine OpenGameOverScreenWithDelay(float delay, GameEndedResult result);
    engine::Routine CacheLogs();

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    int currentMultiplier() const;
    bool scoreboardAnimating() const;
    void endRun();

    static inline engine::ComponentHandle<LogSpawner> instance_{};
    std::array<const engine::Prefab*, 8> logTypeToObject_{};
    EventFollowings followings_;
    engine::Subscription warmUpSubscription_;
    std::vector<engine::physics::ColliderId> probeShapes_; // the strike probe's list, kept between swings
};

} // namespace grove
