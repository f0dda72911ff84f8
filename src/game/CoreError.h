// The failure of a game-core rule; carries one of the fixed messages named next to the code that raises it.
#pragma once

#include <stdexcept>

namespace grove {

class CoreError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

} // namespace grove
