#include "Commands.h"

namespace grovectl {

int runNative(const Args& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"native", "check native reply texts, one per line on standard input", runNative},
    };
    return table;
}

} // namespace grovectl
