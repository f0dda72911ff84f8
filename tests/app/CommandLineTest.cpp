/*
 * Checks how an argument list becomes an Options value, and which Options make a run draw nothing
 * but its screenshots. Each list goes to parseCommandLine without a program name in front, and the
 * tests share no state. Accepted input is checked field by field. Refused input has to raise
 * CommandLineError with the exact text listed here, so rewording a message in the parser means
 * changing its row too. drawsOnlyScreenshots is fed parsed arguments rather than a hand-built
 * Options, so its cases also depend on the parser accepting them.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLineTest, DefaultsWithNoArguments) {
    const Options o = parseCommandLine({});
    EXPECT_FALSE(o.headless);
    // An absent frame count has to stay distinct from a given one; the parser refuses 0, so no
    // number is set aside to mean "not given".
    EXPECT_FALSE(o.frames);
    EXPECT_DOUBLE_EQ(o.fixedDt, 1.0 / 60.0);
    // fixedDt holds a usable 1/60 even when the flag is absent, so only this separate field tells
    // a default step from a requested one.
    EXPECT_FALSE(o.fixedDtGiven);
    EXPECT_EQ(o.windowWidth, 540);
    EXPECT_EQ(o.windowHeight, 960);
    EXPECT_EQ(o.logLevel, engine::LogLevel::Info);
    EXPECT_EQ(o.eventsOut, "");
}

// The list mixes "--flag value" with "--flag=value", and --screenshot comes in both forms. --help
// sits before --events-out and --character on purpose or not, both are still read, so it must not
// end parsing early.
TEST(CommandLineTest, EveryFlagInBothSpellings) {
    const Options o = parseCommandLine({"--headless",      "--frames",      "600",
                                        "--fixed-dt=0.02", "--seed",        "42",
                                        "--data-dir",      "/tmp/d",        "--content-dir=/c",
                                        "--screenshot",    "10:/tmp/a.png", "--screenshot=20:b.png",
                                        "--window",        "1080x1920",     "--fullscreen",
                                        "--lang",          "zh-cn",         "--log-level",
                                        "debug",           "--help",        "--events-out=/tmp/t.jsonl",
                                        "--character",     "4"});
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 600u);
    EXPECT_DOUBLE_EQ(o.fixedDt, 0.02);
    EXPECT_TRUE(o.fixedDtGiven);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.contentDir, "/c");
    // --screenshot adds to a list in the order given, unlike single-valued flags, where a repeat
    // replaces the earlier value.
    ASSERT_EQ(o.screenshots.size(), 2u);
    EXPECT_EQ(o.screenshots[0].frame, 10u);
    EXPECT_EQ(o.screenshots[0].path, "/tmp/a.png");
    EXPECT_EQ(o.screenshots[1].path, "b.png");
    EXPECT_EQ(o.windowWidth, 1080);
    EXPECT_EQ(o.windowHeight, 1920);
    EXPECT_TRUE(o.fullscreen);
    EXPECT_EQ(o.lang, "zh-cn");
    EXPECT_EQ(o.logLevel, engine::LogLevel::Debug);
    EXPECT_TRUE(o.help);
    EXPECT_EQ(o.eventsOut, "/tmp/t.jsonl");
    EXPECT_EQ(o.character, 4);
}

// The part before the colon is an event with an optional #N occurrence and +F delay in frames.
// Left out, they default to 1 and 0: "loss+40:l.png" gives occurrence 1 and delay 40, while
// "chop#12+5:c.png" gives 12 and 5.
TEST(CommandLineTest, ScreenshotsAtMomentsOfPlay) {
    const struct {
        const char* arg;
        const char* event;
        std::uint64_t occurrence;
        std::uint64_t delay;
        const char* path;
    } cases[] = {
        {"god:/tmp/g.png", "god", 1, 0, "/tmp/g.png"},
        {"rating#3:r.png", "rating", 3, 0, "r.png"},
        {"loss+40:l.png", "loss", 1, 40, "l.png"},
        {"chop#12+5:c.png", "chop", 12, 5, "c.png"},
    };
    for (const auto& c : cases) {
        const Options o = parseCommandLine({"--screenshot-at", c.arg});
        ASSERT_EQ(o.eventScreenshots.size(), 1u) << c.arg;
        EXPECT_EQ(o.eventScreenshots[0].event, c.event) << c.arg;
        EXPECT_EQ(o.eventScreenshots[0].occurrence, c.occurrence) << c.arg;
        EXPECT_EQ(o.eventScreenshots[0].delayFrames, c.delay) << c.arg;
        EXPECT_EQ(o.eventScreenshots[0].path, c.path) << c.arg;
    }
}

// An empty value after "=" counts as missing, and a number must use up its whole text, so "12abc"
// is not read as 12. The "-3" after --frames is taken as its value, not as another flag. NaN
// compares false with both bounds, so the range check must accept what is inside rather than
// reject what is outside. The last case includes --headless so that the clash between the two
// render flags is what gets reported.
TEST(CommandLineTest, BadInputGetsAClearMessage) {
    const struct {
        Args args;
        const char* message;
    } cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate'"},
        {{"stray"}, "unexpected argument 'stray'"},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames="}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames: expected a whole number of 1 or more, got '0'"},
        {{"--frames", "12abc"}, "--frames: expected a whole number of 1 or more, got '12abc'"},
        {{"--frames", "-3"}, "--frames: expected a whole number of 1 or more, got '-3'"},
        {{"--seed", "x"}, "--seed: expected a whole number, got 'x'"},
        {{"--fixed-dt", "0"}, "--fixed-dt: expected seconds above 0 and at most 1, got '0'"},
        {{"--fixed-dt", "nan"}, "--fixed-dt: expected seconds above 0 and at most 1, got 'nan'"},
        {{"--fixed-dt", "5"}, "--fixed-dt: expected seconds above 0 and at most 1, got '5'"},
        {{"--screenshot", "nopath"}, "--screenshot: expected FRAME:PATH, got 'nopath'"},
        {{"--screenshot", "10:"}, "--screenshot: expected FRAME:PATH, got '10:'"},
        {{"--screenshot", "x:a.png"}, "--screenshot: expected a whole number of 1 or more, got 'x'"},
        {{"--window", "800"}, "--window: expected WIDTHxHEIGHT, got '800'"},
        {{"--window", "0x600"}, "--window: expected WIDTHxHEIGHT, got '0x600'"},
        {{"--window", "800x99999"}, "--window: expected WIDTHxHEIGHT, got '800x99999'"},
        {{"--lang", "english!"}, "--lang: expected a language code like en or zh-cn, got 'english!'"},
        {{"--lang", "../x"}, "--lang: expected a language code like en or zh-cn, got '../x'"},
        {{"--log-level", "loud"}, "--log-level: expected debug, info, warning, error or off, got 'loud'"},
        {{"--character", "7"}, "--character: expected 1 to 6, got '7'"},
        {{"--character", "0"}, "--character: expected 1 to 6, got '0'"},
        {{"--character", "12"}, "--character: expected 1 to 6, got '12'"},
        {{"--headless=yes"}, "--headless takes no value"},
        {{"--events-out"}, "--events-out needs a value"},
        {{"--events-out="}, "--events-out needs a value"},
        {{"--autoplay-plan", "win"}, "--autoplay-plan: expected play, idle, barrels, late, god or tour, got 'win'"},
        {{"--screenshot-at", "god"}, "--screenshot-at: expected EVENT[#N][+F]:PATH, got 'god'"},
        {{"--screenshot-at", "win:a.png"},
         "--screenshot-at: expected start, chop, rating, rage, god or loss, got 'win'"},
        {{"--screenshot-at", "god#0:a.png"}, "--screenshot-at: expected a whole number of 1 or more, got '0'"},
        {{"--screenshot-at", "god+x:a.png"}, "--screenshot-at: expected a whole number, got 'x'"},
        {{"--no-render"}, "--no-render needs --headless"},
        {{"--render"}, "--render needs --headless"},
        {{"--headless", "--no-render", "--render"}, "--no-render and --render exclude each other"},
    };
    for (const auto& c : cases) {
        // Reaching ADD_FAILURE means the bad input was accepted. It does not stop the test, so the
        // remaining rows still run; an exception of another type is not caught here and fails the
        // test.
        try {
            parseCommandLine(c.args);
            ADD_FAILURE() << c.message;
        } catch (const CommandLineError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

// Without --headless the answer is false. With it, --no-render gives true, --autoplay gives true
// by itself, and --render turns that back to false.
TEST(CommandLineTest, HeadlessAutomaticPlayDrawsOnlyItsScreenshotsUnlessToldToDrawEveryFrame) {
    const struct {
        Args args;
        bool onlyScreenshots;
    } cases[] = {
        {{}, false},
        {{"--autoplay"}, false}, // a window always draws
        {{"--headless"}, false},
        {{"--headless", "--no-render"}, true},
        {{"--headless", "--autoplay"}, true},
        {{"--headless", "--autoplay", "--render"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(drawsOnlyScreenshots(parseCommandLine(c.args)), c.onlyScreenshots) << ::testing::PrintToString(c.args);
}

// The rule holds across spellings: "--autoplay-plan idle" followed by "--autoplay-plan=barrels"
// leaves barrels. The language code keeps its underscore and capitals as typed.
TEST(CommandLineTest, LaterFlagsWin) {
    const Options o = parseCommandLine({"--frames", "5", "--frames", "7", "--lang", "en", "--lang", "pt_BR",
                                        "--autoplay-plan", "idle", "--autoplay-plan=barrels"});
    EXPECT_EQ(o.autoplayPlan, "barrels");
    EXPECT_EQ(o.frames, 7u);
    EXPECT_EQ(o.lang, "pt_BR");
}

} // namespace
} // namespace grove
