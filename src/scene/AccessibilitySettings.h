// The player's accessibility choices for this machine: calmer flashing, shorter motion and the keys of chop, pause
// and back. Kept in the preferences table (not the synced progress: what one screen and one player need stays on
// that device).
#pragma once

#include "scene/Hook.h"

#include "engine/input/Input.h"
#include "engine/tween/Ease.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PlayerPrefs;
class World;
} // namespace engine

namespace grove {

// One action the player may move to another key and another controller button: its engine action, its label's
// locale key, the key and the button it has out of the box (the ones a rebinding replaces; its other bindings stay)
// and their preferences.
struct RemappableAction {
    std::string_view action;
    std::string_view labelKey;
    int defaultKey = 0; // SDL_Scancode
    std::string_view prefKey;
    int defaultPad = 0; // SDL_GameControllerButton
    std::string_view padPrefKey;
};

// A scene service (world.services().get<AccessibilitySettings>()); the scene reads it, the settings screen
// changes it and calls save.
struct AccessibilitySettings {
    static constexpr const char* REDUCED_FLASHING_KEY = "accessibility.reducedFlashing";
    static constexpr const char* REDUCED_MOTION_KEY = "accessibility.reducedMotion";
    // With reduced flashing nothing flashes more often than this (times a second).
    static constexpr float MAX_FLASHES_PER_SECOND = 3.0f;
    // With reduced motion shakes and bounces keep this share of their length.
    static constexpr float REDUCED_MOTION_SCALE = 0.35f;
    // With reduced flashing looping fires play at this share of their speed and this share of their opacity.
    static constexpr float CALM_FIRE_SPEED = 0.5f;
    static constexpr float CALM_FIRE_ALPHA = 0.6f;
    static const std::array<RemappableAction, 3> REMAPPABLE;

    bool reducedFlashing = false;
    bool reducedMotion = false;
    // The chosen key and controller button of each REMAPPABLE action, in its order (SDL_Scancode,
    // SDL_GameControllerButton).
    std::array<int, 3> keys{};
    std::array<int, 3> pads{};
    // Stores the current choices and applies the keys; linked by the session (nothing when unlinked).
    Hook<void(const AccessibilitySettings& settings)> save;

    AccessibilitySettings();

    // Missing entries read as off and as the default keys; a stored key that is no key reads as the default.
    static AccessibilitySettings read(const engine::PlayerPrefs& prefs);
    // Writes and saves the table; false when the file could not be written (the values stay pending).
    bool write(engine::PlayerPrefs& prefs) const;

    // One on/off change of a flash lasting `seconds`, no quicker than reduced flashing allows.
    float flashDuration(float seconds) const;
    // A movement's length, shortened with reduced motion.
    float motionDuration(float seconds) const;
    // With reduced motion an overshooting ease (bounce, back) becomes a plain one of the same direction.
    engine::Ease motionEase(engine::Ease ease) const;

    // The key chosen for `action` (0 when it is not remappable).
    int keyFor(std::string_view action) const;
    // Gives `action` the key; another remappable action holding it takes this one's old key, so no two share one.
    // False (nothing changes) for an action that is not remappable or a code that is no key.
    bool rebind(std::string_view action, int key);
    // The same for controller buttons (-1 for an action that is not remappable): the face buttons, Back, Start, the
    // shoulders and the stick clicks may be chosen; the pad's directions move the selection and the guide button
    // belongs to the system.
    int padFor(std::string_view action) const;
    bool rebindPad(std::string_view action, int button);
    static bool isChoosablePad(int button);
    // Every key and button back to the defaults.
    void resetKeys();
    // `defaults` with each remappable action's default key and button replaced by the chosen ones (added when
    // missing). A key or button chosen for chop is taken from pause's and back's remaining bindings and the other
    // way round (Escape also pauses out of the box: given to chop it only chops).
    std::vector<engine::InputBinding> bindingsFrom(std::vector<engine::InputBinding> defaults) const;
    void applyTo(engine::Input& input) const { input.setBindings(bindingsFrom(engine::Input::defaultBindings())); }
};

// The scene's settings, or the defaults when the scene has none (single widgets in tests): what the scenery and the
// HUD ask before they flash or move.
const AccessibilitySettings& accessibilityOf(engine::World& world);

// The key's name as a hint shows it ("Space", "P", "Esc").
std::string keyName(int scancode);
// A controller button's hud badge ("pad_a") and its name in hints ("A", "LB"); the badge of A for a button that has
// none.
const char* padRegion(int button);
std::string padName(int button);

} // namespace grove
