/*
 * Keeps the player's flash and motion choices together with one key and one controller button for
 * each remappable action. Values start at the defaults, are overlaid from the preferences by read,
 * and go back through write. Changes to a key or button pass through a swap that keeps the slots
 * distinct. bindingsFrom then merges the choices into the engine's default input bindings, while
 * the duration and ease helpers adapt effects to the two flags. The last functions give the names
 * and image regions for showing a key or button.
 */
#include "scene/AccessibilitySettings.h"

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

#include <SDL2/SDL_gamecontroller.h>
#include <SDL2/SDL_keyboard.h>

#include <algorithm>

namespace grove {

// The position in this table is the index into keys and pads, and bindingsFrom expects chop at
// index 0. Reordering the entries must keep both in step.
const std::array<RemappableAction, 3> AccessibilitySettings::REMAPPABLE{{
    {engine::ACTION_CHOP, "KEY_CHOP", SDL_SCANCODE_SPACE, "accessibility.key.chop", SDL_CONTROLLER_BUTTON_A,
     "accessibility.pad.chop"},
    {engine::ACTION_PAUSE, "KEY_PAUSE", SDL_SCANCODE_P, "accessibility.key.pause", SDL_CONTROLLER_BUTTON_START,
     "accessibility.pad.pause"},
    {engine::ACTION_UI_CANCEL, "KEY_BACK", SDL_SCANCODE_ESCAPE, "accessibility.key.back", SDL_CONTROLLER_BUTTON_B,
     "accessibility.pad.back"},
}};

namespace {

bool isKey(int code) { return code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES; }

// Gives slot i the value and the slot that held it i's old one, so no two share one.
void swapInto(std::array<int, 3>& slots, std::size_t i, int value) {
    // The old value must be saved before the loop. Putting P into slot 0 of {Space, P, Escape}
    // first turns slot 1 into Space, then sets slot 0, giving {P, Space, Escape}. Passing the
    // slot's own value changes nothing.
    const int old = slots[i];
    for (auto& v : slots)
        if (v == value)
            v = old;
    slots[i] = value;
}

struct PadLook {
    int button;
    const char* region;
    const char* name;
};
// Doubles as the list of buttons a player may choose: isChoosablePad refuses whatever has no row
// here, such as the D-pad.
constexpr PadLook PAD_LOOKS[] = {
    {SDL_CONTROLLER_BUTTON_A, "pad_a", "A"},
    {SDL_CONTROLLER_BUTTON_B, "pad_b", "B"},
    {SDL_CONTROLLER_BUTTON_X, "pad_x", "X"},
    {SDL_CONTROLLER_BUTTON_Y, "pad_y", "Y"},
    {SDL_CONTROLLER_BUTTON_BACK, "pad_back", "Back"},
    {SDL_CONTROLLER_BUTTON_START, "pad_start", "Start"},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, "pad_ls", "LS"},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, "pad_rs", "RS"},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, "pad_lb", "LB"},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, "pad_rb", "RB"},
};

const PadLook* padLook(int button) {
    for (const auto& look : PAD_LOOKS)
        if (look.button == button)
            return &look;
    return nullptr;
}

int indexOf(std::string_view action) {
    for (std::size_t i = 0; i < AccessibilitySettings::REMAPPABLE.size(); ++i)
        if (AccessibilitySettings::REMAPPABLE[i].action == action)
            return static_cast<int>(i);
    return -1;
}

} // namespace

AccessibilitySettings::AccessibilitySettings() {
    resetKeys();
}

// Restores keys and controller buttons alike, but leaves the flashing and motion flags as they
// are.
void AccessibilitySettings::resetKeys() {
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i) {
        keys[i] = REMAPPABLE[i].defaultKey;
        pads[i] = REMAPPABLE[i].defaultPad;
    }
}

AccessibilitySettings AccessibilitySettings::read(const engine::PlayerPrefs& prefs) {
    AccessibilitySettings s;
    s.reducedFlashing = prefs.getInt(REDUCED_FLASHING_KEY, 0) != 0;
    s.reducedMotion = prefs.getInt(REDUCED_MOTION_KEY, 0) != 0;
    // Slots are applied in table order on top of the defaults, so with duplicates the later action
    // wins. If chop and pause are both stored as P, chop first gives {P, Space, Escape}; pause
    // then takes P back and chop returns to Space. A stored set without duplicates comes out
    // exactly as written.
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i) {
        const int key = prefs.getInt(std::string(REMAPPABLE[i].prefKey), REMAPPABLE[i].defaultKey);
        // Through rebind so a hand-edited file cannot give two actions one key.
        if (isKey(key) && key != s.keys[i])
            s.rebind(REMAPPABLE[i].action, key);
        const int pad = prefs.getInt(std::string(REMAPPABLE[i].padPrefKey), REMAPPABLE[i].defaultPad);
        if (isChoosablePad(pad) && pad != s.pads[i])
            s.rebindPad(REMAPPABLE[i].action, pad);
    }
    return s;
}

bool AccessibilitySettings::write(engine::PlayerPrefs& prefs) const {
    prefs.setInt(REDUCED_FLASHING_KEY, reducedFlashing ? 1 : 0);
    prefs.setInt(REDUCED_MOTION_KEY, reducedMotion ? 1 : 0);
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i) {
        prefs.setInt(std::string(REMAPPABLE[i].prefKey), keys[i]);
        prefs.setInt(std::string(REMAPPABLE[i].padPrefKey), pads[i]);
    }
    return prefs.save();
}

