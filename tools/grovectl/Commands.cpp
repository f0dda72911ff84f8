#include "Commands.h"

namespace grovectl {

int runSkeletonCheck(const Args& args); // CmdSkeletonCheck.cpp

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"skeleton-check", "validate skeleton files: FILE... [--atlas ATLAS.json]", runSkeletonCheck},
    };
    return table;
}

} // namespace grovectl
