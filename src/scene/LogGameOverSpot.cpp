#include "scene/LogGameOverSpot.h"

#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogBreakDownMovement.h"

#include "engine/log/Log.h"

namespace grove {

void LogGameOverSpot::OnLogEntered(const CombinedLog& log) {
    if (log.isTNTBox || log.logHitWithAxe || !log.logBreakDownMovement)
        return;
    const auto* breakdown = log.logBreakDownMovement.get();
    if (!breakdown || !breakdown->LogData)
        return;
    const LogDirection from = breakdown->LogData->getLogDirection();
    if ((from == LogDirection::Left && isDirectionRight) || (from == LogDirection::Right && isDirectionLeft)) {
        engine::Log::debug("LogGameOverSpot", "a log from the {} passed the chopper unchopped",
                           from == LogDirection::Left ? "left" : "right");
        if (auto& f = GameplayLinks::current().playMissedSound)
            f();
        EventsController::TriggerOnPassiveGameOver();
    }
}

} // namespace grove
