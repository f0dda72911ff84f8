// The x2 / x3 score multiplier badge: pops up in the middle of the view when a barrel raises the multiplier, then
// shrinks into its corner.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/glm.hpp>

namespace grove {

// Sits on the badge object (anchored top-left, pivot top-left), which holds the canvas group; the two images are
// its children.
class MultiplierTextContainer : public engine::Behaviour {
public:
    static constexpr float SHOW_FADE = 0.3f;
    static constexpr float STAY = 2.85f;
    static constexpr float SETTLE = 0.3f;
    static constexpr float REST_SCALE = 0.5f;
    static constexpr float CLEAR_FADE = 0.05f;

    engine::ComponentHandle<engine::ui::Image> x2Image;
    engine::ComponentHandle<engine::ui::Image> x3Image;
    engine::ComponentHandle<engine::ui::CanvasGroup> canvasGroup;
    engine::ComponentHandle<engine::ui::RectTransform> canvasRT;
    float initYPos = -380.0f;
    glm::vec2 endAnchorPos{0.0f};
    int currentMultiplier = 1;

    void ClearMultiplier();
    void OnTNTBonusHit(int multiplier);

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    void animate();
    // The width of the canvas canvasRT is the root of, as the screen sizes it now.
    float canvasWidthNow() const;
    void fadeTo(float alpha, float duration);

    EventFollowings followings_;
    engine::TweenRef sequence_;
    engine::ComponentHandle<engine::ui::Image> mImage_;
    bool restKnown_ = false;
};

} // namespace grove
