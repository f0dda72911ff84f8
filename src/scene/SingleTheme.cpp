/*
 * Hops a table image when the player hits: the event resets hitT and raises isBouncingTable, and
 * update then moves the image until hitT passes 1. The rest position taken in start is the base of
 * each hop.
 */
#include "scene/SingleTheme.h"

#include "scene/AccessibilitySettings.h"

#include "scene/BounceMovementStats.h"
#include "scene/EventsController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace grove {

void SingleTheme::onEnable() {
    followings_.follow(*this, EventsController::OnPlayerHit, [this] { OnPlayerHit(); });
}

void SingleTheme::onDisable() {
    followings_.clear();
}

void SingleTheme::start() {
    if (auto* table = tableImage.get(); table && tableImage.alive())
        tableInitPos = table->transform().position();
}

void SingleTheme::OnPlayerHit() {
    if (!tableImage.get())
        return;
    hitT = 0.0f;
    isBouncingTable = true;
}

void SingleTheme::update() {
    auto* table = tableImage.get();
    if (!isBouncingTable || !bounceMovementStats || !table)
        return;
    // hitT is the hop's progress, not seconds: at hitSpeed 4 a hop lasts about a quarter of a
    // second.
    hitT += world().clock().deltaTime() * bounceMovementStats->hitSpeed;
    // Starting from the rest position keeps heights from adding up when a strike restarts a
    // running hop.
    auto p = tableInitPos;
    p.y += accessibilityOf(world()).motionDuration(1.0f) * bounceMovementStats->hopHeightAt(hitT);
    table->transform().setPosition(p);
    if (hitT > 1.0f)
        isBouncingTable = false;
}

} // namespace grove
