/*
 * Checks that BGTask runs work on another thread and that its storage calls report through their
 * callbacks. The save and read tests look at the result straight after the call, so as called here
 * the callback has run before the call returns. Run needs waitIdle() first.
 */
#include "storage/BGTask.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace grove {
namespace {

namespace fs = std::filesystem;

class BGTaskFiles : public ::testing::Test {
protected:
    test::TempDir tmp_{"bgtask"};
    // Initialized from tmp_, so it must stay declared after it.
    const fs::path dir = tmp_.path();
};

TEST(BGTaskTest, RunExecutesOffTheCallingThreadAndSurvivesThrowingTasks) {
    std::atomic<int> done{0};
    const auto caller = std::this_thread::get_id();
    std::atomic<bool> offThread{false};
    // Queued first, so the next task also shows that an exception does not end the processing of
    // later ones.
    BGTask::Run([] { throw std::runtime_error("task failure"); });
    BGTask::Run([&] {
        offThread = std::this_thread::get_id() != caller;
        ++done;
    });
    // The task writes to locals by reference, so it must finish before they are read or go out of
    // scope.
    BGTask::waitIdle();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(offThread);
}

TEST_F(BGTaskFiles, ReadOfAMissingFileGivesNothing) {
    bool called = false;
    BGTask::readStorage((dir / "absent").string(), false, "absent", [&](std::optional<std::string> text) {
        called = true;
        EXPECT_FALSE(text.has_value());
    });
    EXPECT_TRUE(called);
}

TEST_F(BGTaskFiles, SaveReplacesTheWholeFileAndLeavesNoTemporaries) {
    const auto path = (dir / "st_msk").string();
    bool ok = false;
    BGTask::saveStorage(path, "a much longer first text", false, "msk", [&](bool w) { ok = w; });
    ASSERT_TRUE(ok);
    // The second text is shorter, so leftovers of the first would show if the file were
    // overwritten in place.
    BGTask::saveStorage(path, "short", false, "msk", [&](bool w) { ok = w; });
    ASSERT_TRUE(ok);
    std::optional<std::string> read;
    BGTask::readStorage(path, false, "msk", [&](std::optional<std::string> t) { read = std::move(t); });
    EXPECT_EQ(read, "short");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator{}), 1);
}

TEST_F(BGTaskFiles, SaveIntoAMissingDirectoryReportsFailureThroughTheCallback) {
    bool called = false;
    // Starts as true so that only a reported failure can make it false.
    bool written = true;
    BGTask::saveStorage((dir / "nope" / "st_x").string(), "x", false, "x", [&](bool w) {
        called = true;
        written = w;
    });
    EXPECT_TRUE(called);
    EXPECT_FALSE(written);
}

} // namespace
} // namespace grove
