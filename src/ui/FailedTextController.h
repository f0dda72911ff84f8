// The failure word ("MISSED", "FAILED") that bounces in over a splat when the run is lost.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"

#include <glm/glm.hpp>

#include <string>

namespace grove {

// Sits on an always-active parent; the word (text, backdrop, canvas group) is a child shown only while it plays.
class FailedTextController : public engine::Behaviour {
public:
    static constexpr float START_SCALE = 1.3f;

    engine::ComponentHandle<engine::ui::RichText> text;
    engine::ComponentHandle<engine::ui::CanvasGroup> group;
    glm::vec4 textColor{1.0f};

    void ShowTextWithAnimation(const std::string& msg);
    void HideTextWithoutAnimation();
    void Reset();

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    EventFollowings followings_;
    engine::TweenRef sequence_;
};

} // namespace grove
