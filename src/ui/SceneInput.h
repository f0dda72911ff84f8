// The play scene's input: the UI's event system, the kind of input in use, focus announcements and the chop press.
#pragma once

#include "engine/core/Handle.h"

namespace engine {
class World;
namespace ui {
class EventSystem;
}
} // namespace engine

namespace grove {

struct InputLink;

class InputController;
class NavigationController;
class EmptySpaceClick;
struct ChopPress;

struct SceneInput {
    engine::ComponentHandle<engine::ui::EventSystem> events;
    engine::ComponentHandle<InputController> input;
    engine::ComponentHandle<NavigationController> navigation;
    engine::ComponentHandle<EmptySpaceClick> emptySpace;
};

// Creates the four objects in the order they must update in (the kind of input is known before a press is
// hit-tested, so a first click after keys already reaches the screens' pointers), gives the input controller
// its first guess and ties the navigation controller and the chop press to the event system (linkInputToUI).
SceneInput addSceneInput(engine::World& world);

// Points the scene's input link at the live event system's selection and lets the event system claim chop presses
// aimed at the interface (pressBelongsToUI). Both read EventSystem::current() at each call.
void linkInputToUI(InputLink& links);

// A press on a button (under the mouse or the finger), or a press that is also a submit while a button has the
// focus (the event system hands it to that button), is the interface's, not a chop.
bool pressBelongsToUI(const ChopPress& press);

} // namespace grove
