/*
 * Runs actions on a small pool shared by the whole process, and reads and writes storage files
 * with the result passed to a callback. Queued actions are taken in posting order but may overlap
 * and finish in any order. The storage functions do not queue themselves: they block, and call
 * back, on the calling thread, so background use means wrapping them in Run(). The idle waits rest
 * on pending_, which counts queued and running actions alike.
 */
#include "storage/BGTask.h"

#include "engine/fs/AtomicFile.h"
#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace grove {
namespace {

// A fixed pool that lives until the process exits; workers are detached at exit so that a task
// still running cannot hold the process open.
class ThreadPool {
public:
    ThreadPool() {
        // hardware_concurrency() may return 0 when the number is unknown, which becomes 2 workers;
        // 16 becomes 8.
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { work(); }).detach();
    }

    void post(BGTask::Action action) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(action));
            // Counted under the same lock as the push, so no waiter sees a queued action that is
            // not in the count.
            ++pending_;
        }
        wake_.notify_one();
    }

    // Not to be called from a pooled action: that action is itself in pending_, so the count could
    // not reach 0.
    void waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

    // False means the time ran out with work still pending; that work goes on.
    bool waitIdleFor(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return idle_.wait_for(lock, timeout, [this] { return pending_ == 0; });
    }

private:
    void work() {
        for (;;) {
            BGTask::Action action;
            {
                std::unique_lock lock(mutex_);
                // The condition covers spurious wake-ups and actions posted while no worker was
                // waiting.
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                action = std::move(tasks_.front());
                tasks_.pop_front();
            }
            // An exception leaving a thread's function would end the process. Catching it here
            // also lets the count below go down after a failed action.
            try {
                action();
            } catch (const std::exception& e) {
                engine::Log::error("BGTask", "background task failed: {}", e.what());
            } catch (...) {
                engine::Log::error("BGTask", "background task failed with an unknown exception");
            }
            {
                std::lock_guard lock(mutex_);
                // Lowered after the action has run, not when it is taken, so an empty queue with a
                // running action is not idle. The action and its captures are destroyed slightly
                // later, at the end of this turn.
                --pending_;
                if (pending_ == 0)
                    idle_.notify_all();
            }
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<BGTask::Action> tasks_;
    std::size_t pending_ = 0;
};

ThreadPool& pool() {
    // Never destroyed: detached workers may still touch it while static destructors run.
    static auto* instance = new ThreadPool();
    return *instance;
}

} // namespace

void BGTask::Run(Action action) {
    // An empty action is dropped here, as calling it on a worker would throw.
    if (action)
        pool().post(std::move(action));
}

void BGTask::ThreadSleep(int milliseconds, const Action& action) {
    // Blocks the calling thread, then runs the action on that same thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (action)
        action();
}

void BGTask::readStorage(const std::string& path, bool /*isLegacyRW*/, const std::string& name,
                         const std::function<void(std::optional<std::string>)>& callback) {
    // A FIFO or device in place of a store would block the read for ever, or never end.
    engine::FileText file = engine::readRegularFile(path, engine::json::limits().maxBytes);
    std::optional<std::string> text;
    // A missing file yields no text and no log line; other failures yield no text either, but
    // leave a warning.
    if (file.ok())
        text = std::move(file.text);
    else if (file.status != engine::FileText::Status::Missing)
        engine::Log::warn("BGTask", "cannot read {}: {}", name, file.error);
    if (callback)
        callback(std::move(text));
}

void BGTask::saveStorage(const std::string& path, const std::string& sData, bool /*isLegacyRW*/,
                         const std::string& name, const std::function<void(bool)>& callback) {
    std::string error;
    const bool written = engine::AtomicFile::write(path, sData, &error);
    if (!written)
        engine::Log::error("BGTask", "cannot save {}: {}", name, error);
    if (callback)
        callback(written);
}

void BGTask::waitIdle() {
    pool().waitIdle();
}

bool BGTask::waitIdleFor(std::chrono::milliseconds timeout) {
    return pool().waitIdleFor(timeout);
}

} // namespace grove
