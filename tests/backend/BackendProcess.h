// The built grove-backend as a child process: started with flags, its port read from its first line,
// killed without warning when a test says so.
#pragma once

#include <string>
#include <vector>

namespace grove::test {

class BackendProcess {
public:
    // Starts the executable; port() is -1 when it did not come up within a few seconds.
    explicit BackendProcess(const std::vector<std::string>& args);
    ~BackendProcess();
    BackendProcess(const BackendProcess&) = delete;
    BackendProcess& operator=(const BackendProcess&) = delete;

    int port() const { return port_; }
    // SIGKILL and reap: no clean-up of any kind in the service.
    void kill();

private:
    int pid_ = -1;
    int port_ = -1;
};

} // namespace grove::test
