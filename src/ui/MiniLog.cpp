/*
 * Takes one smooth-damp step per update toward the end point, carrying velocity and the last
 * position from frame to frame until the time is used up.
 */
#include "ui/MiniLog.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/SmoothDamp.h"

namespace grove {

void MiniLog::awake() {
    if (!imageRT.get())
        imageRT = engine::handleOf(engine::ui::rectOf(gameObject()));
}

void MiniLog::StartMovingTowardsPoint(glm::vec2 newEndPoint, glm::vec2 initDirection, float duration) {
    auto* rt = imageRT.get();
    if (!rt)
        return;
    startPoint = rt->anchoredPosition();
    prevPosition = startPoint;
    endPoint = newEndPoint;
    // Normalizing a vector of no length would divide by zero and put NaN into every later
    // position.
    velocity = glm::length(initDirection) < 0.00001f ? glm::vec2(0.0f) : glm::normalize(initDirection) * INITIAL_SPEED;
    animDuration = duration;
    t = 0.0f;
    isMoving = true;
}

void MiniLog::update() {
    if (!isMoving)
        return;
    auto* rt = imageRT.get();
    if (!rt) {
        isMoving = false;
        return;
    }
    const float dt = world().clock().unscaledDeltaTime();
    rt->setAnchoredPosition(engine::smoothDamp(prevPosition, endPoint, velocity, SMOOTH_TIME, dt));
    prevPosition = rt->anchoredPosition();
    t += dt;
    // The glide ends by time, not by distance, so the picture stays where the last step put it,
    // which can be short of endPoint.
    if (t >= animDuration)
        isMoving = false;
}

} // namespace grove
