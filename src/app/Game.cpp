#include "app/Game.h"

#include "app/GameSession.h"

#include <memory>

namespace grove {
namespace {

// A headless run with no other end stops here, so it can never hang.
constexpr std::uint64_t DEFAULT_HEADLESS_FRAMES = 600;

} // namespace

GameRunSummary runGame(const Options& options) {
    auto session = std::make_unique<GameSession>(options);
    std::uint64_t frames = options.frames.value_or(0);
    if (frames == 0 && options.headless && options.exitAfterRuns == 0)
        frames = DEFAULT_HEADLESS_FRAMES;
    session->run(frames);
    const GameRunSummary summary = session->finish();
    // Left alive on purpose: its destruction would wait for the blocked work. The caller exits at once.
    if (summary.savesAbandoned)
        (void)session.release();
    return summary;
}

} // namespace grove
