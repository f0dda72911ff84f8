/*
 * Runs a barrel from axe strike to despawn. A strike on its collider stops the barrel, starts the
 * explosion and triggers the passive game over; the explosion's completion callback then despawns
 * it. A barrel not stopped by a strike when the pre-game-over event arrives takes the other path,
 * a delayed stop and despawn. The flags on the CombinedLog keep the two paths apart.
 */
#include "scene/TntController.h"

#include "scene/BounceMovementStats.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "scene/PlayerStats.h"
#include "scene/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {

// Looks the component up when the handle is empty and keeps it; the result can be null, so callers
// check it.
CombinedLog* TntController::log() {
    if (!combinedLog)
        if (auto* c = gameObject().getComponent<CombinedLog>())
            combinedLog = engine::handleOf(*c);
    return combinedLog.get();
}

void TntController::awake() {
    ResetData();
}

void TntController::onEnable() {
    followings_.follow(*this, EventsController::OnAxeHit, [this](engine::physics::ColliderId s) { OnAxeHit(s); });
    followings_.follow(*this, EventsController::OnPreGameOver, [this](const std::string& m) { OnGameOver(m); });
}

void TntController::onDisable() {
    followings_.clear();
}

void TntController::showExplosion(bool shown) {
    if (auto* view = skeletonAnimation.get())
        view->gameObject().setActive(shown);
}

// Runs on awake and on each spawn, so a reused barrel does not keep the last explosion's look.
void TntController::ResetData() {
    showExplosion(false);
    meshVisible = true;
}

void TntController::OnAxeHit(engine::physics::ColliderId shape) {
    if (shape == barrelCollider && playerStats && !playerStats->isGameOver)
        HitOccured();
}

void TntController::HitOccured() {
    auto* barrel = log();
    if (!barrel || barrel->logHitWithAxe)
        return;
    if (bounceStats)
        bounceStats->multiplier = barrel->logMultiplier;
    // Set before the game over is triggered, so OnGameOver finds the barrel stopped and starts no
    // breakdown. logHitWithAxe turns a second strike away at the top.
    barrel->movementStoppedFromHit = true;
    barrel->logHitWithAxe = true;
    PlayBoomAnimation();
    if (playerStats)
        playerStats->isGameOverFromTNT = true;
    EventsController::TriggerOnPassiveGameOver();
}

void TntController::PlayBoomAnimation() {
    world().services().get<SoundLink>().playGameOverSound(true);
    auto* view = skeletonAnimation.get();
    auto* state = view ? view->animationState() : nullptr;
    if (!state) {
        // Nothing to show: the barrel still goes, at once.
        meshVisible = false;
        QMK::PoolManager::Despawn(gameObject());
        return;
    }
    showExplosion(true);
    const auto id = state->setAnimation(0, boomAnimationKey, false);
    // Skips the first 0.02 of the animation.
    state->setTrackTime(id, BOOM_START_TIME);
    float duration = 0.0f;
    if (auto* e = state->entry(id)) {
        duration = e->duration();
        // The callback fires later, when the barrel may be gone, so it holds a handle and checks
        // it instead of capturing this.
        const auto self = engine::handleOf(*this);
        e->onComplete = [self](engine::skeleton::TrackEntryId) {
            engine::Log::debug("TntController", "explosion played to its end");
            if (auto* tnt = self.get(); tnt && self.alive())
                QMK::PoolManager::Despawn(tnt->gameObject());
        };
    }
    // An explosion of 1 second hides the mesh after 0.4. Without a track entry the duration stays
    // 0 and the wait is zero seconds.
    startRoutine(HideObjectAfterDelay(duration / HIDE_MESH_DIVISOR), "HideObjectAfterDelay");
}

engine::Routine TntController::HideObjectAfterDelay(float delay) {
    co_await engine::waitSeconds(delay);
    meshVisible = false;
}

void TntController::OnGameOver(const std::string&) {
    auto* barrel = log();
    if (barrel && !barrel->movementStoppedFromHit)
        startRoutine(LogBreakDown(BREAK_DOWN_DELAY), "LogBreakDown");
}

engine::Routine TntController::LogBreakDown(float delay) {
    co_await engine::waitSeconds(delay);
    // Fetched again after the wait, since the log may have gone in the meantime.
    if (auto* barrel = log())
        barrel->movementStoppedFromHit = true;
    QMK::PoolManager::Despawn(gameObject(), DESPAWN_AFTER_BREAK_DOWN);
}

} // namespace grove
