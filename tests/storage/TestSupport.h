// Shared helpers of the storage tests: driving the main-thread queue by hand, plus the common test support.
#pragma once

#include "storage/BGTask.h"
#include "storage/CQueue.h"
#include "storage/MainThread.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace grove::test {

namespace fs = std::filesystem;

// A bound main-thread queue whose clock the test steps by hand.
class ManualMainThread {
public:
    ManualMainThread() : binding_(queue_) {}

    // Runs one due drain (the clock moves on by the drain interval).
    void check() {
        now_ += CQueue::DRAIN_INTERVAL;
        queue_.check(now_);
    }

    // Lets background work finish and drains until nothing is left in flight.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            BGTask::waitIdle();
            if (queue_.size() == 0)
                return;
            check();
        }
        FAIL() << "work never settled";
    }

    CQueue& queue() { return queue_; }

private:
    CQueue queue_;
    MainThread::Binding binding_;
    CQueue::Clock::time_point now_{};
};

inline std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

} // namespace grove::test
