/*
 * Moves a pooled log or TNT box across the view, one step per frame. StartMovement stores the
 * start, target and duration and lifts the stop flag; update then advances t and derives the
 * position from it until the object despawns. Chops, strikes and a coming game over act on the
 * flight through flags that update reads. StartMovement does not rewind t, so a reused object
 * relies on ResetValues having run on despawn or enable.
 */
#include "scene/CombinedLog.h"

#include "scene/BounceMovementStats.h"
#include "scene/EventsController.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogLookRenderer.h"
#include "scene/LogMovementStats.h"
#include "scene/PoolManager.h"
#include "scene/ThemeLogStats.h"
#include "scene/TntController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace grove {

void CombinedLog::awake() {
    // Holds the object still until StartMovement gives it a target.
    movementStoppedFromHit = true;
}

LogBreakDownMovement* CombinedLog::breakdown() {
    // Taken on first use: the breakdown may be added to the object after this component.
    if (!logBreakDownMovement)
        if (auto* b = gameObject().getComponent<LogBreakDownMovement>())
            logBreakDownMovement = engine::handleOf(*b);
    return logBreakDownMovement.get();
}

void CombinedLog::start() {
    initialized = true;
}

void CombinedLog::onEnable() {
    ResetValues();
    followings_.follow(*this, EventsController::OnPlayerHit, [this] { OnPlayerHit(); });
    followings_.follow(*this, EventsController::OnPreGameOver, [this](const std::string& m) { OnPreGameOver(m); });
}

void CombinedLog::onDisable() {
    transform().setPosition(startPosition);
    followings_.clear();
    movementStopedForGameOver = false;
}

void CombinedLog::StartMovement(float dur, glm::vec3 endPoint, ThemeLogStats* stats, float multiplier,
                                engine::ComponentHandle<AxeController> axe, const grove::LogData& logData) {
    if (!isTNTBox)
        if (auto* b = breakdown())
            b->LogData = logData;
    UpdateWoodTexture(stats);
    axeController = axe;
    logMultiplier = multiplier;
    movementStoppedFromHit = false;
    startPosition = transform().position();
    target = endPoint;
    // update divides by this, so a zero or negative duration becomes one second.
    duration = dur > 0.0f ? dur : 1.0f;
}

void CombinedLog::UpdateWoodTexture(ThemeLogStats* stats) {
    currentLogStats = stats;
    gameObject().forEachComponent<LogLookRenderer>([&](LogLookRenderer& r) { r.showLook(stats, logID); });
}

void CombinedLog::ResetValues() {
    // Before start has run a reset does nothing, which lets the stop flag set in awake survive an
    // early onEnable.
    if (!initialized)
        return;
    if (isTNTBox) {
        if (auto* tnt = gameObject().getComponent<TntController>())
            tnt->ResetData();
    } else if (auto* b = breakdown()) {
        b->ResetCombinedLog();
    }
    logHitWithAxe = false;
    hitMovementActive = false;
    movementStoppedFromHit = false;
    t = 0.0f;
    hitT = 0.0f;
    movementStopedForGameOver = false;
    logHit = false;
}

void CombinedLog::OnPlayerHit() {
    // A strike during a hop starts the hop over. The event reaches every enabled log, not just the
    // one that was struck.
    hitT = 0.0f;
    logHit = true;
    hitMovementActive = true;
}

void CombinedLog::OnPreGameOver(const std::string&) {
    movementStopedForGameOver = true;
}

void CombinedLog::update() {
    const float dt = world().clock().smoothDeltaTime();
    if (hitMovementActive && bounceStats) {
        // hitSpeed is hops per second: at 4, a hop lasts a quarter of a second. The hop's clock
        // runs on even while the flight is stopped.
        hitT += dt * bounceStats->hitSpeed;
        if (hitT > 1.0f)
            hitMovementActive = false;
    }
    if (movementStoppedFromHit || movementStopedForGameOver || !logMovementStats)
        return;
    t += dt / duration;
    // The depth curve gets the unclamped t, while x uses the clamped p and so cannot pass the
    // target.
    const float depth = logMovementStats->depthAt(t);
    const float p = std::clamp(t, 0.0f, 1.0f);
    const glm::vec3 forward = transform().rotation() * glm::vec3(0.0f, 0.0f, 1.0f);
    float y = depth * forward.y + yOffset;
    if (hitMovementActive && bounceStats)
        y += bounceStats->hopHeightAt(hitT);
    // Of startPosition and target only x steers the flight. From -10 to 10, t = 0.25 gives x = -5.
    const float x = startPosition.x + (target.x - startPosition.x) * p;
    transform().setPosition({x, y, depth * forward.z + zOffsetFinal});
    // With a target x of 10, the log leaves at about 9.5, half a unit early. A start that already
    // rounds to the target's value despawns on the first frame.
    if (std::nearbyint(x) == std::nearbyint(target.x))
        QMK::PoolManager::Despawn(gameObject());
}

} // namespace grove
