/*
 * Carries out the rules for copies and friend requests in SQL, on connections that the concrete
 * store supplies. Loads, saves, registrations and completions each run in one write transaction
 * through inTransaction(), so their steps take effect together or not at all. A request goes from
 * registerRequest() to completeRequest(), which leaves a row in completions; the owner's next load
 * or save takes that row out through takeCompleted(). Nothing is cached between calls, so threads
 * and processes meet only in the tables.
 */
#include "backend/BackendStore.h"

#include "backend/BackendConfig.h"

#include <algorithm>
#include <charconv>
#include <set>

namespace grove::backend {

// Declared by hand, so a signature changed at the definition must be changed here too; a mismatch
// shows up only at link time.
std::unique_ptr<BackendStore> openSqliteStore(const std::string& path);
std::unique_ptr<BackendStore> openPostgresStore(const std::string& conninfo, int connections);

std::unique_ptr<BackendStore> BackendStore::open(const BackendConfig& config) {
    if (config.usesPostgres())
        return openPostgresStore(config.postgres, config.postgresConnections);
    return openSqliteStore(config.sqlite);
}

namespace {

// Numbers arrive as text. The callers pass INTEGER NOT NULL columns, so a null here means a broken
// result and not an absent value.
std::int32_t toInt32(const std::optional<std::string>& text) {
    std::int32_t out = 0;
    if (!text)
        throw DatabaseError("unexpected null number");
    std::from_chars(text->data(), text->data() + text->size(), out);
    return out;
}

} // namespace

// Runs fn between beginWrite() and commit() on one leased connection. The lease is made first and
// so ends last, after the commit or the rollback. The definition must stay above its callers,
// because the auto return type is deduced from this body.
template <class F> auto BackendStore::inTransaction(F&& fn) {
    Lease c(*this, acquire());
    c->beginWrite();
    try {
        // A void fn has no result to hold across the commit, hence two branches. In the other one
        // the result is returned only once commit() has succeeded, so no caller acts on work that
        // was not stored.
        if constexpr (std::is_void_v<decltype(fn(*c))>) {
            fn(*c);
            c->commit();
        } else {
            auto result = fn(*c);
            c->commit();
            return result;
        }
    } catch (...) {
        // A failing rollback, as on a lost connection, is swallowed so that the rethrow below
        // passes on the first error.
        try {
            c->rollback();
        } catch (...) {
        }
        throw;
    }
}

// Existing tables are left as they are, so a column added here would not reach a database that
// already has the table. The primary keys are also the targets of the ON CONFLICT clauses below
// and must change together with them.
void BackendStore::createTables(SqlConnection& c, bool postgres) {
    const std::string serial = postgres ? "BIGSERIAL PRIMARY KEY" : "INTEGER PRIMARY KEY AUTOINCREMENT";
    for (const std::string& sql : {
             std::string("CREATE TABLE IF NOT EXISTS copies (app TEXT NOT NULL, usr TEXT NOT NULL, name TEXT NOT NULL, "
                         "version INTEGER NOT NULL, data TEXT NOT NULL, PRIMARY KEY (app, usr, name))"),
             std::string("CREATE TABLE IF NOT EXISTS requests (app TEXT NOT NULL, usr TEXT NOT NULL, data TEXT NOT "
                         "NULL, required INTEGER NOT NULL, completed INTEGER NOT NULL, PRIMARY KEY (app, usr, data))"),
             std::string("CREATE TABLE IF NOT EXISTS recipients (app TEXT NOT NULL, usr TEXT NOT NULL, data TEXT NOT "
                         "NULL, friend TEXT NOT NULL, PRIMARY KEY (app, usr, data, friend))"),
             "CREATE TABLE IF NOT EXISTS completions (id " + serial +
                 ", app TEXT NOT NULL, usr TEXT NOT NULL, data TEXT NOT NULL)",
             std::string("CREATE INDEX IF NOT EXISTS completions_owner ON completions (app, usr)"),
         })
        c.query(sql, {});
}

// Reads and removes the rows in one statement inside the caller's transaction; if that rolls back,
// they are there again for the next call.
std::vector<std::string> BackendStore::takeCompleted(SqlConnection& c, const std::string& app,
                                                     const std::string& user) {
    std::vector<std::string> out;
    const auto rows = c.query("DELETE FROM completions WHERE app = $1 AND usr = $2 RETURNING id, data", {app, user});
    std::vector<std::pair<long long, std::string>> sorted;
    for (const auto& row : rows) {
        long long id = 0;
        std::from_chars(row[0]->data(), row[0]->data() + row[0]->size(), id);
        sorted.emplace_back(id, row[1].value_or(""));
    }
    // RETURNING promises no order, so the rows are put in order of insertion id, compared as
    // numbers: 9 comes before 12, which texts would reverse.
    std::sort(sorted.begin(), sorted.end());
    for (auto& [id, data] : sorted)
        out.push_back(std::move(data));
    return out;
}

LoadResult BackendStore::load(const std::string& app, const std::string& user, const std::string& name) {
    // Even a load needs a write transaction, because takeCompleted() deletes rows.
    return inTransaction([&](SqlConnection& c) {
        LoadResult result;
        const auto rows =
            c.query("SELECT version, data FROM copies WHERE app = $1 AND usr = $2 AND name = $3", {app, user, name});
        if (!rows.empty()) {
            result.version = toInt32(rows[0][0]);
            result.data = rows[0][1];
        }
        result.completed = takeCompleted(c, app, user);
        return result;
    });
}

SaveResult BackendStore::save(const std::string& app, const std::string& user, const std::string& name,
                              const std::string& data, std::int32_t expectedVersion) {
    return inTransaction([&](SqlConnection& c) {
        SaveResult result;
        // The version test and the write are one statement. Of two saves that both expect version
        // 4, one makes it 5; the other matches no row, its insert meets the existing key, and it
        // is given version 5 with the winner's data.
        auto rows = c.query("UPDATE copies SET version = version + 1, data = $4 WHERE app = $1 AND usr = $2 AND name = "
                            "$3 AND version = $5 RETURNING version",
                            {app, user, name, data, std::to_string(expectedVersion)});
        if (rows.empty())
            // Nothing stored yet (or the database lost it): whatever version the client knew, its copy
            // is the best there is.
            rows = c.query("INSERT INTO copies (app, usr, name, version, data) VALUES ($1, $2, $3, 1, $4) "
                           "ON CONFLICT (app, usr, name) DO NOTHING RETURNING version",
                           {app, user, name, data});
        // rows comes from the update or from the insert, so an accepted version is either
        // expectedVersion + 1 or 1.
        if (!rows.empty()) {
            result.accepted = true;
            result.version = toInt32(rows[0][0]);
        } else {
            const auto current = c.query("SELECT version, data FROM copies WHERE app = $1 AND usr = $2 AND name = $3",
                                         {app, user, name});
            // Reached only if the row that blocked the insert was gone before this select.
            if (current.empty())
                throw DatabaseError("copy vanished during a save");
            result.version = toInt32(current[0][0]);
            result.data = current[0][1];
        }
        result.completed = takeCompleted(c, app, user);
        return result;
    });
}

void BackendStore::registerRequest(const std::string& app, const std::string& user, const std::string& data,
                                   const std::vector<std::string>& recipients, std::int32_t required) {
    inTransaction([&](SqlConnection& c) {
        // Setting completed back to 0 lets the same data be completed, and announced to its owner,
        // once more.
        c.query("INSERT INTO requests (app, usr, data, required, completed) VALUES ($1, $2, $3, $4, 0) "
                "ON CONFLICT (app, usr, data) DO UPDATE SET required = excluded.required, completed = 0",
                {app, user, data, std::to_string(required)});
        // The set drops ids repeated in this call; ON CONFLICT skips those kept from an earlier
        // registration.
        for (const auto& friendId : std::set<std::string>(recipients.begin(), recipients.end()))
            c.query("INSERT INTO recipients (app, usr, data, friend) VALUES ($1, $2, $3, $4) "
                    "ON CONFLICT (app, usr, data, friend) DO NOTHING",
                    {app, user, data, friendId});
    });
}

CompleteResult BackendStore::completeRequest(const std::string& app, const std::string& user, const std::string& data,
                                             const std::vector<std::string>& friends) {
    return inTransaction([&](SqlConnection& c) {
        // Taking the row first (a no-op update) serialises completions of one request across processes.
        const auto rows = c.query("UPDATE requests SET completed = completed WHERE app = $1 AND usr = $2 AND data = $3 "
                                  "RETURNING required, completed",
                                  {app, user, data});
        if (rows.empty())
            return CompleteResult::UnknownRequest;
        // Column 0 is required, column 1 is completed. Returning here keeps a repeated call from
        // adding a second completions row.
        if (toInt32(rows[0][1]) != 0)
            return CompleteResult::AlreadyCompleted;
        std::set<std::string> invited;
        for (const auto& row :
             c.query("SELECT friend FROM recipients WHERE app = $1 AND usr = $2 AND data = $3", {app, user, data}))
            invited.insert(row[0].value_or(""));
        // Counts distinct friends who were invited. With required 2 and recipients A, B, C, the
        // list A, A, D leaves only A and is not enough, while A, B completes.
        std::set<std::string> answered;
        for (const auto& f : friends)
            if (invited.count(f))
                answered.insert(f);
        if (static_cast<std::int32_t>(answered.size()) < toInt32(rows[0][0]))
            return CompleteResult::NotEnoughAnswers;
        // Both writes share the transaction, so a request is never marked completed without its
        // row for the owner.
        c.query("UPDATE requests SET completed = 1 WHERE app = $1 AND usr = $2 AND data = $3", {app, user, data});
        c.query("INSERT INTO completions (app, usr, data) VALUES ($1, $2, $3)", {app, user, data});
        return CompleteResult::Completed;
    });
}

bool BackendStore::healthy() {
    try {
        // Waits for a free connection as the other operations do; an exception on the way counts
        // as unhealthy.
        Lease c(*this, acquire());
        return c->healthy();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace grove::backend
