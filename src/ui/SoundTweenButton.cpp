/*
 * Shows whatever sound state the caller passes, without storing it; a knob or background that is
 * not set is skipped.
 */
#include "ui/SoundTweenButton.h"

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace grove {

void SoundTweenButton::SetSoundEnabled(bool hasSound) {
    if (engine::ui::RectTransform* knob = buttonRectTransform.get())
        knob->setAnchoredPosition({hasSound ? buttonStateOffset : -buttonStateOffset, 0.0f});
    if (engine::ui::Graphic* bgr = activeBgrImage.get())
        bgr->setEnabled(hasSound);
}

} // namespace grove
