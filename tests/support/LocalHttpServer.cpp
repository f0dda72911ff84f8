/*
 * Binds a loopback port the system picks, then serves it from a background thread until the
 * destructor stops and joins it.
 */
#include "support/LocalHttpServer.h"

namespace grove::test {

LocalHttpServer::LocalHttpServer(const std::function<void(httplib::Server&)>& routes) {
    routes(server_);
    // Binding before the thread starts gives url() its port.
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
}

LocalHttpServer::~LocalHttpServer() {
    server_.stop();
    thread_.join();
}

std::string LocalHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

} // namespace grove::test
