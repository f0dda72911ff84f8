#include "scene/EmptySpaceClick.h"

#include "scene/EventsController.h"

#include "engine/app/Engine.h"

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
    press.device = in.lastActiveDevice();
    if (press.device == engine::InputType::Mouse)
        press.position = in.mousePosition();
    if (IsPressOverUI && IsPressOverUI(press))
        return;
    EmptySpaceClickMeth();
}

} // namespace grove
