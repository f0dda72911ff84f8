// A real HTTP server on 127.0.0.1 for tests, serving on its own thread for the object's lifetime.
#pragma once

#include <httplib.h>

#include <functional>
#include <string>
#include <thread>

namespace grove::test {

// Routes are added by the callback before the server starts. Declare it after anything its handlers
// use: it stops and joins its thread first thing when destroyed.
class LocalHttpServer {
public:
    explicit LocalHttpServer(const std::function<void(httplib::Server&)>& routes);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

} // namespace grove::test
