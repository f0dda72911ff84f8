// Widens a button's graphics to fit its text, once the button has been sized to its content.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <vector>

namespace engine::ui {
class RectTransform;
}

namespace grove {

// Set graphicRects and graphicMargins before the object first becomes active: awake remembers each graphic's
// size then and puts a content-size fitter (preferred width and height) on the own object. A resize waits one
// frame so that the fitter has sized the button, then gives graphic i the width
// max(own width + 2 * graphicMargins[i], its remembered width) and keeps its height. A graphic without a margin
// counts 0. UpdateButtonSize on an inactive object is kept and runs when the object is next enabled.
class UIButtonResizer : public engine::Behaviour {
public:
    std::vector<engine::ComponentHandle<engine::ui::RectTransform>> graphicRects;
    std::vector<float> graphicMargins;
    engine::ComponentHandle<engine::ui::RectTransform> rectTransform;
    std::vector<glm::vec2> graphicOriginalSizes;

    void UpdateButtonSize();
    bool resizePending() const { return pending_; }

protected:
    void awake() override;
    void onEnable() override;

private:
    engine::Routine Resize();
    bool pending_ = false;
};

} // namespace grove
