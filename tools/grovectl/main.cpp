// grovectl: the maintenance tool for supporting a player's save and tuning the difficulty curve.
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

// Asked for, usage goes to standard output; after a mistake, to standard error.
void printUsage(std::FILE* to) {
    std::fprintf(to, "usage: grovectl COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : grovectl::commands())
        std::fprintf(to, "  %-10s %s\n", c.name, c.summary);
}

int run(int argc, char** argv) {
    if (argc < 2) {
        printUsage(stderr);
        return 1;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        printUsage(stdout);
        return 0;
    }
    for (const auto& c : grovectl::commands()) {
        if (name == c.name)
            return c.run(grovectl::Args(argv + 2, argv + argc));
    }
    std::fprintf(stderr, "grovectl: unknown command '%s'\n", name.c_str());
    printUsage(stderr);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // Nothing may escape: out of memory or a failing stream is an error message and status 1, not an abort.
    const char* command = argc >= 2 ? argv[1] : "";
    try {
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grovectl %s: %s\n", command, e.what());
    } catch (...) {
        std::fprintf(stderr, "grovectl %s: unexpected error\n", command);
    }
    return 1;
}
