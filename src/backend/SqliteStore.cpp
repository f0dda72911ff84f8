// The embedded default: one SQLite file in WAL mode, one connection shared by the request threads.
#include "backend/BackendStore.h"

#include <sqlite3.h>

#include <mutex>

namespace grove::backend {
namespace {

// "$1" -> "?1": SQLite numbers parameters the same way with its own sign.
std::string sqliteText(const std::string& sql) {
    std::string out = sql;
    for (auto& c : out)
        if (c == '$')
            c = '?';
    return out;
}

class SqliteConnection : public SqlConnection {
public:
    explicit SqliteConnection(const std::string& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            db_ = nullptr;
            throw DatabaseError("cannot open SQLite database: " + message);
        }
        sqlite3_busy_timeout(db_, 5000);
        // WAL keeps every committed transaction across a crash of the process; NORMAL syncs at
        // checkpoints, so only a power cut could lose the last commits.
        query("PRAGMA journal_mode=WAL", {});
        query("PRAGMA synchronous=NORMAL", {});
    }
    ~SqliteConnection() override { sqlite3_close(db_); }

    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params) override {
        sqlite3_stmt* stmt = nullptr;
        const std::string text = sqliteText(sql);
        if (sqlite3_prepare_v2(db_, text.c_str(), static_cast<int>(text.size()), &stmt, nullptr) != SQLITE_OK)
            throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        for (std::size_t i = 0; i < params.size(); ++i)
            sqlite3_bind_text(stmt, static_cast<int>(i + 1), params[i].data(), static_cast<int>(params[i].size()),
                              SQLITE_TRANSIENT);
        std::vector<Row> rows;
        int rc = 0;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            Row row;
            for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                if (sqlite3_column_type(stmt, col) == SQLITE_NULL) {
                    row.emplace_back();
                } else {
                    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
                    row.emplace_back(std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(stmt, col))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE)
            throw DatabaseError(std::string("SQLite: ") + sqlite3_errmsg(db_));
        return rows;
    }
    // IMMEDIATE takes the write lock at once, so other processes on the same file wait (busy
    // time-out) instead of failing half-way.
    void beginWrite() override { query("BEGIN IMMEDIATE", {}); }
    void commit() override { query("COMMIT", {}); }
    void rollback() override { query("ROLLBACK", {}); }
    bool healthy() override { return !query("SELECT 1", {}).empty(); }

private:
    sqlite3* db_ = nullptr;
};

class SqliteStore : public BackendStore {
public:
    explicit SqliteStore(const std::string& path) : connection_(path) {
        std::lock_guard lock(mutex_);
        connection_.beginWrite();
        createTables(connection_, false);
        connection_.commit();
    }
    const char* kind() const override { return "sqlite"; }

protected:
    // Writes to one SQLite file are serialised anyway; one connection under a lock is the fastest way.
    SqlConnection& acquire() override {
        mutex_.lock();
        return connection_;
    }
    void release(SqlConnection&) override { mutex_.unlock(); }

private:
    std::mutex mutex_;
    SqliteConnection connection_;
};

} // namespace

std::unique_ptr<BackendStore> openSqliteStore(const std::string& path) {
    return std::make_unique<SqliteStore>(path);
}

} // namespace grove::backend
