// The game's start-up: the core on the simulator, then the play scene, driven by the engine's frame.
#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <vector>

namespace grove {

struct GameRunSummary {
    std::uint64_t frames = 0;
    std::uint64_t runs = 0;
    // Each finished run's score, in order.
    std::vector<int> scores;
    int screenshotsFailed = 0;
    // The quit's time for the saves ran out with background work still running: the process must end without
    // tearing the game down (std::_Exit), whose stores would wait for that work.
    bool savesAbandoned = false;
};

// Builds the runtime, makes the game core (settings default; saves in --data-dir or the platform's folder),
// runs its start-up through the engine's frames, then loads "Vell". Returns when the window closes, the frame
// limit is reached or --exit-after-runs runs have ended; the core's stores have written by then.
GameRunSummary runGame(const Options& options);

} // namespace grove
