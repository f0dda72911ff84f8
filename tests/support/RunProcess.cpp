/*
 * Runs a shell command in a forked child, collects its output through pipes until they close, then
 * reaps it for the exit status. The order matters: pipes, fork, closing the parent's write ends,
 * draining, waiting. If a pipe or the fork fails, the caller gets a result with status -1, not an
 * exception.
 */
#include "support/RunProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace grove::test {
namespace {

// Resets the descriptor to -1, so closing it again does nothing and drain sees that pipe as
// finished.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads both pipes together, so a child that fills one while we wait on the other cannot stall.
void drain(int outFd, int errFd, CommandResult& result) {
    char buffer[4096];
    while (outFd >= 0 || errFd >= 0) {
        // poll ignores negative descriptors, so a finished pipe, or err when it was never opened,
        // simply drops out.
        pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0)
                (i == 0 ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
            else if (n == 0 || errno != EINTR)
                closeFd(i == 0 ? outFd : errFd);
        }
    }
    closeFd(outFd);
    closeFd(errFd);
}

} // namespace

CommandResult runCommand(const std::string& command, const RunOptions& options) {
    CommandResult result;
    const std::string input = options.stdinFile.empty() ? "/dev/null" : options.stdinFile;
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (::pipe2(out, O_CLOEXEC) != 0)
        return result;
    if (options.separateErr && ::pipe2(err, O_CLOEXEC) != 0) {
        closeFd(out[0]);
        closeFd(out[1]);
        return result;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec: the test process may have threads.
        const int in = ::open(input.c_str(), O_RDONLY | O_CLOEXEC);
        if (in < 0 || ::dup2(in, STDIN_FILENO) < 0 || ::dup2(out[1], STDOUT_FILENO) < 0 ||
            ::dup2(options.separateErr ? err[1] : out[1], STDERR_FILENO) < 0)
            ::_exit(127);
        ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    // The parent must drop its write ends, or drain would never see end of file.
    closeFd(out[1]);
    closeFd(err[1]);
    if (pid < 0) {
        closeFd(out[0]);
        closeFd(err[0]);
        return result;
    }
    drain(out[0], err[0], result);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return result;
    // A command killed by a signal gives -1; a failed redirect or exec in the child gives 127.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

std::string grovectlCommand(const std::string& args) {
    return "'" + (buildDir() / "grovectl").string() + "' " + args;
}

CommandResult runGrovectl(const std::string& args, const RunOptions& options) {
    return runCommand(grovectlCommand(args), options);
}

std::filesystem::path buildDir() {
    const char* dir = std::getenv("GROVE_BUILD_DIR");
    return dir ? dir : GROVE_BUILD_DIR;
}

std::filesystem::path sourceDir() {
    const char* dir = std::getenv("GROVE_SOURCE_DIR");
    return dir ? dir : GROVE_SOURCE_DIR;
}

} // namespace grove::test
