// The HTTP service: the request and storage endpoints as the clients speak them, a health path, and
// the checks in front of them (size caps, time-outs, malformed bodies, sign-in tokens).
#pragma once

#include "backend/BackendConfig.h"
#include "backend/BackendStore.h"
#include "backend/TokenVerifier.h"

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

namespace grove::backend {

class BackendService {
public:
    static constexpr const char* REQUESTS_PATH = "/fb_services/fb_requests.php";
    static constexpr const char* STORAGE_PATH = "/fb_services/fb_storage.php";
    static constexpr const char* HEALTH_PATH = "/health";
    static constexpr std::size_t MAX_ID_BYTES = 256;
    static constexpr std::size_t MAX_NAME_BYTES = 128;
    static constexpr std::size_t MAX_REQUEST_DATA_BYTES = 1024;
    static constexpr std::size_t MAX_LIST_ITEMS = 1000;

    // One line per request (method, path, status, time); never bodies, ids or tokens.
    using LogSink = std::function<void(const std::string& line)>;

    BackendService(BackendConfig config, std::unique_ptr<BackendStore> store, std::unique_ptr<TokenVerifier> verifier,
                   LogSink log);

    // Binds config.listen:config.port (0 picks a port); returns the port or -1.
    int bind();
    // Serves until stop(); blocks (run it on its own thread).
    bool listen();
    void stop();
    BackendStore& store() { return *store_; }

private:
    void routes();
    void handleRequests(const httplib::Request& req, const std::string& body, httplib::Response& res);
    void handleStorage(const httplib::Request& req, const std::string& body, httplib::Response& res);

    BackendConfig config_;
    std::unique_ptr<BackendStore> store_;
    std::unique_ptr<TokenVerifier> verifier_;
    LogSink log_;
    httplib::Server server_;
};

} // namespace grove::backend
