// Flashes a canvas image in and out for as long as it is enabled: a prompt that asks to be noticed.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Graphic.h"

namespace grove {

// While enabled the image's alpha runs 0 -> 1 -> 0 ... linearly, flashDuration each way, on unscaled time (it
// flashes in a paused game too). Setting DisableWhenInvisible makes the object deactivate itself at the next
// end of a half-flash where the image is nearly invisible, so it leaves without popping; enabling clears it.
// Works on any graphic (an Image, a RichText): image is the first one on its own object unless set before.
class ImageFlasher : public engine::Behaviour {
public:
    static constexpr float INVISIBLE_ALPHA = 0.1f;

    float flashDuration = 0.5f;
    engine::ComponentHandle<engine::ui::Graphic> image;

    bool DisableWhenInvisible() const { return disableWhenInvisible_; }
    void setDisableWhenInvisible(bool on) { disableWhenInvisible_ = on; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    engine::TweenRef flash_;
    bool disableWhenInvisible_ = false;
};

} // namespace grove
