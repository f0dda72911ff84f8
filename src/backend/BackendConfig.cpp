/*
 * Builds the service's settings from built-in defaults, an optional file and command-line flags.
 * fromArgs() first collects the flags, then loads the file, then applies the flags over it, and
 * last checks what depends on more than one setting. File lines and flags both go through set(),
 * so they share the same names, ranges and messages.
 */
#include "backend/BackendConfig.h"

#include "native/FBSimToken.h"

#include <charconv>
#include <fstream>

namespace grove::backend {
namespace {

// Accepts a value only if the whole of it is a decimal number within min and max: "80x" stops
// early at "x" and fails, as do "+80", " 80" and an empty value. out may already hold the parsed
// number when the range test fails, so use it only after true.
bool toInt(const std::string& value, long long min, long long max, long long& out) {
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), out);
    return ec == std::errc() && end == value.data() + value.size() && !value.empty() && out >= min && out <= max;
}

// Strips "\r" as well, so that files with CRLF line ends read the same. A string of blanks alone
// gives an empty one.
std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

} // namespace

// The names and the defaults in parentheses are typed by hand; keep them in step with set() and
// the initial values of the fields.
std::string BackendConfig::usage() {
    return std::string(R"(Usage: grove-backend [--config FILE] [--KEY VALUE ...]

The backend of Grove Cleave's Facebook requests and storage copies:
  POST /fb_services/fb_requests.php   register a request to friends, or complete one
  POST /fb_services/fb_storage.php    load or save (compare-and-set on the version) a store copy
  GET  /health                        200 when the database answers

Settings (in FILE as "key = value" lines, "#" starts a comment; flags override the file):
  listen ADDRESS               address to listen on (127.0.0.1)
  port N                       TCP port (8088; 0 picks a free one, printed at start)
  threads N                    request threads (16)
  sqlite PATH                  SQLite database file (grove-backend.sqlite3), used unless postgres is set
  postgres CONNINFO            PostgreSQL connection string, e.g. "host=db dbname=grove user=grove";
                               prefer PGPASSWORD or ~/.pgpass to a password here
  postgres-connections N       connections per process (8)
  max-body-bytes N             largest request body (2097152); larger ones get 413
  max-copy-bytes N             largest stored copy (1048576); larger ones get 400
  read-timeout SECONDS         (10)
  write-timeout SECONDS        (10)
  token-verifier sim|introspection
                               how the sign-in token "t" is checked (sim)
  sim-token-key KEY            key shared with the simulator (its built-in default when empty)
  introspection-url URL        RFC 7662 endpoint asked with token=...; answers {"active":true,"sub":USER}
  introspection-auth VALUE     Authorization header sent to it
  introspection-timeout SECONDS  (5)
  quiet true|false             no per-request log lines (false)
  config FILE                  read settings from FILE first
  help                         this text
)");
}

