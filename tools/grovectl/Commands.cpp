#include "Commands.h"

namespace grovectl {

int runStore(const Args& args);

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
        {"store", "decode, encode or inspect a store file", runStore},
    };
    return table;
}

} // namespace grovectl
