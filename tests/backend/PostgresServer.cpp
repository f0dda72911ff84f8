/*
 * Starts one private PostgreSQL cluster for the test program and hands out databases on it. get()
 * runs start() once: it finds the tools, makes a temporary folder, runs initdb and then pg_ctl,
 * and a failed step leaves its reason in why. newDatabase() and conninfo() build on the folder and
 * port chosen there, so they need a started server. The destructor stops the server before
 * deleting its folder.
 */
#include "PostgresServer.h"

#include "support/RunProcess.h"
#include "support/TempDir.h"

#include <libpq-fe.h>
#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <mutex>

namespace grove::test {
namespace {

// Both tools must sit in one folder, since start() builds both paths from binDir_. The first match
// wins, and an empty string means no folder has the pair.
std::string findBinDir() {
    for (const char* dir : {"/usr/lib/postgresql/15/bin", "/usr/local/bin", "/usr/bin"})
        if (std::filesystem::exists(std::string(dir) + "/initdb") &&
            std::filesystem::exists(std::string(dir) + "/pg_ctl"))
            return dir;
    return {};
}

// Makes s one shell word. A single quote cannot be escaped inside single quotes, so it closes the
// string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

// A failed start is remembered: later calls return null with the same reason and do not try again.
PostgresServer* PostgresServer::get(std::string& why) {
    static std::once_flag once;
    static std::unique_ptr<PostgresServer> server;
    static std::string failure;
    std::call_once(once, [] {
        auto s = std::unique_ptr<PostgresServer>(new PostgresServer());
        if (s->start(failure))
            server = std::move(s);
    });
    why = failure;
    return server.get();
}

bool PostgresServer::start(std::string& why) {
    binDir_ = findBinDir();
    if (binDir_.empty()) {
        why = "PostgreSQL is not installed (no initdb/pg_ctl): install postgresql-15 (scripts/install-deps.sh)";
        return false;
    }
    dir_ = makeTempDir("grove-pg").string();
    if (::geteuid() == 0) {
        for (const char* user : {"postgres", "nobody"}) {
            if (const passwd* pw = ::getpwnam(user)) {
                runAs_ = user;
                // initdb runs as runAs_ and must create data inside this folder, which root made.
                std::filesystem::permissions(dir_, std::filesystem::perms::all);
                if (::chown(dir_.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
                    why = "cannot hand the PostgreSQL folder to " + runAs_;
                    return false;
                }
                break;
            }
        }
        if (runAs_.empty()) {
            why = "running as root and no postgres or nobody user to run PostgreSQL as";
            return false;
        }
    }
    const std::string prefix = runAs_.empty() ? "" : "runuser -u " + runAs_ + " -- ";
    const std::string data = dir_ + "/data";
    auto r = runCommand(prefix + quoted(binDir_ + "/initdb") + " -D " + quoted(data) +
                        " -U grove --auth=trust --no-sync -E UTF8 --locale=C.UTF-8");
    if (r.status != 0) {
        why = "initdb failed: " + r.out;
        return false;
    }
    // A port derived from the process id keeps parallel test programs apart; the socket lives in dir_.
    for (int attempt = 0; attempt < 5 && !running_; ++attempt) {
        // Stays within 20000 to 39999: process 3000 gives 21000 % 20000 = 1000, so port 21000
        // first and 21131 on the next attempt.
        port_ = 20000 + static_cast<int>((::getpid() * 7 + attempt * 131) % 20000);
        // With -w a zero status means the server is up, not just launched. The outer quoted()
        // keeps the whole -o text, with its own quotes, as one argument.
        r = runCommand(prefix + quoted(binDir_ + "/pg_ctl") + " -D " + quoted(data) + " -l " + quoted(dir_ + "/log") +
                       " -w -t 30 -o " +
                       quoted("-k " + dir_ + " -p " + std::to_string(port_) +
                              " -c listen_addresses='' -c max_connections=200" +
                              (durable ? "" : " -c fsync=off -c shared_buffers=16MB")) +
                       " start");
        running_ = r.status == 0;
    }
    if (!running_) {
        why = "pg_ctl start failed: " + r.out;
        return false;
    }
    return true;
}

PostgresServer::~PostgresServer() {
    if (running_) {
        const std::string prefix = runAs_.empty() ? "" : "runuser -u " + runAs_ + " -- ";
        // An immediate stop skips the orderly shutdown work, which the data does not need as it is
        // deleted next.
        runCommand(prefix + quoted(binDir_ + "/pg_ctl") + " -D " + quoted(dir_ + "/data") + " -m immediate -w stop");
    }
    std::error_code ec;
    if (!dir_.empty())
        std::filesystem::remove_all(dir_, ec);
}

std::string PostgresServer::conninfo(const std::string& database) const {
    return "host=" + dir_ + " port=" + std::to_string(port_) + " user=grove dbname=" + database;
}

std::string PostgresServer::newDatabase() {
    const std::string name = "t" + std::to_string(++databases_);
    PGconn* c = PQconnectdb(conninfo("postgres").c_str());
    PGresult* res = PQexec(c, ("CREATE DATABASE " + name).c_str());
    PQclear(res);
    PQfinish(c);
    return conninfo(name);
}

} // namespace grove::test
