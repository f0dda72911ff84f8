/*
 * Polls the scene's InputLink on each update and raises the event when the focused element differs
 * from the remembered one.
 */
#include "scene/NavigationController.h"

#include "scene/InputLink.h"

#include "engine/core/World.h"

namespace grove {

void NavigationController::awake() {
    if (!instance_.alive())
        instance_ = engine::handleOf(*this);
}

void NavigationController::onDestroy() {
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

engine::ObjectHandle NavigationController::selection() const {
    return world().services().get<InputLink>().currentSelection();
}

void NavigationController::start() {
    // The focus found at the start is taken as known and raises no event.
    previousSelectedObject = selection();
}

void NavigationController::update() {
    const auto current = selection();
    if (current == previousSelectedObject)
        return;
    const auto previous = previousSelectedObject;
    // Stored before raising, so listeners already read the new element here.
    previousSelectedObject = current;
    OnSelectedObjectChanged.raise(previous, current);
}

} // namespace grove
