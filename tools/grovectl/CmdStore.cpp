// grovectl store: reads and writes store files for support and testing.
#include "Commands.h"

#include "engine/fs/AtomicFile.h"
#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "storage/CipherParams.h"
#include "storage/CloudStorage2.h"
#include "storage/StoreCodec.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>
#include <stdexcept>

namespace grovectl {
namespace {

constexpr const char* USAGE =
    "usage: grovectl store decode [--password P | --password-env VAR] [--user ID] FILE\n"
    "       grovectl store encode [--password P | --password-env VAR] [--user ID] FILE < JSON\n"
    "       grovectl store params\n"
    "Without a password the store is plain JSON. --user reads or writes a player's copy\n"
    "(st_<name>_u<id>) with that player's password, made from the store password.";

struct Options {
    // Not set means plain JSON. When a user is given, parseOptions leaves that player's derived
    // password here, not the one typed.
    std::optional<std::string> password;
    std::optional<std::string> user;
    std::string file;
};

// Collects the words first and derives the player's password afterwards, so --user may stand
// before or after --password.
Options parseOptions(const Args& args) {
    Options options;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if ((arg == "--password" || arg == "--password-env") && i + 1 < args.size()) {
            if (arg == "--password") {
                options.password = args[++i];
            } else {
                // Moves i onto the variable's name, which is why the message below can use
                // args[i].
                const char* value = std::getenv(args[++i].c_str());
                // Must come before the assignment, since a std::string cannot be made from a null
                // pointer.
                if (!value)
                    throw std::runtime_error("environment variable " + args[i] + " is not set");
                options.password = value;
            }
        } else if (arg == "--user" && i + 1 < args.size()) {
            options.user = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            // Also catches a known option that is the last word and so lacks its value. A file
            // whose name starts with '-' has to be given with a path, such as ./-x.
            throw std::runtime_error("unknown option " + arg + "\n" + USAGE);
        } else if (options.file.empty()) {
            options.file = arg;
        } else {
            throw std::runtime_error(std::string("more than one file given\n") + USAGE);
        }
    }
    if (options.file.empty())
        throw std::runtime_error(std::string("no store file given\n") + USAGE);
    // Only the password changes; FILE is used as given, so the caller names the player's copy in
    // full.
    if (options.user) {
        if (!options.password)
            throw std::runtime_error("--user needs the store password (--password or --password-env)");
        options.password = grove::CloudStorage2::personalPassword(*options.password, *options.user);
    }
    return options;
}

// Writes two digits per byte, high half first: 0x3f gives 3 and 15, so "3f". The bytes are
// unsigned, so the shift cannot produce a negative index.
std::string hex(const unsigned char* bytes, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        out.push_back(digits[bytes[i] >> 4]);
        out.push_back(digits[bytes[i] & 15]);
    }
    return out;
}

// Prints the store as indented JSON, using the password parseOptions has settled.
int decode(const Options& options) {
    // A FIFO would block a plain open for ever, a device never end.
    const engine::FileText file = engine::readRegularFile(options.file, engine::json::limits().maxBytes);
    if (!file.ok())
        throw std::runtime_error("cannot read " + options.file + ": " + file.error);
    grove::StoreCodec::Dict dict;
    try {
        dict = grove::StoreCodec::decode(file.text, options.password);
    } catch (const grove::StoreFormatError& e) {
        // The hint is added only when no password was given, where an encrypted store is a likely
        // cause.
        throw std::runtime_error(options.file + ": " + e.what() +
                                 (options.password ? "" : " (an encrypted store needs --password)"));
    }
    // With the replace handler, bytes that are not valid UTF-8 print as the replacement character;
    // the default handler would throw.
    std::cout << dict.dump(2, ' ', false, grove::StoreCodec::Dict::error_handler_t::replace) << "\n";
    return 0;
}

// Does all its checks before writing, so refused input leaves FILE untouched.
int encode(const Options& options) {
    // The extra parentheses around the first argument keep this from being read as a function
    // declaration. The iterators take the bytes as they are, white space included.
    const std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    // Comes before the parser, so text beyond the limits is never parsed. A returned value is the
    // reason for refusal.
    if (auto why = engine::json::checkLimits(input))
        throw std::runtime_error("standard input refused: " + *why);
    // The last argument turns exceptions off; bad text gives a discarded value instead, tested
    // next.
    auto dict = grove::StoreCodec::Dict::parse(input, nullptr, false);
    if (dict.is_discarded())
        throw std::runtime_error("standard input is not JSON");
    // An array or a bare number is valid JSON too, but a store is a set of named values.
    if (!dict.is_object())
        throw std::runtime_error("standard input is not a JSON object");
    std::string error;
    if (!engine::AtomicFile::write(options.file, grove::StoreCodec::encode(dict, options.password), &error))
        throw std::runtime_error("cannot write " + options.file + ": " + error);
    return 0;
}

// Prints the initial vector and the salt in hexadecimal, one a line; hex takes unsigned bytes,
// hence the cast for the first.
int params() {
    const grove::CipherParams p = grove::CipherParams::current();
    std::cout << "iv " << hex(reinterpret_cast<const unsigned char*>(p.initVector.data()), p.initVector.size())
              << "\nsalt " << hex(p.salt.data(), p.salt.size()) << "\n";
    return 0;
}

} // namespace

int cmdStore(const Args& args) {
    const std::string sub = args.empty() ? "" : args[0];
    if (sub == "decode")
        return decode(parseOptions(args));
    if (sub == "encode")
        return encode(parseOptions(args));
    // An extra word after params leads to the usage text instead of being ignored.
    if (sub == "params" && args.size() == 1)
        return params();
    const bool asked = sub == "--help" || sub == "-h";
    std::fprintf(asked ? stdout : stderr, "%s\n", USAGE);
    return asked ? 0 : 1;
}

} // namespace grovectl
