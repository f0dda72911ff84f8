// The message of the exception a call throws, for comparing exact error texts in tests.
#pragma once

#include <exception>
#include <string>

namespace grove::test {

template <typename F> std::string messageOf(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no exception>";
}

} // namespace grove::test
