// Parsing JSON that comes from outside (files, cloud copies, native replies) within a depth and size limit.
//
// Copying, comparing, dumping and destroying a parsed document are recursive, so a document nested
// 100,000 levels deep overflows a thread's stack long after its parse succeeded. Every read of outside
// JSON goes through here: the text is scanned without recursion and refused before the parser (or anything
// after it) sees a document that is too deep or too large.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace engine::json {

struct Limits {
    // Arrays and objects nested deeper than this are refused; a few hundred levels keep every recursive
    // walk of the document well inside a background thread's stack.
    std::size_t maxDepth = 256;
    // Texts longer than this are refused (no store, reply or content file of ours comes near it).
    std::size_t maxBytes = 32u << 20;
};

// The process-wide limits; main thread, at start-up (tests lower them).
const Limits& limits();
void setLimits(const Limits& limits);

// Why text breaks the limits ("JSON nested deeper than 256 levels"), or none. Linear, no recursion; it does
// not validate the text, the parser does that.
std::optional<std::string> checkLimits(std::string_view text, const Limits& limits = json::limits());

// A document over the limits.
class LimitError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses text within the limits; throws LimitError, or the parser's parse_error for text that is not JSON.
template <class Json> Json parse(std::string_view text, const Limits& limits = json::limits()) {
    if (auto error = checkLimits(text, limits))
        throw LimitError(*error);
    return Json::parse(text);
}

// Parses without exceptions: a discarded value for text over the limits or not JSON, with the reason in
// error (when given). Parse errors are not quoted: they may hold parts of the input.
template <class Json>
Json parseOrDiscard(std::string_view text, std::string* error = nullptr, const Limits& limits = json::limits()) {
    if (auto why = checkLimits(text, limits)) {
        if (error)
            *error = std::move(*why);
        return Json(Json::value_t::discarded);
    }
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded() && error)
        *error = "not valid JSON";
    return doc;
}

} // namespace engine::json
