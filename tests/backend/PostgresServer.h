// A private PostgreSQL server for tests: a fresh cluster in a temporary folder (initdb, pg_ctl), on a
// Unix socket only, started on first use and stopped when the test program ends. Run as root, the
// server runs as the "postgres" (or "nobody") user, which PostgreSQL requires.
#pragma once

#include <optional>
#include <string>

namespace grove::test {

class PostgresServer {
public:
    // The running server, or nullopt with the reason in `why` (for GTEST_SKIP) when PostgreSQL is
    // not installed or does not start.
    static PostgresServer* get(std::string& why);
    // Before the first get(): sync commits to disk as a deployment would (tests run without fsync).
    static inline bool durable = false;
    // A connection string to a new, empty database.
    std::string newDatabase();
    std::string conninfo(const std::string& database) const;
    const std::string& dir() const { return dir_; }
    ~PostgresServer();

private:
    PostgresServer() = default;
    bool start(std::string& why);

    std::string dir_;
    std::string binDir_;
    std::string runAs_; // empty: as ourselves
    int port_ = 0;
    int databases_ = 0;
    bool running_ = false;
};

} // namespace grove::test
