/*
 * Turns an axe strike into a chopped log and, for the last log of a group, settles the group's
 * rating and the game mode. A hit goes from OnAxeHit to HitOccured, which marks the shared
 * CombinedLog, scores the strike and leaves groupEnd to run when the scoreboard animation
 * finishes. At game over, logs not yet struck break down after a delay instead. The CombinedLog's
 * flags keep the two paths from both handling one log.
 */
#include "scene/LogBreakDownMovement.h"

#include "scene/AxeController.h"
#include "scene/BounceMovementStats.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"
#include "scene/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "game/GameTypes.h"

#include <algorithm>
#include <cmath>

namespace grove {

void LogBreakDownMovement::onEnable() {
    if (!combinedLog)
        if (auto* c = gameObject().getComponent<CombinedLog>())
            combinedLog = engine::handleOf(*c);
    followings_.follow(*this, EventsController::OnAxeHit, [this](engine::physics::ColliderId s) { OnAxeHit(s); });
    followings_.follow(*this, EventsController::OnPreGameOver, [this](const std::string& m) { OnGameOver(m); });
    // A chop disables the collider, so a pooled object needs it back on when it is enabled again.
    world().services().get<PhysicsProbe>().setColliderEnabled(logCollider, true);
}

void LogBreakDownMovement::onDisable() {
    followings_.clear();
    // The late-hit subscription is held apart from followings_ and has to be dropped separately.
    lateHit_.reset();
}

// The event reaches every enabled log, so each one checks that the struck shape is its own.
void LogBreakDownMovement::OnAxeHit(engine::physics::ColliderId shape) {
    if (shape == logCollider && playerStats && !playerStats->isGameOver)
        HitOccured();
}

void LogBreakDownMovement::HitOccured() {
    auto* log = combinedLog.get();
    if (!log || log->logHitWithAxe || log->movementStoppedFromHit)
        return;
    auto& services = world().services();
    services.get<SoundLink>().playChopSound();
    services.get<PhysicsProbe>().setColliderEnabled(logCollider, false);
    if (bounceStats)
        bounceStats->multiplier = log->logMultiplier;
    // Followed only to be dropped again: a late strike changes nothing for a chopped log.
    lateHit_ = EventsController::OnPlayerLateHit.subscribe(handle(), [this] { OnPlayerLateHit(); });
    // Set before any scoring or events, so a second strike returns at the guard above and
    // OnGameOver skips this log.
    log->movementStoppedFromHit = true;
    log->logHitWithAxe = true;

    const auto* axe = log->axeController.get();
    const float a = axe ? axe->transform().position().x : 0.0f;
    const float x = transform().position().x;
    const bool central = AxeController::IsCentralHit(x, a);
    auto* spawner = log->LogSpawner.get();
    // Counts central hits in a row: three central hits give 3, and one off-centre hit puts it back
    // to 0.
    if (spawner)
        spawner->CenterLogCounter = central ? spawner->CenterLogCounter + 1 : 0;
    // Central is tested first, so Right means the log lies off-centre on the lower x side of the
    // axe.
    const LogCombination pair = central                                   ? LogCombination::Central
                                : x > a + AxeController::CENTER_HIT_RANGE ? LogCombination::Left
                                                                          : LogCombination::Right;
    currentLogCombination = pair;
    ApplySideEffect(central, pair);

    const int points = services.get<CoreLink>().onLogHit(central);
    const LogDirection side = LogData ? LogData->getLogDirection() : LogDirection::Left;
    EventsController::TriggerOnLogHit(side, points);
    EventsController::TriggerOnPointsChange();

    // The animation may end later, when this component could be gone, so the callback checks a
    // handle instead of using this. When the hook is unlinked, it runs right here, before Despawn.
    const auto self = engine::handleOf(*this);
    auto done = [self] {
        if (auto* b = self.get(); b && self.alive())
            b->groupEnd();
    };
    services.get<ScreensLink>().animateScoreboardItem(done);
    QMK::PoolManager::Despawn(gameObject(), DESPAWN_AFTER_CHOP);
}

// Does nothing unless this log carries the group's last one and the spawner still has a current
// group.
void LogBreakDownMovement::groupEnd() {
    auto* log = combinedLog.get();
    auto* spawner = log ? log->LogSpawner.get() : nullptr;
    if (!log || !spawner || !spawner->CurrentLogGroup || !log->IsLatestObject)
        return;
    const LogGroup& group = *spawner->CurrentLogGroup;
    auto* gc = GameController::Instance();
    const int multiplier = gc ? gc->Multiplier : 1;
    const LogDirection side = LogData ? LogData->getLogDirection() : LogDirection::Left;
    auto& services = world().services();
    // Raising OnLogGroupEnd leaves WaitForLastLog to the event's listeners; only the unrated
    // branch clears it here. Without a forced epic, a rating needs at least two central hits in a
    // row and a group multiplier equal to the game's: a count of 2 with both at 1 qualifies, while
    // a group at 2 in a game at 1 does not.
    if (group.hasForceEpic()) {
        services.get<ScreensLink>().forceRating();
        EventsController::TriggerOnLogGroupEnd(side, spawner->CenterLogCounter);
    } else if (group.getCanBeAwesome() && spawner->CenterLogCounter >= 2 && group.getScoreMultiplier() == multiplier) {
        EventsController::TriggerOnLogGroupEnd(side, spawner->CenterLogCounter);
    } else {
        spawner->WaitForLastLog = false;
    }
    // A group whose multiplier differs from the game's changes the mode. Going from 1 to 2 plays
    // sound mode 1 and raises Rage; reaching 3 plays sound mode 2 and raises God.
    if (group.getScoreMultiplier() != multiplier) {
        const int raised = group.getScoreMultiplier();
        engine::Log::info("gameplay", "game mode {} (multiplier {} -> {})", toString(static_cast<GameMode>(raised - 1)),
                          multiplier, raised);
        // Written before the events below, so their listeners read the new multiplier.
        if (gc)
            gc->Multiplier = raised;
        if (raised > 1)
            services.get<SoundLink>().playModeChangeSound(raised == 2 ? 1 : 2);
        EventsController::TriggerOnTNTBonusHit(raised);
        if (raised == 2)
            EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
        else if (raised == 3)
            EventsController::TriggerOnGameplayModeChange(GameMode::God);
    }
}

void LogBreakDownMovement::OnPlayerLateHit() {
    lateHit_.reset();
}

// Picks the centre or side movements for both halves; the combination is not used. Without LogData
// the earlier movements stay.
void LogBreakDownMovement::ApplySideEffect(bool isCentralHit, LogCombination) {
    if (!LogData)
        return;
    // Left is drawn before right from the generator's shared random source.
    leftMovement = isCentralHit ? LogData->getCenterMovementLeft() : LogData->getSideMovementLeft();
    rightMovement = isCentralHit ? LogData->getCenterMovementRight() : LogData->getSideMovementRight();
}

// Scales maxSplinters by the strike's multiplier, never going below minSplinters. With a maximum
// of 20 and a minimum of 4, multiplier 0.5 gives 10 and multiplier 0 gives 4.
int LogBreakDownMovement::SplinterCount() const {
    const float m = bounceStats ? bounceStats->multiplier : 0.0f;
    return std::max(minSplinters, static_cast<int>(std::nearbyint(m * static_cast<float>(maxSplinters))));
}

// Blends linearly from straight outward at 0 degrees to straight up at 90, clamping angles outside
// that range. The blend is not normalised: at 45 degrees and force 10 the right half gets (5, 5,
// 0), a push of about 7.1 rather than 10.
HalfLaunch LogBreakDownMovement::HalfLaunchOf(const LogMovement& m, bool isRight) const {
    const float k = std::clamp(m.moveAngle / 90.0f, 0.0f, 1.0f);
    const glm::vec3 outward{isRight ? 1.0f : -1.0f, 0.0f, 0.0f};
    const glm::vec3 direction = outward + (glm::vec3(0.0f, 1.0f, 0.0f) - outward) * k;
    // The halves turn in opposite senses for the same rotation values.
    const float mirror = isRight ? -1.0f : 1.0f;
    HalfLaunch launch;
    launch.push = direction * m.moveForce;
    launch.escape = ESCAPE_TABLE_FORCE;
    launch.turn = xDirection * (m.rotation.x * m.rotationForce.x * mirror) +
                  yDirection * (m.rotation.y * m.rotationForce.y * mirror) +
                  zDirection * (m.rotation.z * m.rotationForce.z * mirror);
    return launch;
}

void LogBreakDownMovement::OnGameOver(const std::string&) {
    // With the multiplier at zero, SplinterCount falls to its minimum.
    if (bounceStats)
        bounceStats->multiplier = 0.0f;
    auto* log = combinedLog.get();
    // A struck log already has its own despawn scheduled, so it is left alone.
    if (log && !log->movementStoppedFromHit)
        startRoutine(LogBreakDown(BREAK_DOWN_DELAY), "LogBreakDown");
}

engine::Routine LogBreakDownMovement::LogBreakDown(float delay) {
    co_await engine::waitSeconds(delay);
    // Marked as stopped only after the wait; the handle is read again because the log may have
    // gone meanwhile.
    if (auto* log = combinedLog.get())
        log->movementStoppedFromHit = true;
    QMK::PoolManager::Despawn(gameObject(), DESPAWN_AFTER_BREAK_DOWN);
}

// Clears what a chop left in this component, so a reused log does not carry over the previous
// halves' movements or a disabled collider.
void LogBreakDownMovement::ResetCombinedLog() {
    currentLogCombination = LogCombination::None;
    leftMovement.reset();
    rightMovement.reset();
    world().services().get<PhysicsProbe>().setColliderEnabled(logCollider, true);
}

} // namespace grove
