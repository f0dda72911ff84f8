// grovectl: the maintenance tool for supporting a player's save and tuning the difficulty curve.
#include "Commands.h"

#include <cstdio>
#include <exception>
#include <string>

namespace {

void printUsage() {
    std::fprintf(stderr, "usage: grovectl COMMAND [ARGS...]\n\ncommands:\n");
    for (const auto& c : grovectl::commands())
        std::fprintf(stderr, "  %-10s %s\n", c.name, c.summary);
}

} // namespace

int main(int argc, char** argv) {
    // Asking for help exits with 0, while giving no command exits with 1; both print the same text
    // to standard error.
    if (argc < 2 || std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") {
        printUsage();
        return argc < 2 ? 1 : 0;
    }
    const std::string name = argv[1];
    for (const auto& c : grovectl::commands()) {
        if (name == c.name) {
            try {
                // With no words after the name both pointers are equal and the handler gets an
                // empty list.
                return c.run(grovectl::Args(argv + 2, argv + argc));
            } catch (const std::exception& e) {
                // Exceptions derived from std::exception that leave a handler end here, so a
                // handler can throw instead of returning a failure status.
                std::fprintf(stderr, "grovectl %s: %s\n", c.name, e.what());
                return 1;
            }
        }
    }
    std::fprintf(stderr, "grovectl: unknown command '%s'\n", name.c_str());
    printUsage();
    return 1;
}
