/*
 * Decodes a table of byte strings with decodeUtf8 and compares the code points, for valid text and
 * for broken input alike.
 */
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

namespace engine::text {
namespace {

constexpr char32_t R = REPLACEMENT_CHARACTER;

TEST(Utf8Test, DecodesValidTextAndReplacesEachBrokenByte) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<char32_t> expected;
    };
    // A rejected sequence costs one replacement per byte, not one for the whole: E5 BC, cut off
    // after two bytes, gives two, and the surrogate ED A0 80 gives three.
    const Case cases[] = {
        {"ascii", "Chop", {'C', 'h', 'o', 'p'}},
        {"two, three and four bytes", "\xc3\xa9\xe5\xbc\x80\xf0\x9f\xaa\x93", {0xE9, 0x5F00, 0x1FA93}},
        {"stray continuation",
         "a\x80"
         "b",
         {'a', R, 'b'}},
        {"cut off at the end", "a\xe5\xbc", {'a', R, R}},
        {"overlong slash", "\xc0\xaf", {R, R}},
        {"surrogate", "\xed\xa0\x80", {R, R, R}},
        {"past U+10FFFF", "\xf4\x90\x80\x80", {R, R, R, R}},
        {"invalid lead", "\xff", {R}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decodeUtf8(c.bytes), c.expected);
    }
}

} // namespace
} // namespace engine::text
