// The zone behind the player: an unchopped log entering it from the side it watches loses the run.
#pragma once

#include "engine/core/Behaviour.h"

namespace grove {

class CombinedLog;

// The physics glue's trigger zone calls OnLogEntered for each object that enters it. Barrels never count.
class LogGameOverSpot : public engine::Behaviour {
public:
    // Which flight this zone catches: isDirectionRight catches logs flying from the Left, and the reverse.
    bool isDirectionLeft = false;
    bool isDirectionRight = false;

    void OnLogEntered(const CombinedLog& log);
};

} // namespace grove
