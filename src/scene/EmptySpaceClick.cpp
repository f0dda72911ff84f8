/*
 * Polls the chop action each frame, describes the press for the UI and raises OnEmptySpaceClick if
 * the UI does not claim it.
 */
#include "scene/EmptySpaceClick.h"

#include "scene/EventsController.h"
#include "scene/InputLink.h"

#include "engine/app/Engine.h"
#include "engine/core/World.h"

namespace grove {

void EmptySpaceClick::EmptySpaceClickMeth() {
    EventsController::TriggerOnEmptySpaceClick();
}

void EmptySpaceClick::update() {
    auto* e = engine::Engine::current();
    if (!e || !e->input().pressed(engine::ACTION_CHOP))
        return;
    const auto& in = e->input();
    ChopPress press;
    // For keys and controller buttons no branch below sets a position, so it stays empty.
    press.device = in.lastActiveDevice();
    press.submits = in.pressed(engine::ACTION_UI_SUBMIT);
    if (press.device == engine::InputType::Mouse) {
        press.position = in.mousePosition();
    } else if (press.device == engine::InputType::Touch) {
        // Fingers are reported across the window from 0 to 1; the UI hit-tests in pixels.
        const glm::vec2 screen(e->platform().screenSize());
        // Only fingers that landed this frame count, and the last of several wins. On a 1920 by
        // 1080 screen, (0.5, 0.25) becomes (960, 270).
        for (const auto& finger : in.touches())
            if (finger.began)
                press.position = finger.position * screen;
    }
    if (world().services().get<InputLink>().isPressOverUI(press))
        return;
    EmptySpaceClickMeth();
}

} // namespace grove
