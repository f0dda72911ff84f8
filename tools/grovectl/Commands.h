// The subcommands of grovectl, the maintenance tool. Each takes the words after its name and returns
// the process exit status; output goes to standard output, errors to standard error.
#pragma once

#include <string>
#include <vector>

namespace grovectl {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* summary;
    int (*run)(const Args& args);
};

// The table main() dispatches on; one entry per subcommand.
const std::vector<Command>& commands();

} // namespace grovectl