float AccessibilitySettings::flashDuration(float seconds) const {
    // Reduced flashing sets a lower bound of one flash period, the inverse of the allowed rate;
    // longer durations pass unchanged.
    return reducedFlashing ? std::max(seconds, 1.0f / MAX_FLASHES_PER_SECOND) : seconds;
}

float AccessibilitySettings::motionDuration(float seconds) const {
    return reducedMotion ? seconds * REDUCED_MOTION_SCALE : seconds;
}

engine::Ease AccessibilitySettings::motionEase(engine::Ease ease) const {
    if (!reducedMotion)
        return ease;
    using E = engine::Ease;
    // Eases that overshoot or bounce become the plain quadratic of the same direction, so the
    // movement keeps its start and end character. Eases not listed stay as they are.
    switch (ease) {
    case E::InBack:
    case E::InBounce:
        return E::InQuad;
    case E::OutBack:
    case E::OutBounce:
        return E::OutQuad;
    case E::InOutBack:
    case E::InOutBounce:
        return E::InOutQuad;
    default:
        return ease;
    }
}

int AccessibilitySettings::keyFor(std::string_view action) const {
    const int i = indexOf(action);
    // 0 is SDL's unknown scancode, so it cannot be mistaken for a key. padFor has to use -1
    // instead, because 0 is the A button.
    return i < 0 ? 0 : keys[static_cast<std::size_t>(i)];
}

bool AccessibilitySettings::rebind(std::string_view action, int key) {
    const int i = indexOf(action);
    if (i < 0 || !isKey(key))
        return false;
    // Taking a key in use succeeds and hands this action's old key to the other one, so two
    // actions can change in one call. A refused call changes nothing.
    swapInto(keys, static_cast<std::size_t>(i), key);
    return true;
}

int AccessibilitySettings::padFor(std::string_view action) const {
    const int i = indexOf(action);
    return i < 0 ? -1 : pads[static_cast<std::size_t>(i)];
}

bool AccessibilitySettings::rebindPad(std::string_view action, int button) {
    const int i = indexOf(action);
    if (i < 0 || !isChoosablePad(button))
        return false;
    swapInto(pads, static_cast<std::size_t>(i), button);
    return true;
}

bool AccessibilitySettings::isChoosablePad(int button) {
    return padLook(button) != nullptr;
}

std::vector<engine::InputBinding> AccessibilitySettings::bindingsFrom(std::vector<engine::InputBinding> defaults) const {
    using S = engine::BindingSource;
    // Pause and back act at different times (in a run, on a menu) and share Escape out of the box; chop acts with
    // either. So another binding of pause or back that uses chop's key or button goes, and chop's that uses theirs.
    constexpr std::size_t CHOP = 0;
    const auto chosenByOther = [this](const engine::InputBinding& b, std::size_t own) {
        if (b.source != S::Key && b.source != S::ControllerButton)
            return false;
        // Keys and buttons are looked up in separate arrays because a scancode and a button number
        // can be equal by chance.
        const auto& chosen = b.source == S::Key ? keys : pads;
        for (std::size_t j = 0; j < REMAPPABLE.size(); ++j)
            if (j != own && (j == CHOP || own == CHOP) && chosen[j] == b.code)
                return true;
        return false;
    };
    std::vector<engine::InputBinding> out;
    out.reserve(defaults.size() + 2 * REMAPPABLE.size());
    std::array<bool, 3> keyPlaced{}, padPlaced{};
    for (auto& b : defaults) {
        const int i = indexOf(b.action);
        // Actions outside the remappable table keep their bindings untouched.
        if (i < 0) {
            out.push_back(std::move(b));
            continue;
        }
        const auto own = static_cast<std::size_t>(i);
        const auto& r = REMAPPABLE[own];
        // Tested before the conflict check, because a default code may now belong to another
        // action. After chop and pause swap keys, chop's Space binding has to become P here; the
        // conflict check would drop it, since pause now holds Space.
        if (b.source == S::Key && b.code == r.defaultKey) {
            b.code = keys[own];
            keyPlaced[own] = true;
        } else if (b.source == S::ControllerButton && b.code == r.defaultPad) {
            b.code = pads[own];
            padPlaced[own] = true;
        } else if (chosenByOther(b, own)) {
            continue;
        }
        out.push_back(std::move(b));
    }
    // Where the defaults held no binding with an action's default code, nothing was rewritten
    // above, so the chosen key or button is added here. Each remappable action thus ends up with
    // both.
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i) {
        const std::string action(REMAPPABLE[i].action);
        if (!keyPlaced[i])
            out.push_back({action, S::Key, keys[i], 0});
        if (!padPlaced[i])
            out.push_back({action, S::ControllerButton, pads[i], 0});
    }
    return out;
}

const AccessibilitySettings& accessibilityOf(engine::World& world) {
    // Static so that the returned reference stays valid when the world has no settings service.
    static const AccessibilitySettings defaults;
    const auto* s = world.services().find<AccessibilitySettings>();
    return s ? *s : defaults;
}

std::string keyName(int scancode) {
    switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
        return "Esc";
    case SDL_SCANCODE_SPACE:
        return "Space";
    default:
        break;
    }
    // SDL returns an empty string for a scancode without a name, hence the test of the first
    // character as well as the pointer.
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    return name && *name ? std::string(name) : "?";
}

const char* padRegion(int button) {
    const PadLook* look = padLook(button);
    // An unknown button still yields a region from the table, while padName shows "?" for it.
    return look ? look->region : "pad_a";
}

std::string padName(int button) {
    const PadLook* look = padLook(button);
    return look ? look->name : "?";
}

} // namespace grove
