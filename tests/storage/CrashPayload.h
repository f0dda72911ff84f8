// The store content the crash-safety helper writes and the test checks: shared so both agree on it.
#pragma once

#include <cstdint>
#include <string>

namespace grove::test {

// Content whose parts can be checked against each other: a torn or mixed file cannot pass.
inline std::string payloadFor(std::int64_t n) {
    std::string text;
    const std::string word = "n" + std::to_string(n) + ";";
    while (text.size() < 200000)
        text += word;
    return text;
}

} // namespace grove::test
