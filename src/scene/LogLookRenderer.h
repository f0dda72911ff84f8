// What draws a flying log's look: the pictures of its pieces, chosen from the current character's log look.
#pragma once

#include "scene/ThemeLogStats.h"

#include "engine/core/Behaviour.h"

#include <string>

namespace grove {

// Told by CombinedLog at every launch, before the log is first drawn in its flight. stats is null while no
// character's look is loaded; a piece the look does not name draws nothing.
class LogLookRenderer : public engine::Behaviour {
public:
    virtual void showLook(ThemeLogStats* stats, const std::string& logID) = 0;
};

} // namespace grove
