// One small log picture of the game-over screen, with a critically damped glide toward a point.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

namespace grove {

// The glide runs on unscaled time (the game-over screen may show over a paused game) from
// StartMovingTowardsPoint until animDuration has passed; isMoving is true exactly then.
class MiniLog : public engine::Behaviour {
public:
    static constexpr float INITIAL_SPEED = 500.0f;
    static constexpr float SMOOTH_TIME = 0.9f;

    engine::ComponentHandle<engine::ui::Image> image;
    engine::ComponentHandle<engine::ui::RectTransform> imageRT; // its own when not set

    glm::vec2 startPoint{0.0f};
    glm::vec2 endPoint{0.0f};
    glm::vec2 prevPosition{0.0f};
    glm::vec2 velocity{0.0f};
    float animDuration = 0.0f;
    float t = 0.0f;
    bool isMoving = false;

    // Starts from the current anchored position at INITIAL_SPEED along initDirection (at rest when it has no
    // length) and glides toward newEndPoint for duration seconds.
    void StartMovingTowardsPoint(glm::vec2 newEndPoint, glm::vec2 initDirection, float duration);

protected:
    void awake() override;
    void update() override;
};

} // namespace grove
