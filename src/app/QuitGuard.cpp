/*
 * Passes a signal from its handler to the engine through one process-wide flag: the handler writes
 * it and the frame hook reads it at the next frame start. At quit, short waits for background work
 * alternate with engine steps, because saves need both the workers and the main thread to finish.
 * The folder test creates a real file instead of reading permission bits.
 */
#include "app/QuitGuard.h"

#include "engine/app/Engine.h"
#include "engine/log/Log.h"
#include "storage/BGTask.h"
#include "storage/Storage2.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace grove {
namespace {

constexpr const char* TAG = "game";

volatile std::sig_atomic_t g_quitSignal = 0;

// Only stores the number: a handler may interrupt any code, so logging and quitting wait for
// frameStart.
extern "C" void onQuitSignal(int signal) {
    g_quitSignal = signal;
}

} // namespace

QuitSignals::QuitSignals(engine::Engine& engine) : engine_(engine) {
    // Cleared before the handlers go in, so a signal left from an earlier instance cannot quit
    // this one.
    g_quitSignal = 0;
    struct sigaction action {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    engine_.addHook(*this, -100);
}

QuitSignals::~QuitSignals() {
    engine_.removeHook(*this);
    std::signal(SIGTERM, SIG_DFL);
    std::signal(SIGINT, SIG_DFL);
}

void QuitSignals::frameStart() {
    // The flag stays set, so the second test keeps the message to one.
    if (g_quitSignal == 0 || engine_.quitRequested())
        return;
    engine::Log::info(TAG, "signal {}: quitting", static_cast<int>(g_quitSignal));
    engine_.quit();
}

bool flushSavesAtQuit(engine::Engine& engine, std::chrono::milliseconds budget, int minFrames) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + budget;
    Storage2::retryFailedSavesNow();
    for (int frame = 0;; ++frame) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        // A slice is at most a tenth of the budget, 300 ms of 3000, and never negative.
        const bool idle = BGTask::waitIdleFor(std::max(std::chrono::milliseconds(0), std::min(left, budget / 10)));
        engine.step();
        if (idle && frame + 1 >= minFrames && !Storage2::anySaveInFlight())
            break;
        if (Clock::now() >= deadline) {
            // Out of time but idle still counts as success, even short of minFrames.
            if (BGTask::waitIdleFor(std::chrono::milliseconds(0)))
                break;
            engine::Log::error(TAG, "saves still running after {} ms; quitting without them",
                               static_cast<long long>(budget.count()));
            return false;
        }
    }
    // Stores that failed are only logged: false is kept for work still running.
    for (const std::string& name : Storage2::failingStores())
        engine::Log::error(TAG, "store {}: its last changes could not be saved", name);
    return true;
}

std::optional<std::string> dataFolderProblem(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    std::error_code isDir;
    if (!std::filesystem::is_directory(folder, isDir))
        return ec ? "cannot make the folder: " + ec.message() : std::string("not a folder");
    // A file made and removed, on the main thread: no write or sync, which a hung disk could block for ever.
    const std::string probe = (folder / ".write-probe").string();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return std::string("cannot create files: ") + std::strerror(errno);
    ::close(fd);
    ::unlink(probe.c_str());
    return std::nullopt;
}

} // namespace grove
