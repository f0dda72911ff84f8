// Fixtures of the backend tests: the service on its own thread over SQLite or a private PostgreSQL,
// and form POSTs to it on 127.0.0.1.
#pragma once

#include "PostgresServer.h"

#include "backend/BackendService.h"
#include "native/FBSimToken.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace grove::test {

enum class Database { SQLite, PostgreSQL };

inline std::string databaseName(const testing::TestParamInfo<Database>& info) {
    return info.param == Database::SQLite ? "SQLite" : "PostgreSQL";
}

// The key the tests share between the simulator and the service (not the built-in default).
inline const std::string TEST_TOKEN_KEY = "shared-test-key";

inline std::string simToken(const std::string& app, const std::string& user) {
    return FBSimToken::sign(TEST_TOKEN_KEY, app, user, static_cast<std::int64_t>(std::time(nullptr)) + 600);
}

// The form encoding the clients use (RFC 3986 unreserved characters kept).
inline std::string formOf(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [k, v] : fields)
        out += (out.empty() ? "" : "&") + k + "=" + httplib::detail::encode_query_param(v);
    return out;
}

class RunningBackend {
public:
    // Configures the database: SQLite in `dir`, or a new database on the private PostgreSQL server.
    // False (with the reason) when PostgreSQL is not available.
    static bool configure(Database db, const std::filesystem::path& dir, backend::BackendConfig& config,
                          std::string& why) {
        config.port = 0;
        config.threads = 8;
        config.simTokenKey = TEST_TOKEN_KEY;
        config.quiet = true;
        if (db == Database::SQLite) {
            config.sqlite = (dir / "backend.sqlite3").string();
            return true;
        }
        auto* pg = PostgresServer::get(why);
        if (!pg)
            return false;
        config.postgres = pg->newDatabase();
        return true;
    }

    explicit RunningBackend(const backend::BackendConfig& config) {
        service_ = std::make_unique<backend::BackendService>(config, backend::BackendStore::open(config),
                                                             backend::TokenVerifier::fromConfig(config),
                                                             [this](const std::string& line) {
                                                                 std::lock_guard lock(logMutex_);
                                                                 logLines_.push_back(line);
                                                             });
        port_ = service_->bind();
        thread_ = std::thread([this] { service_->listen(); });
        // A request before the loop runs would wait for the read time-out; a stop before it is lost.
        httplib::Client probe("127.0.0.1", port_);
        for (int i = 0; i < 500 && !probe.Get(backend::BackendService::HEALTH_PATH); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ~RunningBackend() {
        service_->stop();
        thread_.join();
    }
    RunningBackend(const RunningBackend&) = delete;
    RunningBackend& operator=(const RunningBackend&) = delete;

    int port() const { return port_; }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_); }
    backend::BackendStore& store() { return service_->store(); }
    std::vector<std::string> logLines() {
        std::lock_guard lock(logMutex_);
        return logLines_;
    }

    struct Reply {
        int status = 0;
        nlohmann::json json;
    };
    Reply post(const std::string& path, const std::string& body,
               const std::string& type = "application/x-www-form-urlencoded") const {
        httplib::Client client("127.0.0.1", port_);
        client.set_read_timeout(std::chrono::seconds(20));
        auto res = client.Post(path.c_str(), body, type.c_str());
        Reply reply;
        if (!res)
            return reply;
        reply.status = res->status;
        reply.json = nlohmann::json::parse(res->body, nullptr, false);
        return reply;
    }
    Reply storage(const std::vector<std::pair<std::string, std::string>>& fields) const {
        return post(backend::BackendService::STORAGE_PATH, formOf(fields));
    }
    Reply requests(const std::vector<std::pair<std::string, std::string>>& fields) const {
        return post(backend::BackendService::REQUESTS_PATH, formOf(fields));
    }

private:
    std::unique_ptr<backend::BackendService> service_;
    int port_ = -1;
    std::thread thread_;
    std::mutex logMutex_;
    std::vector<std::string> logLines_;
};

// A parameterised suite over both databases; PostgreSQL cases are skipped, saying why, when the
// server is not available.
class BackendOnDatabase : public testing::TestWithParam<Database> {
protected:
    void SetUp() override {
        std::string why;
        if (!RunningBackend::configure(GetParam(), dir_.path(), config, why))
            GTEST_SKIP() << why;
    }
    RunningBackend& backend() {
        if (!backend_)
            backend_ = std::make_unique<RunningBackend>(config);
        return *backend_;
    }
    void restart() {
        backend_.reset();
        backend_ = std::make_unique<RunningBackend>(config);
    }

    TempDir dir_{"grove-backend"};
    backend::BackendConfig config;
    std::unique_ptr<RunningBackend> backend_;
};

} // namespace grove::test
