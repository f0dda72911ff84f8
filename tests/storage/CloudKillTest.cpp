// A device killed in the middle of a sign-in keeps its progress for the next start.
#include "CloudTestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>

extern char** environ;

namespace grove::test {
namespace {

// Runs the device helper and returns the line it printed; kills it when it waits.
std::string runDevice(const fs::path& dir, const std::string& mode) {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0)
        return "";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    const std::string helper = (buildDir() / "storage_cloud_device").string();
    const std::string dirArg = dir.string();
    char* argv[] = {const_cast<char*>(helper.c_str()), const_cast<char*>(dirArg.c_str()),
                    const_cast<char*>(mode.c_str()), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, helper.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string line;
    if (spawned == 0) {
        // Bounded wait for the helper's line; it then waits (or exits) and is killed without warning.
        for (;;) {
            pollfd fd{out[0], POLLIN, 0};
            if (::poll(&fd, 1, 30000) <= 0)
                break;
            char c = 0;
            if (::read(out[0], &c, 1) != 1 || c == '\n')
                break;
            line.push_back(c);
        }
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    ::close(out[0]);
    return line;
}

TEST_F(CloudTest, AKillInTheMiddleOfASignInLosesNoProgress) {
    std::vector<std::unique_ptr<HostCloud>> hosts; // each restart meets a cloud without the player's copy
    for (const std::string mode : {"signin-wait", "signin-saved"}) {
        SCOPED_TRACE(mode);
        const fs::path dir = root / mode;
        fs::create_directories(dir);
        ASSERT_EQ(runDevice(dir, "play"), "played");
        ASSERT_EQ(runDevice(dir, mode), mode);

        // The next start: signed out first, then the same player signs in; the cloud has no copy.
        devices.clear();
        hosts.push_back(std::make_unique<HostCloud>());
        devices.push_back(std::make_unique<Device>(*hosts.back(), dir));
        Device& d = *devices.back();
        d.open();
        settle();
        d.store->setUser(std::nullopt);
        settle();
        if (mode == "signin-wait") {
            EXPECT_EQ(d.log->getItemValue(1, 0), 50) << "the device copy is still whole";
            EXPECT_FALSE(d.store->get(CloudStorage2::PREF_MIGRATED, false));
        }
        d.store->setUser(player("p1"));
        settle();
        EXPECT_EQ(d.log->getItemValue(1, 0), 50) << "the player has the device progress";
        EXPECT_EQ(d.log->getItemValue(2, 0), 1) << "and what was played during the sign-in";
        EXPECT_EQ(d.readCopy("p1")["i|d1"].is_string(), true);
        EXPECT_EQ(d.readCopy()[CloudStorage2::PREF_MIGRATED], true);
    }
    settle();
    devices.clear(); // before the hosts they talk to
}

} // namespace
} // namespace grove::test
