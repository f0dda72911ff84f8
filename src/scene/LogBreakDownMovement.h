// Chops a log under the axe: decides centre or side, scores it, and for a group's last log the rating and the mode.
#pragma once

#include "scene/EventFollowings.h"
#include "scene/ISpawnable.h"

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/routine/Routine.h"
#include "game/LogData.h"
#include "game/LogMovement.h"

#include <glm/glm.hpp>

#include <optional>
#include <string>

namespace grove {

class BounceMovementStats;
class CombinedLog;
class PlayerStats;

// Which pair of halves a chop splits the log into.
enum class LogCombination { None, Left, Central, Right };

// What a chop gives one half, as impulses: the launch push, the push away from the viewer, and the spin.
struct HalfLaunch {
    glm::vec3 push{0.0f};
    glm::vec3 escape{0.0f};
    glm::vec3 turn{0.0f};
};

// On every non-barrel log; follows OnAxeHit and OnPreGameOver while enabled. The halves' bodies, their launch
// forces and the splinters belong to the physics and particle glue, which reads currentLogCombination,
// leftMovement, rightMovement and SplinterCount() after a chop.
class LogBreakDownMovement : public engine::Behaviour, public QMK::ISpawnable {
public:
    static constexpr float DESPAWN_AFTER_CHOP = 3.0f;
    static constexpr float SPLINTER_DELAY = 0.1f;
    static constexpr float BREAK_DOWN_DELAY = 0.5f;
    static constexpr float DESPAWN_AFTER_BREAK_DOWN = 2.5f;
    static inline const glm::vec3 ESCAPE_TABLE_FORCE{0.0f, 0.0f, -5.0f};

    PlayerStats* playerStats = nullptr;
    engine::ComponentHandle<CombinedLog> combinedLog;
    BounceMovementStats* bounceStats = nullptr;
    int minSplinters = 5;
    int maxSplinters = 15;
    // The shape the axe finds; set by the physics glue.
    engine::physics::ColliderId logCollider;
    std::optional<grove::LogData> LogData;
    LogCombination currentLogCombination = LogCombination::None;
    std::optional<LogMovement> leftMovement;
    std::optional<LogMovement> rightMovement;
    // Torque axes of the halves' spin.
    glm::vec3 xDirection{-1.0f, 0.0f, 0.0f};
    glm::vec3 yDirection{0.0f, 1.0f, 0.0f};
    glm::vec3 zDirection{0.0f, 0.0f, 1.0f};

    void OnAxeHit(engine::physics::ColliderId shape);
    void HitOccured();
    void OnPlayerLateHit();
    void ApplySideEffect(bool isCentralHit, LogCombination logCombination);
    void OnGameOver(const std::string& message);
    void ResetCombinedLog();
    // bounce multiplier × maxSplinters, rounded to nearest (ties to even), at least minSplinters.
    int SplinterCount() const;
    // The impulses of one half from its movement: pushed outward (left, or right when isRight) and up by
    // moveAngle / 90 of the way, by moveForce; spun by rotation × rotationForce about the three axes, mirrored for
    // the right half. The glue scales them to its bodies.
    HalfLaunch HalfLaunchOf(const LogMovement& m, bool isRight) const;
    void OnSpawn() override {}
    void OnDespawn() override {}

    engine::Routine LogBreakDown(float delay);

protected:
    void onEnable() override;
    void onDisable() override;

private:
    void groupEnd();

    EventFollowings followings_;
    engine::Subscription lateHit_;
};

} // namespace grove
