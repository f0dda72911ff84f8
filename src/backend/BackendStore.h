// What the service keeps: store copies with versions, requests to friends with their recipients, and
// completed requests not yet told to their owner. One implementation of the rules over two databases.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove::backend {

struct BackendConfig;

// One database connection; its owner uses it from one thread at a time. Queries take "$1".."$N"
// parameters (always bound, never spliced into the text) and give rows of nullable texts.
class SqlConnection {
public:
    using Row = std::vector<std::optional<std::string>>;
    virtual ~SqlConnection() = default;
    virtual std::vector<Row> query(const std::string& sql, const std::vector<std::string>& params) = 0;
    // Starts a transaction that will write.
    virtual void beginWrite() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;
    // The connection is usable (reconnects when it can).
    virtual bool healthy() = 0;
};

// A failure of the database itself (not of the request).
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct LoadResult {
    std::int32_t version = 0;
    std::optional<std::string> data;
    std::vector<std::string> completed; // request data completed for this user since the last answer
};

struct SaveResult {
    bool accepted = false; // false: the server holds another version, given in version/data
    std::int32_t version = 0;
    std::optional<std::string> data;
    std::vector<std::string> completed;
};

enum class CompleteResult { Completed, AlreadyCompleted, UnknownRequest, NotEnoughAnswers };

class BackendStore {
public:
    // Opens the configured database (SQLite file or PostgreSQL) and creates the tables when missing.
    // Throws DatabaseError.
    static std::unique_ptr<BackendStore> open(const BackendConfig& config);

    virtual ~BackendStore() = default;

    LoadResult load(const std::string& app, const std::string& user, const std::string& name);
    // Compare-and-set: accepted only when `expectedVersion` is the stored one (or nothing is stored).
    SaveResult save(const std::string& app, const std::string& user, const std::string& name, const std::string& data,
                    std::int32_t expectedVersion);
    // A request sent to these friends; registering the same data again adds recipients and starts over.
    void registerRequest(const std::string& app, const std::string& user, const std::string& data,
                         const std::vector<std::string>& recipients, std::int32_t required);
    // Completed when at least `required` of the friends are recipients of the user's request.
    CompleteResult completeRequest(const std::string& app, const std::string& user, const std::string& data,
                                   const std::vector<std::string>& friends);
    bool healthy();
    virtual const char* kind() const = 0;

protected:
    // A connection for the duration of one operation.
    class Lease {
    public:
        Lease(BackendStore& store, SqlConnection& c) : store_(store), c_(&c) {}
        ~Lease() { store_.release(*c_); }
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        SqlConnection* operator->() const { return c_; }
        SqlConnection& operator*() const { return *c_; }

    private:
        BackendStore& store_;
        SqlConnection* c_;
    };
    virtual SqlConnection& acquire() = 0;
    virtual void release(SqlConnection& c) = 0;
    // Runs fn in a write transaction, rolled back when it throws.
    template <class F> auto inTransaction(F&& fn);
    void createTables(SqlConnection& c, bool postgres);

private:
    std::vector<std::string> takeCompleted(SqlConnection& c, const std::string& app, const std::string& user);
};

} // namespace grove::backend
