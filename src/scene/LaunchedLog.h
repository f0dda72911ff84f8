// What the spawner tells a log (or barrel) it launches; the flying log's behaviour implements it.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "game/LogData.h"

#include <glm/glm.hpp>

namespace grove {

class AxeController;
class LogSpawner;
class ThemeLogStats;

// A component of every log template. The spawner sets LogSpawner and IsLatestObject right after taking the
// object from the pool, then starts the flight.
class LaunchedLog : public engine::Behaviour {
public:
    engine::ComponentHandle<grove::LogSpawner> LogSpawner;
    // It carries its group's last log.
    bool IsLatestObject = false;

    // Fly from the current position to endPoint in dur seconds; stats may be null (no look yet); slot is this
    // flight's copy of the group slot.
    virtual void StartMovement(float dur, glm::vec3 endPoint, ThemeLogStats* stats, float logMultiplier,
                               engine::ComponentHandle<AxeController> axeController, const LogData& logData) = 0;
};

} // namespace grove
