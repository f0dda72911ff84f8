// The player's accessibility choices for this machine: calmer flashing and shorter motion. Kept in the
// preferences table (not the synced progress: what one screen and one player need stays on that device).
#pragma once

#include "scene/Hook.h"

namespace engine {
class PlayerPrefs;
}

namespace grove {

// A scene service (world.services().get<AccessibilitySettings>()); the scene reads it, the settings screen
// changes it and calls save.
struct AccessibilitySettings {
    static constexpr const char* REDUCED_FLASHING_KEY = "accessibility.reducedFlashing";
    static constexpr const char* REDUCED_MOTION_KEY = "accessibility.reducedMotion";
    // With reduced flashing nothing flashes more often than this (times a second).
    static constexpr float MAX_FLASHES_PER_SECOND = 3.0f;
    // With reduced motion shakes and bounces keep this share of their length.
    static constexpr float REDUCED_MOTION_SCALE = 0.35f;

    bool reducedFlashing = false;
    bool reducedMotion = false;
    // Stores the current choices; linked to the preferences table by the session (nothing when unlinked).
    Hook<void(const AccessibilitySettings& settings)> save;

    // Missing entries read as off.
    static AccessibilitySettings read(const engine::PlayerPrefs& prefs);
    // Writes and saves the table; false when the file could not be written (the values stay pending).
    bool write(engine::PlayerPrefs& prefs) const;
};

} // namespace grove
