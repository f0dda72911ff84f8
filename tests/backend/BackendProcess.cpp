/*
 * Forks and executes the backend with its standard output on a pipe, and waits in the constructor
 * for the first line, so a caller can use port() as soon as construction returns; kill() and the
 * destructor share pid_ so that the child is reaped once.
 */
#include "BackendProcess.h"

#include "support/RunProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>

namespace grove::test {

BackendProcess::BackendProcess(const std::vector<std::string>& args) {
    const std::string exe = (buildDir() / "grove-backend").string();
    std::vector<std::string> argv = {exe};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargs;
    for (auto& a : argv)
        cargs.push_back(a.data());
    cargs.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], 1);
        const int devnull = ::open("/dev/null", O_WRONLY);
        ::dup2(devnull, 2);
        ::close(out[0]);
        ::execv(cargs[0], cargs.data());
        ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 10000) > 0) {
        char buf[256];
        const auto n = ::read(out[0], buf, sizeof buf);
        if (n <= 0)
            break;
        line.append(buf, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    std::istringstream words(line);
    std::string listening, address;
    if (words >> listening >> address >> port_ && listening == "listening")
        return;
    // A third word that is not a number makes the extraction write 0 to port_, so failure has to
    // be set back to -1 here.
    port_ = -1;
}

void BackendProcess::kill() {
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    // Makes the destructor's later kill() a no-op.
    pid_ = -1;
}

BackendProcess::~BackendProcess() {
    kill();
}

} // namespace grove::test
