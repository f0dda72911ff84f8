// UTF-8 to code points; any byte sequence is accepted, broken ones become U+FFFD.
#pragma once

#include <string_view>
#include <vector>

namespace engine::text {

constexpr char32_t REPLACEMENT_CHARACTER = 0xFFFD;

// Overlong forms, surrogates, values past U+10FFFF and cut-off sequences each yield one U+FFFD per bad byte.
std::vector<char32_t> decodeUtf8(std::string_view utf8);
// The same into out (cleared first), reusing its capacity.
void decodeUtf8(std::string_view utf8, std::vector<char32_t>& out);

} // namespace engine::text
