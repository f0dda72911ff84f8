// The arrows at the left or right edge that announce the side the next group of logs comes from.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"

#include <glm/glm.hpp>

namespace grove {

class WarningPanel : public engine::Behaviour {
public:
    static constexpr float FADE = 0.1f;

    // Scale factor over t in 0..1: a quick overshoot, then held.
    engine::AnimationCurve scaleCurve{{{0.0f, 0.0f, 0.0f, 8.0f}, {0.15f, 1.25f}, {0.3f, 1.0f}, {1.0f, 1.0f}}};
    float speed = 1.0f;
    engine::ComponentHandle<engine::ui::Image> leftWarningImage;
    engine::ComponentHandle<engine::ui::Image> rightWarningImage;

    void StartAnimatingLeftWarningImage() { animate(leftWarningImage); }
    void StartAnimatingRightWarningImage() { animate(rightWarningImage); }
    bool scaleAnimStarted() const { return scaleAnimStarted_; }
    engine::ComponentHandle<engine::ui::Image> animationImage() const { return animationImage_; }

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void animate(engine::ComponentHandle<engine::ui::Image> image);
    void finish();

    EventFollowings followings_;
    engine::TweenRef fade_;
    engine::ComponentHandle<engine::ui::Image> animationImage_;
    glm::vec3 initScale_{1.0f};
    float t_ = 0.0f;
    bool scaleAnimStarted_ = false;
};

} // namespace grove
