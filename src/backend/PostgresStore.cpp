// PostgreSQL through libpq: a pool of connections per process; several processes may share the
// database (compare-and-set updates and row locks keep them consistent).
#include "backend/BackendStore.h"

#include <libpq-fe.h>

#include <condition_variable>
#include <mutex>

namespace grove::backend {
namespace {

// Owns one libpq connection. It has no lock of its own; the pool lends it to one operation at a
// time.
class PostgresConnection : public SqlConnection {
public:
    explicit PostgresConnection(const std::string& conninfo) : conn_(PQconnectdb(conninfo.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // libpq's message names host and database, never the password.
            const std::string message = conn_ ? PQerrorMessage(conn_) : "out of memory";
            // The destructor does not run when a constructor throws, so the connection is closed
            // here, after its message has been copied out.
            PQfinish(conn_);
            conn_ = nullptr;
            throw DatabaseError("cannot connect to PostgreSQL: " + message);
        }
    }
    ~PostgresConnection() override { PQfinish(conn_); }

    std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params) override {
        std::vector<const char*> values;
        std::vector<int> lengths;
        for (const auto& p : params) {
            // These pointers borrow from params, which outlives the call. Values go as text and
            // end at their first zero byte.
            values.push_back(p.c_str());
            lengths.push_back(static_cast<int>(p.size()));
        }
        PGresult* res = PQexecParams(conn_, sql.c_str(), static_cast<int>(params.size()), nullptr, values.data(),
                                     lengths.data(), nullptr, 0);
        const auto status = PQresultStatus(res);
        // COMMAND_OK is for statements without rows, TUPLES_OK for SELECT and RETURNING. The error
        // text belongs to res and is copied before PQclear.
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const std::string message = PQresultErrorMessage(res);
            PQclear(res);
            throw DatabaseError("PostgreSQL: " + message);
        }
        std::vector<Row> rows;
        for (int r = 0; r < PQntuples(res); ++r) {
            Row row;
            for (int col = 0; col < PQnfields(res); ++col) {
                if (PQgetisnull(res, r, col))
                    row.emplace_back();
                else
                    row.emplace_back(
                        std::string(PQgetvalue(res, r, col), static_cast<std::size_t>(PQgetlength(res, r, col))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(res);
        return rows;
    }
    void beginWrite() override { query("BEGIN", {}); }
    void commit() override { query("COMMIT", {}); }
    void rollback() override { query("ROLLBACK", {}); }
    bool healthy() override {
        if (PQstatus(conn_) != CONNECTION_OK)
            PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK)
            return false;
        // PQstatus tells only the last known state, so a real round trip is made. A failure
        // throws, which BackendStore::healthy() turns into false.
        return !query("SELECT 1", {}).empty();
    }
    // After a lost connection (a restarted server) the next operation gets a fresh one.
    void reviveIfBroken() {
        if (PQstatus(conn_) != CONNECTION_OK)
            PQreset(conn_);
    }

private:
    PGconn* conn_;
};

class PostgresStore : public BackendStore {
public:
    // connections must be at least 1: the first one creates the tables, and acquire() waits for an
    // idle one.
    PostgresStore(const std::string& conninfo, int connections) {
        for (int i = 0; i < connections; ++i) {
            pool_.push_back(std::make_unique<PostgresConnection>(conninfo));
            idle_.push_back(pool_.back().get());
        }
        auto& c = *pool_.front();
        // Processes that start together must not race creating the same tables.
        c.query("SELECT pg_advisory_lock(7120419)", {});
        // The advisory lock belongs to the session and not to a transaction, so it has to be
        // released on this same connection, also when creating the tables fails.
        try {
            createTables(c, true);
        } catch (...) {
            c.query("SELECT pg_advisory_unlock(7120419)", {});
            throw;
        }
        c.query("SELECT pg_advisory_unlock(7120419)", {});
    }
    const char* kind() const override { return "postgres"; }

protected:
    SqlConnection& acquire() override {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [this] { return !idle_.empty(); });
        auto* c = idle_.back();
        idle_.pop_back();
        // Reconnecting can take long, so it happens outside the lock; the connection has already
        // left idle_ and no other thread can take it.
        lock.unlock();
        c->reviveIfBroken();
        return *c;
    }
    void release(SqlConnection& c) override {
        {
            std::lock_guard lock(mutex_);
            // The cast holds because acquire() hands out only PostgresConnection objects.
            idle_.push_back(static_cast<PostgresConnection*>(&c));
        }
        available_.notify_one();
    }

private:
    // Owns the connections for the store's lifetime; idle_ merely points to those not lent out,
    // and mutex_ guards it.
    std::vector<std::unique_ptr<PostgresConnection>> pool_;
    std::vector<PostgresConnection*> idle_;
    std::mutex mutex_;
    std::condition_variable available_;
};

} // namespace

// Kept outside the unnamed namespace so that BackendStore::open() can link to it.
std::unique_ptr<BackendStore> openPostgresStore(const std::string& conninfo, int connections) {
    return std::make_unique<PostgresStore>(conninfo, connections);
}

} // namespace grove::backend
