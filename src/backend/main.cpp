// grove-backend: the request and storage service of the Facebook features (SQLite or PostgreSQL).
#include "backend/BackendService.h"

#include "native/FBSimToken.h"

#include <csignal>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

// A signal handler gets no context argument, so the running service is reached through this
// pointer. It is null except between a successful bind and the return of listen.
grove::backend::BackendService* g_service = nullptr;

void onSignal(int) {
    if (g_service)
        g_service->stop();
}

// The mutex covers the whole output chain, so lines from different request threads do not mix. The
// stamp is UTC, and the log goes to stderr because stdout carries the "listening" line that
// scripts read.
void logLine(const std::string& line) {
    static std::mutex mutex;
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&now));
    std::lock_guard lock(mutex);
    std::cerr << stamp << " " << line << std::endl;
}

} // namespace

int main(int argc, char** argv) {
    using namespace grove::backend;
    std::string error;
    bool help = false;
    // Help is tested before a missing config. Exit codes: 0 for help or a normal stop, 2 for bad
    // arguments, 1 when start-up or the service fails.
    auto config = BackendConfig::fromArgs(std::vector<std::string>(argv + 1, argv + argc), error, help);
    if (help) {
        std::cout << BackendConfig::usage();
        return 0;
    }
    if (!config) {
        std::cerr << "grove-backend: " << error << "\n"
                  << "Try grove-backend --help\n";
        return 2;
    }
    try {
        auto store = BackendStore::open(*config);
        // A malformed introspection URL throws here and ends in the catch below, before any port
        // is opened.
        auto verifier = TokenVerifier::fromConfig(*config);
        if (config->tokenVerifier == "sim" && config->simTokenKey == grove::FBSimToken::DEFAULT_KEY)
            logLine("warning: accepting simulator tokens signed with the default key; set sim-token-key");
        BackendService service(*config, std::move(store), std::move(verifier), logLine);
        // Binding is separate from listening so that the real port is known and printed before
        // requests are served.
        const int port = service.bind();
        if (port < 0) {
            std::cerr << "grove-backend: cannot listen on " << config->listen << ":" << config->port << "\n";
            return 1;
        }
        g_service = &service;
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        std::signal(SIGPIPE, SIG_IGN); // a client that goes away mid-answer must not end the service
        // The first line on stdout is the port, for scripts that asked for port 0.
        std::cout << "listening " << config->listen << " " << port << " " << service.store().kind() << std::endl;
        // Blocks until stop() is called, normally by the signal handler.
        service.listen();
        // Cleared while the service still exists, so a late signal finds null instead of a
        // destroyed object.
        g_service = nullptr;
        logLine("stopped");
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "grove-backend: " << e.what() << "\n";
        return 1;
    }
}
