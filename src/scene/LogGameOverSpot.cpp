/*
 * Raises the loss for a log that got past the chopper. An entering log is dropped if it is a
 * barrel, already hit or without slot data; otherwise its origin is compared with the side this
 * zone watches, and a match plays the miss sound and raises the passive game over that LogSpawner
 * follows.
 */
#include "scene/LogGameOverSpot.h"

#include "scene/AxeController.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogBreakDownMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <cmath>

namespace grove {

void LogGameOverSpot::OnLogEntered(const CombinedLog& log) {
    if (log.isTNTBox || log.logHitWithAxe || !log.logBreakDownMovement)
        return;
    const auto* breakdown = log.logBreakDownMovement.get();
    if (!breakdown || !breakdown->LogData)
        return;
    const LogDirection from = breakdown->LogData->getLogDirection();
    // The sides must be opposite: a log from the Left trips only a zone with isDirectionRight.
    if ((from == LogDirection::Left && isDirectionRight) || (from == LogDirection::Right && isDirectionLeft)) {
        const auto* axe = log.axeController.get();
        const float past = axe ? std::abs(log.transform().position().x - axe->transform().position().x) : 0.0f;
        engine::Log::debug("LogGameOverSpot", "a log from the {} passed the chopper unchopped, {:.2f} from the axe",
                           from == LogDirection::Left ? "left" : "right", past);
        world().services().get<SoundLink>().playMissedSound();
        EventsController::TriggerOnPassiveGameOver();
    }
}

} // namespace grove
