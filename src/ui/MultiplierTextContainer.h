// The x2 / x3 score multiplier badge: pops up where it reads clearly when a barrel raises the multiplier (the middle
// of the sky in portrait, the right-hand HUD column in landscape), then shrinks into its corner.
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
    // Portrait: the top of the pop-up, low enough to clear the score and high enough that the whole badge stays in the
    // band the camera keeps above the play area (560 units), so it never reaches the mode banner.
    float initYPos = -330.0f;
    // Landscape: the pop-up stands in the middle of the right-hand column the camera keeps clear of the chopper, his
    // axe and the logs (canvas units at 1080 high), its top this far below the canvas's top, under the pause button.
    float landscapeColumn = 460.0f;
    float landscapeInitYPos = -260.0f;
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
    // The size of the canvas canvasRT is the root of, as the screen sizes it now.
    glm::vec2 canvasSizeNow() const;
    void fadeTo(float alpha, float duration);

    EventFollowings followings_;
    engine::TweenRef sequence_;
    engine::ComponentHandle<engine::ui::Image> mImage_;
    bool restKnown_ = false;
};

} // namespace grove
