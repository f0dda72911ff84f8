// Shared helpers of the storage tests: temporary directories, driving the main-thread queue by hand
// and running command-line tools.
#pragma once

#include "storage/BGTask.h"
#include "storage/CQueue.h"
#include "storage/MainThread.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace grove::test {

namespace fs = std::filesystem;

// A fresh directory per test, removed afterwards.
inline fs::path makeTempDir(const std::string& tag) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    fs::path dir = fs::temp_directory_path() / (tag + "-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

inline std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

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

struct CommandResult {
    int status = -1;
    std::string out;
};

// Runs a shell command line; standard input from a file when given.
inline CommandResult runCommand(const std::string& command, const std::string& stdinFile = "") {
    const std::string line = command + (stdinFile.empty() ? " </dev/null" : " <'" + stdinFile + "'") + " 2>&1";
    CommandResult result;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe)
        return result;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.out.append(buffer.data(), n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline std::string toHex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

inline std::string buildDir() {
    const char* dir = std::getenv("GROVE_BUILD_DIR");
    return dir ? dir : ".";
}

} // namespace grove::test
