// Shared by the fuzz targets of stores: the main-thread queue, stepped by hand until the stores' background work
// has come back.
#pragma once

#include "storage/BGTask.h"
#include "storage/CQueue.h"
#include "storage/MainThread.h"

#include <cstdlib>

namespace grove::fuzz {

struct MainQueue {
    CQueue queue;
    MainThread::Binding binding{queue};
    CQueue::Clock::time_point now{};

    void settle() {
        for (int i = 0; i < 1000; ++i) {
            BGTask::waitIdle();
            if (queue.size() == 0)
                return;
            now += CQueue::DRAIN_INTERVAL;
            queue.check(now);
        }
        std::abort(); // work that never settles is a hang
    }
};

} // namespace grove::fuzz
