// The one exception the baker throws: a message that already names the file (and field) at fault.
#pragma once

#include <stdexcept>
#include <string>

namespace grove::baker {

class BakeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace grove::baker
