#include "scene/AccessibilitySettings.h"

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>

namespace grove {

const std::array<RemappableAction, 3> AccessibilitySettings::REMAPPABLE{{
    {engine::ACTION_CHOP, "KEY_CHOP", SDL_SCANCODE_SPACE, "accessibility.key.chop"},
    {engine::ACTION_PAUSE, "KEY_PAUSE", SDL_SCANCODE_P, "accessibility.key.pause"},
    {engine::ACTION_UI_CANCEL, "KEY_BACK", SDL_SCANCODE_ESCAPE, "accessibility.key.back"},
}};

namespace {

bool isKey(int code) { return code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES; }

int indexOf(std::string_view action) {
    for (std::size_t i = 0; i < AccessibilitySettings::REMAPPABLE.size(); ++i)
        if (AccessibilitySettings::REMAPPABLE[i].action == action)
            return static_cast<int>(i);
    return -1;
}

} // namespace

AccessibilitySettings::AccessibilitySettings() {
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i)
        keys[i] = REMAPPABLE[i].defaultKey;
}

AccessibilitySettings AccessibilitySettings::read(const engine::PlayerPrefs& prefs) {
    AccessibilitySettings s;
    s.reducedFlashing = prefs.getInt(REDUCED_FLASHING_KEY, 0) != 0;
    s.reducedMotion = prefs.getInt(REDUCED_MOTION_KEY, 0) != 0;
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i) {
        const int key = prefs.getInt(std::string(REMAPPABLE[i].prefKey), REMAPPABLE[i].defaultKey);
        // Through rebind so a hand-edited file cannot give two actions one key.
        if (isKey(key) && key != s.keys[i])
            s.rebind(REMAPPABLE[i].action, key);
    }
    return s;
}

bool AccessibilitySettings::write(engine::PlayerPrefs& prefs) const {
    prefs.setInt(REDUCED_FLASHING_KEY, reducedFlashing ? 1 : 0);
    prefs.setInt(REDUCED_MOTION_KEY, reducedMotion ? 1 : 0);
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i)
        prefs.setInt(std::string(REMAPPABLE[i].prefKey), keys[i]);
    return prefs.save();
}

float AccessibilitySettings::flashDuration(float seconds) const {
    return reducedFlashing ? std::max(seconds, 1.0f / MAX_FLASHES_PER_SECOND) : seconds;
}

float AccessibilitySettings::motionDuration(float seconds) const {
    return reducedMotion ? seconds * REDUCED_MOTION_SCALE : seconds;
}

engine::Ease AccessibilitySettings::motionEase(engine::Ease ease) const {
    if (!reducedMotion)
        return ease;
    using E = engine::Ease;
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
    return i < 0 ? 0 : keys[static_cast<std::size_t>(i)];
}

bool AccessibilitySettings::rebind(std::string_view action, int key) {
    const int i = indexOf(action);
    if (i < 0 || !isKey(key))
        return false;
    const int old = keys[static_cast<std::size_t>(i)];
    for (auto& k : keys)
        if (k == key)
            k = old;
    keys[static_cast<std::size_t>(i)] = key;
    return true;
}

std::vector<engine::InputBinding> AccessibilitySettings::bindingsFrom(std::vector<engine::InputBinding> defaults) const {
    for (std::size_t i = 0; i < REMAPPABLE.size(); ++i) {
        const auto& r = REMAPPABLE[i];
        bool found = false;
        for (auto& b : defaults)
            if (b.action == r.action && b.source == engine::BindingSource::Key && b.code == r.defaultKey) {
                b.code = keys[i];
                found = true;
            }
        if (!found)
            defaults.push_back({std::string(r.action), engine::BindingSource::Key, keys[i], 0});
    }
    return defaults;
}

const AccessibilitySettings& accessibilityOf(engine::World& world) {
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
    const char* name = SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode));
    return name && *name ? std::string(name) : "?";
}

} // namespace grove
