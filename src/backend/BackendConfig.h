// The service's settings: defaults, a "key = value" file and command-line flags of the same names
// (flags win over the file).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace grove::backend {

struct BackendConfig {
    std::string listen = "127.0.0.1";
    int port = 8088;
    int threads = 16;
    // SQLite file used unless a PostgreSQL connection string is given.
    std::string sqlite = "grove-backend.sqlite3";
    std::string postgres;        // libpq connection string; may hold a password: never logged
    int postgresConnections = 8; // per process
    std::size_t maxBodyBytes = 2 * 1024 * 1024;
    std::size_t maxCopyBytes = 1024 * 1024;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
    std::string tokenVerifier = "sim"; // "sim" or "introspection"
    std::string simTokenKey;           // empty: the simulator's default key
    std::string introspectionUrl;      // RFC 7662 token introspection endpoint
    std::string introspectionAuth;     // Authorization header value for it; a secret: never logged
    int introspectionTimeoutSeconds = 5;
    bool quiet = false; // no request log lines

    // The usage text of --help.
    static std::string usage();
    // Reads the file (if any, from --config) then the flags. On failure nullopt and a message; `help`
    // is set when --help was asked for.
    static std::optional<BackendConfig> fromArgs(const std::vector<std::string>& args, std::string& error, bool& help);
    // Applies one setting; false with a message for an unknown key or a bad value.
    bool set(const std::string& key, const std::string& value, std::string& error);
    bool loadFile(const std::string& path, std::string& error);
    bool usesPostgres() const { return !postgres.empty(); }
};

} // namespace grove::backend
