#include "Commands.h"

namespace grovectl {

int runContent(const Args& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"content", "check a baked content directory (content check [--content-dir DIR])", runContent},
    };
    return table;
}

} // namespace grovectl
