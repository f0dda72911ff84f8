// Background tasks on a shared thread pool, and whole-file text reads and writes for the stores.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace grove {

class BGTask {
public:
    using Action = std::function<void()>;

    // Starts the action on a pool thread and returns at once. An exception escaping the action is
    // logged; it never terminates the process.
    static void Run(Action action);

    // Blocks the calling thread for the given time, then runs the action (if any) on it.
    static void ThreadSleep(int milliseconds, const Action& action);

    static bool isSleepBlocking() { return true; }
    static bool isStorageAsync() { return false; }

    // Reads the whole file on the calling thread; the callback gets nullopt when anything fails, including a
    // file that is not a regular one (never opened in a way that blocks) or is beyond the JSON size limit.
    static void readStorage(const std::string& path, bool isLegacyRW, const std::string& name,
                            const std::function<void(std::optional<std::string>)>& callback);

    // Replaces the file atomically on the calling thread: a temporary file in the same directory is
    // written, flushed and synced, renamed over the old one, and the directory is synced, so a crash
    // leaves either the old or the new file. The callback gets whether the write succeeded.
    static void saveStorage(const std::string& path, const std::string& sData, bool isLegacyRW, const std::string& name,
                            const std::function<void(bool written)>& callback);

    // Blocks until every task started so far has finished; for tests and orderly shutdown.
    static void waitIdle();
    // As waitIdle, for at most timeout; false when tasks were still running (a write blocked on a hung disk
    // must not hold the process open at quit).
    static bool waitIdleFor(std::chrono::milliseconds timeout);
};

} // namespace grove
