#include "ui/HudConfig.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

// hud.json comes from a content folder we do not control: numbers are converted with checks, never with get<int>(),
// which truncates fractions and is undefined behaviour beyond int.
TEST(HudConfigReadTest, NumbersOfTheWrongSizeOrKindAreNamedErrors) {
    struct Case {
        const char* json;
        const char* message;
    };
    const Case cases[] = {
        {R"({"messages": [{"minCount": 2e121, "maxCount": 3, "awesomeness": "Godlike"}]})",
         "hud.json: minCount: out of range"},
        {R"({"messages": [{"minCount": 1, "maxCount": 2.5, "awesomeness": "Godlike"}]})",
         "hud.json: maxCount: not a whole number"},
        {R"({"failedText": {"fontSize": -1e300}})", "hud.json: fontSize: out of range"},
        {R"({"failedText": {"textColor": [1, 1, 1, 1e300]}})", "hud.json: textColor: out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            HudConfig::fromJson(nlohmann::json::parse(c.json), false);
            ADD_FAILURE() << "read";
        } catch (const HudConfigError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    const HudConfig whole = HudConfig::fromJson(nlohmann::json::parse(R"({"failedText": {"fontSize": 120.0}})"), false);
    EXPECT_EQ(whole.failedFontSize, 120);
}

} // namespace
} // namespace grove
