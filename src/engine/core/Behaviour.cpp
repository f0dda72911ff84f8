/*
 * Forwards routine calls to the world's scheduler, with the component's handle key as owner so
 * that its routines can be stopped together.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

RoutineHandle Behaviour::startRoutine(Routine routine, std::string_view name) {
    // The behaviour's own enabled flag is not tested: a disabled one on an active object passes
    // this check.
    if (isDestroying() || !gameObject().activeInHierarchy()) {
        Log::warn("routine", "routine not started: '{}' is inactive or being destroyed", debugName());
        return {};
    }
    return world().routines().start(std::move(routine), handle().key(),
                                    name.empty() ? std::string_view(debugName()) : name);
}

void Behaviour::stopRoutine(RoutineHandle h) {
    world().routines().stop(h);
}

void Behaviour::stopAllRoutines() {
    world().routines().stopOwner(handle().key());
}

bool Behaviour::routineRunning(RoutineHandle h) const {
    return world().routines().running(h);
}

} // namespace engine
