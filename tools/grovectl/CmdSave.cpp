// grovectl save: changes a player's saved progress for support and testing, through the store format.
#include "Commands.h"

#include "engine/fs/AtomicFile.h"
#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "engine/platform/PlatformInfo.h"
#include "game/CoreSettings.h"
#include "game/ProgressStore.h"
#include "storage/CloudStorage2.h"
#include "storage/StoreCodec.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

namespace grovectl {
namespace {

constexpr const char* USAGE =
    "usage: grovectl save unlock --character N [--data-dir DIR] [--user ID]\n"
    "Unlocks character N (1 to 6) in the progress store of DIR (default: the game's data folder), or in the\n"
    "copy of player ID when given. Run it while the game is not running.";
// The base name; unlock adds "_u" and the id for a player's copy.
constexpr const char* PROGRESS_FILE = "st_tsl";

struct Options {
    // 0 means not given, as the option accepts only 1 to 6.
    int character = 0;
    std::filesystem::path dataDir;
    std::optional<std::string> user;
};

// Skips args[0], the subcommand. Mistakes are thrown and reach main(), which prints them and
// returns 1.
Options parseOptions(const Args& args) {
    Options o;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--character" && i + 1 < args.size()) {
            const std::string& value = args[++i];
            // Demanding a single character refuses "06" and "1x", and lets the digit be converted
            // by subtraction: '3' - '0' is 3.
            if (value.size() != 1 || value[0] < '1' || value[0] > '6')
                throw std::runtime_error("--character takes 1 to 6, not '" + value + "'");
            o.character = value[0] - '0';
        } else if (arg == "--data-dir" && i + 1 < args.size()) {
            o.dataDir = args[++i];
        } else if (arg == "--user" && i + 1 < args.size()) {
            o.user = args[++i];
            // Part of a file name: nothing that could lead out of the data folder.
            if (o.user->empty() || o.user->find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             "0123456789_-") != std::string::npos)
                throw std::runtime_error("--user takes a player id of letters, digits, '_' and '-'");
        } else {
            throw std::runtime_error("unknown option " + arg + "\n" + USAGE);
        }
    }
    if (o.character == 0)
        throw std::runtime_error(std::string("no --character given\n") + USAGE);
    // The default folder is looked up only when --data-dir gave none, with getenv handed over as
    // the way to read the environment.
    if (o.dataDir.empty())
        o.dataDir = engine::PlatformInfo::defaultDataDir(std::getenv);
    return o;
}

// Loads the whole store, sets one key and writes everything back, so the other entries are carried
// over.
int unlock(const Options& o) {
    std::string password = grove::CoreSettings{}.storagePassword;
    std::filesystem::path file = o.dataDir / PROGRESS_FILE;
    // The password and the file name must change together: the copy is encoded with the player's
    // own password. For id p7 the file is st_tsl_up7.
    if (o.user) {
        password = grove::CloudStorage2::personalPassword(password, *o.user);
        file = o.dataDir / (std::string(PROGRESS_FILE) + "_u" + *o.user);
    }
    // Starts as an empty object, so when there is no store yet the new one holds just the unlocked
    // character.
    grove::StoreCodec::Dict dict = grove::StoreCodec::Dict::object();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        // Uses the JSON size limit as the most bytes to read.
        const engine::FileText text = engine::readRegularFile(file, engine::json::limits().maxBytes);
        if (!text.ok())
            throw std::runtime_error("cannot read " + file.string() + ": " + text.error);
        // Throwing here leaves the function before the write below, which is what keeps the file
        // as it was.
        try {
            dict = grove::StoreCodec::decode(text.text, password);
        } catch (const grove::StoreFormatError& e) {
            // Never overwrite a store that cannot be read: the player's progress may still be in it.
            throw std::runtime_error(file.string() + ": " + e.what() + "; nothing changed");
        }
    } else {
        // The result in ec is not looked at: if the folder could not be made, the write below
        // fails and reports it.
        std::filesystem::create_directories(o.dataDir, ec);
    }
    // The key ProgressStore::getCharKey gives (the tool does not link the game core).
    dict[std::string(grove::ProgressStore::PREF_CHAR_UNLOCKED_BASE) + std::to_string(o.character)] = true;
    std::string error;
    // Encodes with the same password used for decoding, so the store stays readable to whoever
    // could read it before.
    if (!engine::AtomicFile::write(file.string(), grove::StoreCodec::encode(dict, password), &error))
        throw std::runtime_error("cannot write " + file.string() + ": " + error);
    // Printed only once the write has succeeded.
    std::cout << "Character" << o.character << " unlocked in " << file.string() << "\n";
    return 0;
}

} // namespace

int cmdSave(const Args& args) {
    // Without arguments sub is empty, matches no subcommand and ends in the usage text on standard
    // error with status 1.
    const std::string sub = args.empty() ? "" : args[0];
    if (sub == "unlock")
        return unlock(parseOptions(args));
    const bool asked = sub == "--help" || sub == "-h";
    std::fprintf(asked ? stdout : stderr, "%s\n", USAGE);
    return asked ? 0 : 1;
}

} // namespace grovectl
