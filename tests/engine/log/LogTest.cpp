/*
 * Captures log output through a sink and checks level filtering, {} formatting and the parsing of
 * level names. Sink and level belong to Log as a whole and not to an object, so the fixture sets
 * them back after each test that uses it.
 */
#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

struct CapturedLine {
    LogLevel level;
    std::string tag;
    std::string message;
};

class LogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Log::setSink([this](LogLevel level, std::string_view tag, std::string_view message) {
            // The views are copied into strings because they need not outlive the sink call.
            lines.push_back({level, std::string(tag), std::string(message)});
        });
    }
    void TearDown() override {
        Log::setSink({});
        Log::setLevel(LogLevel::Info);
    }
    std::vector<CapturedLine> lines;
};

TEST_F(LogTest, LinesBelowTheLevelAreDropped) {
    Log::setLevel(LogLevel::Warning);
    Log::info("core", "hidden {}", 1);
    Log::warn("core", "shown {}", 2);
    Log::error("core", "shown {}", 3);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].message, "shown 2");
    EXPECT_EQ(lines[1].level, LogLevel::Error);
}

TEST_F(LogTest, OffSilencesEverything) {
    Log::setLevel(LogLevel::Off);
    Log::error("core", "nothing");
    EXPECT_TRUE(lines.empty());
}

TEST(LogLevelTest, ParsesKnownNamesOnly) {
    const struct {
        const char* text;
        bool ok;
        LogLevel level;
    } cases[] = {{"debug", true, LogLevel::Debug},     {"warn", true, LogLevel::Warning},
                 {"warning", true, LogLevel::Warning}, {"off", true, LogLevel::Off},
                 {"loud", false, LogLevel::Info},      {"", false, LogLevel::Info}};
    for (const auto& c : cases) {
        // Starting at Info makes the failing rows show that out still holds Info after an unknown
        // name.
        LogLevel out = LogLevel::Info;
        EXPECT_EQ(parseLogLevel(c.text, out), c.ok) << c.text;
        EXPECT_EQ(out, c.level) << c.text;
    }
}

} // namespace
} // namespace engine
