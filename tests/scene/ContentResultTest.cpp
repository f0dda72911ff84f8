#include "scene/ContentResult.h"

#include "scene/TuningReader.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace grove {
namespace {

// The readers' own wordings, as they name the file they read, split into file, field and problem.
TEST(ContentResultTest, AReadersMessageNamesTheFileAndTheField) {
    struct Case {
        const char* message;
        ContentError expected;
    };
    const std::string hud = "data/ui/hud.json";
    const std::vector<Case> cases{
        {"hud.json: messages: unknown awesomeness Sublime", {hud, "messages", "unknown awesomeness Sublime"}},
        {"data/ui/hud.json: failedText: textColor: expected four numbers",
         {hud, "failedText", "textColor: expected four numbers"}},
        // An absolute path ending in the file, and a problem with no field.
        {"/tmp/c/data/ui/hud.json: [json.exception.parse_error.101] parse error at line 1",
         {hud, "", "[json.exception.parse_error.101] parse error at line 1"}},
        // A file the read one points at keeps its own name.
        {"data/ui/characters/x.json: bonusPointsColor: must be four numbers 0..1",
         {"data/ui/characters/x.json", "bonusPointsColor", "must be four numbers 0..1"}},
        // Not a file's name in front ("d.json" is not "hud.json"'s last part): the whole text is the problem.
        {"cannot read /tmp/c/data/ui/hud.json", {hud, "", "cannot read /tmp/c/data/ui/hud.json"}},
        {"d.json: x: y", {"d.json", "x", "y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(ContentError::fromMessage(hud, c.message), c.expected);
    }
    EXPECT_EQ((ContentError{hud, "messages", "bad"}.text()), "data/ui/hud.json: messages: bad");
    EXPECT_EQ((ContentError{hud, "", "bad"}.text()), "data/ui/hud.json: bad");
}

TEST(ContentResultTest, ReadContentHoldsTheValueOrWhatTheReaderThrew) {
    const auto good = readContent("data/tuning/x.json", [] { return 7; });
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(good.value(), 7);

    const auto bad = readContent("data/tuning/x.json", []() -> int {
        const nlohmann::json j = {{"speed", "fast"}};
        TuningReader r(j, "x.json");
        return static_cast<int>(r.number("speed"));
    });
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().file, "data/tuning/x.json");
    EXPECT_EQ(bad.error().field, "speed");
    EXPECT_EQ(bad.error().problem, TuningReader::NOT_A_NUMBER);
}

TEST(ContentResultTest, TheReportKeepsEachProblemOnceAndLogsItOnce) {
    std::vector<std::string> lines;
    engine::Log::setSink([&](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
    LoadReport report;
    const ContentError broken{"data/ui/hud.json", "messages", "bad"};
    report.add("hud", broken);
    report.add("hud", broken);
    // Another piece reading the same broken file: the same problem, once.
    report.add("hud layout", broken);
    report.add("scoreboard", {"data/ui/scoreboard.json", "themes", "expected a list"});
    ASSERT_EQ(report.problems().size(), 2u);
    EXPECT_EQ(report.about("data/ui/hud.json").size(), 1u);
    EXPECT_EQ(report.problems()[0].pieces, (std::vector<std::string>{"hud", "hud layout"}));
    EXPECT_TRUE(report.problems()[0].cost("hud layout"));
    EXPECT_FALSE(report.problems()[0].cost("scoreboard"));
    report.log("test");
    report.log("test"); // nothing new since
    report.add("sounds", {"data/audio/audio_manager.json", "", "cannot read"});
    report.log("test");
    engine::Log::setSink(nullptr);
    EXPECT_EQ(lines, (std::vector<std::string>{"hud, hud layout: data/ui/hud.json: messages: bad",
                                               "scoreboard: data/ui/scoreboard.json: themes: expected a list",
                                               "sounds: data/audio/audio_manager.json: cannot read"}));
}

} // namespace
} // namespace grove
