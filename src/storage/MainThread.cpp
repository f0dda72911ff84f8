#include "storage/MainThread.h"

#include <mutex>

namespace grove {
namespace {

// The lock is held while adding, so an unbind never races with a worker using the old queue.
std::mutex& bindMutex() {
    static std::mutex m;
    return m;
}

CQueue*& bound() {
    static CQueue* queue = nullptr;
    return queue;
}

} // namespace

bool MainThread::run(CQueue::Action action) {
    std::lock_guard lock(bindMutex());
    if (!bound())
        return false;
    bound()->add(std::move(action));
    return true;
}

void MainThread::runAfter(CQueue::Clock::duration delay, CQueue::Action action) {
    std::lock_guard lock(bindMutex());
    if (bound())
        bound()->addAfter(delay, std::move(action));
}

void MainThread::bind(CQueue* queue) {
    std::lock_guard lock(bindMutex());
    bound() = queue;
}

void MainThread::unbind(CQueue* queue) {
    std::lock_guard lock(bindMutex());
    if (bound() == queue)
        bound() = nullptr;
}

bool MainThread::isBound() {
    std::lock_guard lock(bindMutex());
    return bound() != nullptr;
}

} // namespace grove
