#include "engine/json/BoundedJson.h"

#include <gtest/gtest.h>

namespace engine::json {
namespace {

std::string nested(std::size_t depth, char open = '[', char close = ']') {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(BoundedJsonTest, DepthAndSizeAreCheckedOutsideStrings) {
    const Limits small{4, 64};
    struct Case {
        const char* label;
        std::string text;
        bool refused;
    };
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
    EXPECT_THROW(parse<nlohmann::json>("{"), nlohmann::json::parse_error);
}

} // namespace
} // namespace engine::json
