/*
 * Creates the play scene's input objects and decides whether a press goes to the interface or
 * counts as a chop. The input link gets two functions that look up the current event system when
 * called.
 */
#include "ui/SceneInput.h"

#include "scene/EmptySpaceClick.h"
#include "scene/InputController.h"
#include "scene/InputLink.h"
#include "scene/NavigationController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace grove {

bool pressBelongsToUI(const ChopPress& press) {
    auto* events = engine::ui::EventSystem::current();
    if (!events)
        return false;
    // A press with a position is judged by what lies under it alone; the focus plays no part.
    if (press.position)
        return events->pressTargetAt(*press.position) != nullptr;
    auto* focused = events->currentSelectedGameObject();
    // A focused object that is hidden does not claim the press, so it stays a chop.
    return press.submits && focused && focused->activeInHierarchy();
}

void linkInputToUI(InputLink& links) {
    links.currentSelection = [] {
        auto* events = engine::ui::EventSystem::current();
        auto* selected = events ? events->currentSelectedGameObject() : nullptr;
        return selected ? selected->handle() : engine::ObjectHandle{};
    };
    links.isPressOverUI = pressBelongsToUI;
}

SceneInput addSceneInput(engine::World& world) {
    // Linking can come before the event system exists, because nothing is looked up until the link
    // is used.
    linkInputToUI(world.services().get<InputLink>());
    SceneInput out;
    out.events = engine::handleOf(world.createObject("EventSystem").addComponent<engine::ui::EventSystem>());
    auto& input = world.createObject("InputController").addComponent<InputController>();
    // No start-up scene runs before this one yet, so the scene makes the first guess itself.
    input.InitializeInput();
    out.input = engine::handleOf(input);
    out.navigation = engine::handleOf(world.createObject("NavigationController").addComponent<NavigationController>());
    out.emptySpace = engine::handleOf(world.createObject("Empty space").addComponent<EmptySpaceClick>());
    return out;
}

} // namespace grove
