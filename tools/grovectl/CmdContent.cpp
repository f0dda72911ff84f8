// grovectl content: checks a baked content directory the way the game would load it.
#include "Commands.h"
#include "ContentChecker.h"

#include "engine/platform/PlatformInfo.h"

#include <cstdio>

namespace grovectl {

namespace {

constexpr const char* CONTENT_USAGE = "usage: grovectl content check [--content-dir DIR]\n";

} // namespace

// Returns 2 for a bad command line, 1 when problems were found and 0 when there were none, so a
// script can tell the cases apart.
int cmdContent(const Args& args) {
    if (args.empty() || args[0] != "check") {
        std::fprintf(stderr, "%s", CONTENT_USAGE);
        return 2;
    }
    std::string dir = engine::PlatformInfo::defaultContentDir().string();
    // Starts after the word "check". Without a following value, --content-dir falls to the usage
    // branch.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--content-dir" && i + 1 < args.size()) {
            dir = args[++i];
        } else {
            std::fprintf(stderr, "%s", CONTENT_USAGE);
            return 2;
        }
    }
    // An exception from the checker is not caught here; main() prints it and also returns 1.
    const auto problems = grove::baker::ContentChecker(dir).check();
    for (const auto& p : problems)
        std::printf("%s\n", p.c_str());
    if (problems.empty())
        std::printf("%s: no problems found\n", dir.c_str());
    else
        std::printf("%zu problem%s found in %s\n", problems.size(), problems.size() == 1 ? "" : "s", dir.c_str());
    return problems.empty() ? 0 : 1;
}

} // namespace grovectl
