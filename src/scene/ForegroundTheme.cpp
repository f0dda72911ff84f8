/*
 * Lowers the scenery and brings it back along a curve after each strike. A strike starts a delayed
 * routine that only rewinds the progress and sets a flag; the per-frame update does the moving.
 * Hiding blocks that update while a separate slide moves the object.
 */
#include "scene/ForegroundTheme.h"

#include "scene/BounceMovementStats.h"
#include "scene/EventsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

#include <algorithm>

namespace grove {

void ForegroundTheme::onEnable() {
    followings_.follow(*this, EventsController::OnPlayerHit, [this] { OnPlayerHit(); });
}

void ForegroundTheme::onDisable() {
    followings_.clear();
}

void ForegroundTheme::start() {
    tableInitPos = transform().position();
}

void ForegroundTheme::OnPlayerHit() {
    startRoutine(bounceAfter(bounceMovementStats ? bounceMovementStats->grassDelay : 0.0f), "ForegroundBounce");
}

engine::Routine ForegroundTheme::bounceAfter(float delay) {
    co_await engine::waitSeconds(delay);
    hitT = 0.0f;
    isBouncingTable = true;
}

void ForegroundTheme::update() {
    if (!isBouncingTable || isTableHidden || !bounceMovementStats)
        return;
    const auto& b = *bounceMovementStats;
    hitT += world().clock().deltaTime() * b.hitSpeed;
    // The curve is held to 0..1, so the drop is at most half the move value: a value of 2 with the
    // curve at 0.5 lowers the scenery by 0.5.
    const float sway =
        b.GetForegroundMoveValueWithMultiplier() * 0.5f * std::clamp(b.hitCurve.evaluate(hitT), 0.0f, 1.0f);
    transform().setPosition(tableInitPos - glm::vec3(0.0f, sway, 0.0f));
    if (hitT > 1.0f)
        isBouncingTable = false;
}

void ForegroundTheme::HideForegroundSprite(float delay) {
    // Scenery that opts out of hiding also stays unmarked, so it keeps swaying.
    if (!hideForeground)
        return;
    isTableHidden = true;
    moveLocalY(gameObject(), hiddenYPos, SLIDE_DURATION, delay);
}

void ForegroundTheme::ShowForegroundSprite(float delay) {
    isTableHidden = false;
    moveLocalY(gameObject(), 0.0f, SLIDE_DURATION, delay);
}

} // namespace grove
