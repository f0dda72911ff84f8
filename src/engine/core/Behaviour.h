// A component with game logic: adds routines owned by the behaviour to the lifecycle of Component.
#pragma once

#include "engine/core/Component.h"
#include "engine/routine/RoutineScheduler.h"

#include <string>
#include <string_view>

namespace engine {

class Behaviour : public Component {
public:
    // Starts a routine owned by this behaviour: it runs at once up to its first wait. Refused (logged,
    // the routine discarded, empty handle) unless the object is active in the hierarchy and the behaviour
    // not being destroyed. All its routines stop when the behaviour is disabled (onDisable) or destroyed.
    RoutineHandle startRoutine(Routine routine, std::string_view name = {});
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();
    bool routineRunning(RoutineHandle handle) const;
};

// The handle of a component as its own type.
template <class T> ComponentHandle<T> handleOf(const T& c) {
    const auto h = c.handle();
    return {h.index, h.generation, h.world};
}

} // namespace engine
