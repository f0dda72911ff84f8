// The rage / god mode banner: pops in with a bounce when a mode begins and starts a short slow motion.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/gfx/Sprite.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Image.h"
#include "game/GameTypes.h"

#include <glm/glm.hpp>

#include <optional>

namespace grove {

struct UISprite {
    std::optional<engine::gfx::Sprite> sprite;
    glm::vec2 size{0.0f};
};

class GameModeInterface : public engine::Behaviour {
public:
    static constexpr float SHOW_ANIM_DURATION = 0.5f;
    static constexpr float IMAGE_STAY_DURATION = 3.0f;
    static constexpr float SPEED = 1.4f;
    static constexpr float SLOW_MOTION = 0.5f;
    static constexpr float SLOW_MOTION_TIME = 0.9f;

    UISprite rageModeSprite;
    UISprite godModeSprite;
    engine::ComponentHandle<engine::ui::Image> modeImage;

    void OnGameplayModeChange(GameMode mode);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void shown();

    EventFollowings followings_;
    engine::TweenRef sequence_;
    engine::TweenRef slowMotion_;
};

} // namespace grove
