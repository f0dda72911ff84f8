// The sound on/off switch: a tween button whose knob slides to one side and whose lit background shows with sound on.
#pragma once

#include "ui/TweenButton.h"

namespace engine::ui {
class Graphic;
}

namespace grove {

class SoundTweenButton : public TweenButton {
public:
    float buttonStateOffset = 50.0f;
    // The knob: anchored at (+buttonStateOffset, 0) with sound on, (-buttonStateOffset, 0) with it off.
    engine::ComponentHandle<engine::ui::RectTransform> buttonRectTransform;
    // Drawn (its component enabled) exactly while sound is on.
    engine::ComponentHandle<engine::ui::Graphic> activeBgrImage;

    void SetSoundEnabled(bool hasSound);
};

} // namespace grove
