// The base of foreground sceneries, and the marker components of scenery objects.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenScheduler.h"

namespace grove {

class ThemeBase : public engine::Behaviour {
public:
    virtual void HideForegroundSprite(float delay = 0.0f);
    virtual void ShowForegroundSprite(float delay = 0.0f);

    // Moves `object`'s local height to y over seconds after delay, in game time; the tween dies with `object`.
    static engine::TweenRef moveLocalY(engine::GameObject& object, float y, float seconds, float delay);
};

// Marks a background scenery object.
class BackgroundTheme : public engine::Component {};
// Marks a table scenery object.
class TableThemeManager : public engine::Component {};

} // namespace grove