// Applies one setting over whatever was there, so the last call for a key wins. Text settings take
// any value, an empty one included: an empty "postgres" goes back to SQLite. A rejected value
// leaves its field as it was.
bool BackendConfig::set(const std::string& key, const std::string& value, std::string& error) {
    long long n = 0;
    auto number = [&](long long min, long long max, auto& field) {
        if (!toInt(value, min, max, n)) {
            error = "bad value for " + key + ": " + value;
            return false;
        }
        // The range given by the caller must fit the field's type, since the cast does not check:
        // the largest upper bound here, 1 << 30, still fits an int.
        field = static_cast<std::remove_reference_t<decltype(field)>>(n);
        return true;
    };
    if (key == "listen")
        listen = value;
    else if (key == "port")
        return number(0, 65535, port);
    else if (key == "threads")
        return number(1, 1024, threads);
    else if (key == "sqlite")
        sqlite = value;
    else if (key == "postgres")
        postgres = value;
    else if (key == "postgres-connections")
        return number(1, 256, postgresConnections);
    else if (key == "max-body-bytes")
        return number(1024, 1LL << 30, maxBodyBytes);
    else if (key == "max-copy-bytes")
        return number(1, 1LL << 30, maxCopyBytes);
    else if (key == "read-timeout")
        return number(1, 3600, readTimeoutSeconds);
    else if (key == "write-timeout")
        return number(1, 3600, writeTimeoutSeconds);
    else if (key == "token-verifier") {
        if (value != "sim" && value != "introspection") {
            error = "token-verifier must be sim or introspection";
            return false;
        }
        tokenVerifier = value;
    } else if (key == "sim-token-key")
        simTokenKey = value;
    else if (key == "introspection-url")
        introspectionUrl = value;
    else if (key == "introspection-auth")
        introspectionAuth = value;
    else if (key == "introspection-timeout")
        return number(1, 600, introspectionTimeoutSeconds);
    else if (key == "quiet") {
        if (value != "true" && value != "false") {
            error = "quiet must be true or false";
            return false;
        }
        quiet = value == "true";
    } else {
        // "config" and "help" end up here too, as fromArgs() handles them itself; a settings file
        // therefore cannot name another file.
        error = "unknown setting: " + key;
        return false;
    }
    return true;
}

// Stops at the first bad line, with the settings from earlier lines already applied, so a config
// that failed to load should be dropped, as fromArgs() does.
bool BackendConfig::loadFile(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines too, so the number in a message matches the one an editor
        // shows.
        ++number;
        // A "#" cuts the line wherever it stands, even inside a value; a value that contains one
        // has to be given as a flag.
        if (const auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        line = trim(line);
        if (line.empty())
            continue;
        // Only the first "=" separates, so "postgres = host=db dbname=grove" keeps "host=db
        // dbname=grove" whole as the value.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = path + ":" + std::to_string(number) + ": expected key = value";
            return false;
        }
        if (!set(trim(line.substr(0, eq)), trim(line.substr(eq + 1)), error)) {
            // Puts the place before the message from set(), as in "grove.conf:3: bad value for
            // port: 70000".
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

// Expects the arguments without the program name, which would be refused as unexpected. When
// nothing is returned, check help first: error is not set for a help request.
std::optional<BackendConfig> BackendConfig::fromArgs(const std::vector<std::string>& args, std::string& error,
                                                     bool& help) {
    help = false;
    // Flags wait here until the file is loaded, so they win over it even when they stand before
    // --config. Their values are not checked until then, so "--port x --help" still shows the
    // help.
    std::vector<std::pair<std::string, std::string>> flags;
    std::string configFile;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help = true;
            return std::nullopt;
        }
        if (arg.rfind("--", 0) != 0) {
            error = "unexpected argument: " + arg;
            return std::nullopt;
        }
        std::string key = arg.substr(2), value;
        if (const auto eq = key.find('='); eq != std::string::npos) {
            value = key.substr(eq + 1);
            key.erase(eq);
        } else if (i + 1 < args.size()) {
            // The next argument is taken as the value even if it starts with "--". A switch such
            // as quiet thus needs its value written out: "--quiet true".
            value = args[++i];
        } else {
            error = "missing value for --" + key;
            return std::nullopt;
        }
        if (key == "config")
            configFile = value;
        else
            flags.emplace_back(key, value);
    }
    BackendConfig config;
    if (!configFile.empty() && !config.loadFile(configFile, error))
        return std::nullopt;
    for (const auto& [key, value] : flags)
        if (!config.set(key, value, error))
            return std::nullopt;
    // Done after both sources, so an empty key given in the file or as a flag also falls back to
    // the default.
    if (config.simTokenKey.empty())
        config.simTokenKey = FBSimToken::DEFAULT_KEY;
    // Checked only on the merged settings, because the verifier may come from the file and its URL
    // from a flag.
    if (config.tokenVerifier == "introspection" && config.introspectionUrl.empty()) {
        error = "token-verifier introspection needs introspection-url";
        return std::nullopt;
    }
    return config;
}

} // namespace grove::backend
