// Sizes its own rectangle to the preferred size of its content (a layout group's children, a text, a sprite).
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

enum class FitMode { Unconstrained, PreferredSize };

class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit() const { return horizontal_; }
    FitMode verticalFit() const { return vertical_; }
    void setFit(FitMode horizontal, FitMode vertical);
    // Applies the fit now (the layout pass calls it bottom-up, before groups arrange their children).
    void apply();

protected:
    void onEnable() override;

private:
    FitMode horizontal_ = FitMode::Unconstrained;
    FitMode vertical_ = FitMode::Unconstrained;
};

} // namespace engine::ui
