// Strict reading of application/x-www-form-urlencoded bodies: every pair "name=value", percent escapes
// well formed, "+" a space, no name twice.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace grove::backend {

struct FormBody {
    std::map<std::string, std::string> fields;

    // The decoded fields, or the reason the body is malformed.
    static std::optional<FormBody> parse(std::string_view body, std::string& error);
    // Percent-decodes one name or value; nullopt for a bad escape.
    static std::optional<std::string> decode(std::string_view text);

    bool has(const std::string& name) const { return fields.count(name) != 0; }
    const std::string& get(const std::string& name) const { return fields.at(name); }
};

// True for well-formed UTF-8 without control characters other than tab, newline and carriage return.
bool isCleanText(std::string_view text);

} // namespace grove::backend
