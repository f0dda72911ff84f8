/*
 * Polls the current selection each frame and raises an event with the old and new object when it
 * changes.
 */
#include "scene/NavigationController.h"

namespace grove {

void NavigationController::awake() {
    // The first living controller keeps the slot; a later one does not replace it.
    if (!instance_.alive())
        instance_ = engine::handleOf(*this);
}

void NavigationController::onDestroy() {
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

engine::ObjectHandle NavigationController::selection() {
    return CurrentSelection ? CurrentSelection() : engine::ObjectHandle{};
}

void NavigationController::start() {
    // Taken as the baseline, so a selection already present raises no event.
    previousSelectedObject = selection();
}

void NavigationController::update() {
    const auto current = selection();
    if (current == previousSelectedObject)
        return;
    const auto previous = previousSelectedObject;
    previousSelectedObject = current;
    OnSelectedObjectChanged.raise(previous, current);
}

} // namespace grove
