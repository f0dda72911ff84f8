// A process killed at any moment of its commits leaves a store that decodes to a complete state.
#include "storage/StoreCodec.h"

#include "CrashPayload.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>

extern char** environ;

namespace grove {
namespace {

namespace fs = std::filesystem;

constexpr const char* PASS = "crash pass";

// When to kill: after the helper has reported `commits` commits, at the `nth` file event of kind
// `event` in the store's directory (the kill lands while the file layer is at work).
struct KillPoint {
    int commits;
    std::uint32_t event;
    int nth;
};

// Starts the helper, kills it without warning at the kill point and returns the last counter it
// reported (-1 when it could not be run).
std::int64_t runAndKill(const fs::path& dir, const KillPoint& at) {
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, dir.c_str(), IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0)
        return -1;
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string helper = (test::buildDir() / "storage_commit_loop").string();
    const std::string dirArg = dir.string();
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(dirArg.c_str()), const_cast<char*>(PASS),
                    nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (spawned != 0) {
        ::close(out[0]);
        ::close(watch);
        return -1;
    }
    std::int64_t last = -1;
    int seen = 0;
    int events = 0;
    std::string line;
    bool done = false;
    bool childGone = false;
    // A writer that never produces the awaited event must not hold the test forever.
    const int giveUpAfter = at.commits + 500;
    while (!done && !childGone && seen < giveUpAfter) {
        pollfd fds[2] = {{out[0], POLLIN, 0}, {watch, POLLIN, 0}};
        if (::poll(fds, 2, 30000) <= 0)
            break;
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[256];
            const ssize_t n = ::read(out[0], buffer, sizeof buffer);
            if (n <= 0) {
                childGone = true;
                break;
            }
            for (ssize_t i = 0; i < n; ++i) {
                if (buffer[i] != '\n') {
                    line.push_back(buffer[i]);
                    continue;
                }
                last = std::stoll(line);
                line.clear();
                ++seen;
            }
        }
        if (fds[1].revents & POLLIN) {
            alignas(inotify_event) char buffer[4096];
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + i);
                if (seen >= at.commits && (e->mask & at.event) && ++events == at.nth) {
                    ::kill(pid, SIGKILL);
                    done = true;
                    break;
                }
                i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(out[0]);
    ::close(watch);
    return done ? last : -1;
}

TEST(CrashSafetyTest, AKilledWriterLeavesTheOldOrTheNewStateNeverAMix) {
    const auto dir = test::makeTempDir("crash");
    const auto file = dir / "st_crash";
    std::int64_t reported = 0;
    const KillPoint points[] = {
        {1, IN_MODIFY, 1},      {1, IN_CREATE, 1},  {2, IN_MODIFY, 2}, {1, IN_CLOSE_WRITE, 1},
        {3, IN_MOVED_TO, 1},    {1, IN_MODIFY, 3},  {5, IN_CREATE, 2}, {2, IN_MOVED_TO, 2},
        {8, IN_CLOSE_WRITE, 2}, {13, IN_MODIFY, 1}, {1, IN_MODIFY, 5}, {21, IN_CREATE, 1},
    };
    for (const auto& at : points) {
        SCOPED_TRACE(::testing::Message() << at.commits << " commits, event " << at.event << " #" << at.nth);
        const std::int64_t last = runAndKill(dir, at);
        ASSERT_GE(last, 0) << "the kill point was never reached";
        EXPECT_GE(last, reported) << "the helper lost committed state";
        reported = last;
        StoreCodec::Dict dict;
        try {
            dict = StoreCodec::decode(test::readFile(file), std::string(PASS));
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the store does not decode: " << e.what();
            continue;
        }
        const auto n = dict.at("n").get<std::int64_t>();
        // Every reported commit is on disk; a later one may have landed before the kill.
        EXPECT_GE(n, last);
        EXPECT_EQ(dict.at("tail").get<std::int64_t>(), n);
        EXPECT_TRUE(dict.at("payload").get<std::string>() == test::payloadFor(n));
        for (const auto& e : fs::directory_iterator(dir))
            EXPECT_EQ(e.path().filename().string().find(".bad"), std::string::npos) << e.path();
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace grove
