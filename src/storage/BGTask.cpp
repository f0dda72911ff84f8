#include "storage/BGTask.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <unistd.h>
#include <vector>

namespace grove {
namespace {

// A fixed pool that lives until the process exits; workers are detached at exit so that a task
// still running cannot hold the process open.
class ThreadPool {
public:
    ThreadPool() {
        const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u);
        for (unsigned i = 0; i < count; ++i)
            std::thread([this] { work(); }).detach();
    }

    void post(BGTask::Action action) {
        {
            std::lock_guard lock(mutex_);
            tasks_.push_back(std::move(action));
            ++pending_;
        }
        wake_.notify_one();
    }

    void waitIdle() {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [this] { return pending_ == 0; });
    }

private:
    void work() {
        for (;;) {
            BGTask::Action action;
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return !tasks_.empty(); });
                action = std::move(tasks_.front());
                tasks_.pop_front();
            }
            try {
                action();
            } catch (const std::exception& e) {
                engine::Log::error("BGTask", "background task failed: {}", e.what());
            } catch (...) {
                engine::Log::error("BGTask", "background task failed with an unknown exception");
            }
            {
                std::lock_guard lock(mutex_);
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

std::string directoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

bool writeAll(int fd, const std::string& data) {
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

bool atomicWrite(const std::string& path, const std::string& data) {
    static std::atomic<unsigned> counter{0};
    const std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        engine::Log::error("BGTask", "cannot create {}: {}", temp, std::strerror(errno));
        return false;
    }
    const bool written = writeAll(fd, data) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!written || ::rename(temp.c_str(), path.c_str()) != 0) {
        engine::Log::error("BGTask", "cannot write {}: {}", path, std::strerror(written ? errno : savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is durable only once the directory entry is on disk.
    const int dirFd = ::open(directoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

} // namespace

void BGTask::Run(Action action) {
    if (action)
        pool().post(std::move(action));
}

void BGTask::ThreadSleep(int milliseconds, const Action& action) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    if (action)
        action();
}

void BGTask::readStorage(const std::string& path, bool /*isLegacyRW*/, const std::string& /*name*/,
                         const std::function<void(std::optional<std::string>)>& callback) {
    std::optional<std::string> text;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (!in.bad())
            text = std::move(buffer).str();
    }
    if (callback)
        callback(std::move(text));
}

void BGTask::saveStorage(const std::string& path, const std::string& sData, bool /*isLegacyRW*/,
                         const std::string& /*name*/, const std::function<void(bool)>& callback) {
    const bool written = atomicWrite(path, sData);
    if (callback)
        callback(written);
}

void BGTask::waitIdle() { pool().waitIdle(); }

} // namespace grove
