// What keeps a player's progress safe around quitting: SIGTERM and SIGINT ask for an orderly quit, the saves
// get a bounded time to land, and a data folder that cannot hold saves is found at start.
#pragma once

#include "engine/app/FrameHook.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace grove {

// While it lives, SIGTERM and SIGINT make the engine quit at the next frame, as closing the window does, so
// the quit flushes the saves. One at a time per process; registers itself as a frame hook.
class QuitSignals : public engine::FrameHook {
public:
    explicit QuitSignals(engine::Engine& engine);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    void frameStart() override;

private:
    engine::Engine& engine_;
};

// How long the quit waits for the saves: a write blocked on a hung disk must not keep the process alive.
constexpr std::chrono::milliseconds SAVE_FLUSH_BUDGET{3000};

// Retries failed saves at once, then steps the engine (which drains the main-thread queue) until every
// save has landed and its results are handled, for at most budget of wall time and at least minFrames frames.
// False when the budget ran out with background work still running; the process must then exit without
// destroying the stores, whose destructors would wait for that work.
bool flushSavesAtQuit(engine::Engine& engine, std::chrono::milliseconds budget, int minFrames);

// Why saves cannot be kept in the folder (not a folder, not writable, path too long), or none. Makes the folder
// when it is missing, as the first save would.
std::optional<std::string> dataFolderProblem(const std::filesystem::path& folder);

} // namespace grove
