/*
 * Ties the command names typed by the user to the functions that run them. The functions are
 * declared here by hand, so a new command needs both a declaration and a row in the table, and a
 * parameter list that differs from the definition shows up only at link time. main() walks the
 * rows in order for help and for dispatch, so their order is also the order of the help text.
 */
#include "Commands.h"

namespace grovectl {

// Defined in Cmd<Name>.cpp.
int cmdRng(const Args& args);
int cmdGroups(const Args& args);
int cmdMovement(const Args& args);
int cmdSkeletonCheck(const Args& args);
int cmdStore(const Args& args);
int cmdNative(const Args& args);
int cmdContent(const Args& args);
int cmdItemLog(const Args& args);
int cmdBundle(const Args& args);
int cmdSave(const Args& args);

const std::vector<Command>& commands() {
    // Built on the first call and kept until exit, so the returned reference stays valid.
    static const std::vector<Command> table = {
        {"rng", "raw outputs or Next(min, max) draws of a seeded random source", cmdRng},
        {"groups", "one seeded run of the log group generator, as JSON", cmdGroups},
        {"movement", "chop movements drawn by a log slot, one JSON object a line", cmdMovement},
        {"skeleton-check", "validate skeleton files: FILE... [--atlas ATLAS.json]", cmdSkeletonCheck},
        {"store", "decode, encode or inspect a store file", cmdStore},
        {"save", "change a saved progress for testing: save unlock --character N [--data-dir DIR]", cmdSave},
        {"native", "run the services start-up on the simulator and print its messages; check reply texts", cmdNative},
        {"itemlog", "encode or decode an item log of the progress store", cmdItemLog},
        {"content", "check a baked content directory (content check [--content-dir DIR])", cmdContent},
        {"bundle", "list, verify or inspect baked content bundles and a download cache", cmdBundle},
    };
    return table;
}

} // namespace grovectl
