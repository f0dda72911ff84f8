/*
 * Holds the process-wide limits and checks a text's size and bracket depth in one pass, with a
 * counter and two string flags as its only state.
 */
#include "engine/json/BoundedJson.h"

namespace engine::json {
namespace {

Limits& current() {
    static Limits value;
    return value;
}

} // namespace

const Limits& limits() {
    return current();
}

void setLimits(const Limits& limits) {
    current() = limits;
}

std::optional<std::string> checkLimits(std::string_view text, const Limits& limits) {
    if (text.size() > limits.maxBytes)
        return "JSON text larger than " + std::to_string(limits.maxBytes) + " bytes";
    std::size_t depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        // Brackets inside a string do not nest, and the character after a backslash is skipped so
        // that an escaped quote does not end the string.
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > limits.maxDepth)
                return "JSON nested deeper than " + std::to_string(limits.maxDepth) + " levels";
            break;
        case ']':
        case '}':
            // A stray closing bracket leaves the unsigned depth at zero instead of wrapping it;
            // refusing such text is left to the parser.
            if (depth > 0)
                --depth;
            break;
        default:
            break;
        }
    }
    return std::nullopt;
}

} // namespace engine::json
