#include "Commands.h"

namespace grovectl {

const std::vector<Command>& commands() {
    static const std::vector<Command> table = {
    };
    return table;
}

} // namespace grovectl
