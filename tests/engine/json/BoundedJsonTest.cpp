/*
 * Checks the two gates between raw JSON text and engine values. checkLimits() bounds size and
 * nesting, and is tried alone and then through parse(), which throws, and parseOrDiscard(), which
 * returns a discarded value and fills an error text. The number tests then feed parsed values to
 * conversions that must refuse the wrong kind, a fraction or an overflow instead of rounding or
 * wrapping.
 */
#include "engine/json/BoundedJson.h"
#include "engine/json/Numbers.h"

#include <gtest/gtest.h>

namespace engine::json {
namespace {

std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(BoundedJsonTest, DepthAndSizeAreCheckedOutsideStrings) {
    // Depth 4 and 64 bytes, both inclusive: four levels or 64 bytes pass, five levels or 65 bytes
    // are refused.
    const Limits small{4, 64};
    struct Case {
        const char* label;
        std::string text;
        bool refused;
    };
    // The check does not validate JSON, so stray closers and plain spaces pass. In the escaped
    // backslash case the string ends at the second quote, so the four brackets after it count on
    // top of the outer one: 1 + 4 = 5.
    const Case cases[] = {
        {"at the depth limit", nested(4), false},
        {"one level deeper", nested(5), true},
        {"objects count like arrays", R"({"a":{"b":{"c":{"d":{}}}}})", true},
        {"brackets inside a string", R"(["[[[[[[[[[[[["])", false},
        {"an escaped quote does not end the string", R"(["\"[[[[[[[[["])", false},
        {"an escaped backslash does", R"(["\\", [[[[[]]]]])", true},
        {"closing brackets first never go below zero", "]]]]]]" + nested(4), false},
        {"at the size limit", std::string(64, ' '), false},
        {"one byte larger", std::string(65, ' '), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(checkLimits(c.text, small).has_value(), c.refused);
    }
}

TEST(BoundedJsonTest, ADeeplyNestedDocumentIsRefusedWithAClearError) {
    const std::string deep = "{\"ts\":" + nested(100000) + "}";
    EXPECT_EQ(checkLimits(deep), "JSON nested deeper than 256 levels");
    std::string error;
    EXPECT_TRUE(parseOrDiscard<nlohmann::ordered_json>(deep, &error).is_discarded());
    EXPECT_EQ(error, "JSON nested deeper than 256 levels");
    EXPECT_THROW(parse<nlohmann::json>(deep), LimitError);
}

TEST(BoundedJsonTest, TextWithinTheLimitsParsesAsUsual) {
    std::string error;
    const auto doc = parseOrDiscard<nlohmann::json>(R"({"a":[1,2,{"b":null}]})", &error);
    ASSERT_FALSE(doc.is_discarded());
    EXPECT_EQ(doc["a"][2]["b"], nullptr);
    EXPECT_TRUE(parseOrDiscard<nlohmann::json>("{", &error).is_discarded());
    EXPECT_EQ(error, "not valid JSON");
    // Malformed text within the limits raises the parser's own exception, not LimitError, so a
    // caller can tell the two apart.
    EXPECT_THROW(parse<nlohmann::json>("{"), nlohmann::json::parse_error);
}

TEST(JsonNumbersTest, IntegersAreCheckedForKindWholenessAndRange) {
    using nlohmann::json;
    struct Case {
        const char* text;
        const char* error; // null: reads as value
        std::int64_t value;
    };
    // 3.0 reads as 3 because it is whole. 18446744073709551615 is 2^64 - 1, which a plain cast to
    // a signed type would turn into -1.
    const Case asInt[] = {
        {"7", nullptr, 7},
        {"-2147483648", nullptr, INT32_MIN},
        {"3.0", nullptr, 3},
        {"2147483648", ERR_OUT_OF_RANGE, 0},
        {"-2147483649", ERR_OUT_OF_RANGE, 0},
        {"18446744073709551615", ERR_OUT_OF_RANGE, 0},
        {"2e121", ERR_OUT_OF_RANGE, 0},
        {"2147483648.0", ERR_OUT_OF_RANGE, 0},
        {"2.5", ERR_NOT_WHOLE, 0},
        {"\"7\"", ERR_NOT_A_NUMBER, 0},
        {"true", ERR_NOT_A_NUMBER, 0},
    };
    for (const auto& c : asInt) {
        SCOPED_TRACE(c.text);
        const json v = json::parse(c.text);
        if (!c.error) {
            EXPECT_EQ(toInteger<int>(v), c.value);
            continue;
        }
        try {
            toInteger<int>(v);
            ADD_FAILURE() << "read";
        } catch (const NumberError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    // 2^63 is one past the 64-bit range, though it is what INT64_MAX rounds to as a double.
    EXPECT_THROW(toInteger<std::int64_t>(json::parse("9223372036854775808.0")), NumberError);
    // -2^63 is exact as a double and is the lowest 64-bit value, so this end of the range is
    // included.
    EXPECT_EQ(toInteger<std::int64_t>(json::parse("-9223372036854775808.0")), INT64_MIN);
    EXPECT_THROW(toInteger<unsigned>(json::parse("-1")), NumberError);
    EXPECT_EQ(integerOr(json::parse(R"({"w":4})"), "w", 0), 4);
    EXPECT_EQ(integerOr(json::parse(R"({})"), "w", 9), 9);
    EXPECT_FLOAT_EQ(toFiniteFloat(json::parse("0.5")), 0.5f);
    // 1e300 is a finite double but lies far beyond the largest float, about 3.4e38.
    EXPECT_THROW(toFiniteFloat(json::parse("1e300")), NumberError);
    EXPECT_THROW(toFiniteFloat(json::parse("null")), NumberError);
}

} // namespace
} // namespace engine::json
