/*
 * Maps two flags to integer preference entries: 0 reads as off and other numbers as on, while
 * writing stores just 0 or 1 and then saves the table.
 */
#include "ui/AccessibilitySettings.h"

#include "engine/prefs/PlayerPrefs.h"

namespace grove {

AccessibilitySettings AccessibilitySettings::read(const engine::PlayerPrefs& prefs) {
    AccessibilitySettings s;
    s.reducedFlashing = prefs.getInt(REDUCED_FLASHING_KEY, 0) != 0;
    s.reducedMotion = prefs.getInt(REDUCED_MOTION_KEY, 0) != 0;
    return s;
}

bool AccessibilitySettings::write(engine::PlayerPrefs& prefs) const {
    prefs.setInt(REDUCED_FLASHING_KEY, reducedFlashing ? 1 : 0);
    prefs.setInt(REDUCED_MOTION_KEY, reducedMotion ? 1 : 0);
    return prefs.save();
}

} // namespace grove
