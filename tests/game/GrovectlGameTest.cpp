// Runs the built grovectl's game-rule subcommands and checks their output and exit codes.
#include "support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using grove::test::CommandResult;

// Splits at newlines. The newline at the end of the output adds no empty line, so "1\n2\n" gives
// two entries and the sizes can be compared with --count directly.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Gives the tests one way to start the program, and stops each of them early when there is no
// program to start.
class GrovectlGameTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so a missing binary is
    // reported as such and not as a list of wrong outputs.
    void SetUp() override { ASSERT_TRUE(fs::exists(grove::test::buildDir() / "grovectl")); }

    // The arguments are fixed words of the tests, quoted for the shell.
    static CommandResult run(const std::string& args) {
        // Keeps error output out of r.out. The tests compare r.out exactly or parse it as JSON,
        // and a message mixed into it would break both.
        return grove::test::runGrovectl(args, grove::test::RunOptions::errApart());
    }
};

TEST_F(GrovectlGameTest, RngPrintsRawOutputsForASeedOrAKey) {
    // 5489 is the default seed of the standard 32-bit Mersenne Twister, so these are the
    // well-known first outputs of std::mt19937 as well.
    const CommandResult seeded = run("rng --seed 5489 --count 3");
    EXPECT_EQ(seeded.status, 0) << seeded.err;
    EXPECT_EQ(seeded.out, "3499211612\n581869302\n3890346734\n");

    // The four-word key is the one used by the algorithm's reference implementation, and it checks
    // seeding from an array as opposed to a single number. It also shows that hexadecimal words
    // are accepted.
    const CommandResult keyed = run("rng --key 0x123,0x234,0x345,0x456 --count 3");
    EXPECT_EQ(keyed.status, 0) << keyed.err;
    EXPECT_EQ(keyed.out, "1067595299\n955945823\n477289528\n");

    // Zero is a valid count: it succeeds and prints nothing, while -1 is refused in the
    // bad-argument test.
    const CommandResult none = run("rng --seed 1 --count 0");
    EXPECT_EQ(none.status, 0);
    EXPECT_EQ(none.out, "");
}

TEST_F(GrovectlGameTest, RngNextPrintsDrawsWithTheUpperBoundExcluded) {
    const CommandResult r = run("rng --seed 9 --count 200 --next 1 3");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    // The count is checked first, since the loop below would accept a shorter output without
    // complaint.
    ASSERT_EQ(lines.size(), 200u);
    bool one = false;
    bool two = false;
    for (const auto& line : lines) {
        ASSERT_TRUE(line == "1" || line == "2") << line;
        one |= line == "1";
        two |= line == "2";
    }
    // Both values must occur. Checking the lines alone would also accept a generator that was
    // stuck on 1.
    EXPECT_TRUE(one && two);
}

TEST_F(GrovectlGameTest, GroupsPrintsOneRunAsAJsonArray) {
    const CommandResult r = run("groups --seed 42 --multipliers 1,1,2,3 --character 2");
    ASSERT_EQ(r.status, 0) << r.err;
    // ordered_json keeps the keys in the order they were printed; the plain json type would sort
    // them and hide a change of order.
    const auto groups = nlohmann::ordered_json::parse(r.out);
    ASSERT_TRUE(groups.is_array());
    ASSERT_EQ(groups.size(), 4u);
    // The exact keys in their printed order. A field that is added, removed or moved has to be
    // changed here too.
    const std::vector<std::string> keys = {
        "group",          "multiplier",          "timeMultiplier", "characterTimeMultiplier",
        "showUdivitelna", "udivitelnaDirection", "canBeAwesome",   "scoreMultiplier",
        "groupCount",     "totalLogs",           "slots"};
    const int multipliers[] = {1, 1, 2, 3};
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const auto& g = groups[i];
        std::vector<std::string> seen;
        for (const auto& item : g.items())
            seen.push_back(item.key());
        EXPECT_EQ(seen, keys);
        EXPECT_EQ(g["group"], static_cast<int>(i) + 1);
        EXPECT_EQ(g["multiplier"], multipliers[i]);
        // Group numbers count from 1 over the whole run and don't start again when the multiplier
        // changes. The fourth group, at multiplier 3, therefore has four logs.
        EXPECT_EQ(g["groupCount"], static_cast<int>(i) + 1);
        EXPECT_EQ(g["totalLogs"], static_cast<int>(i) + 1);
        const auto& side = g["udivitelnaDirection"];
        // Both branches are reached with this input. By the speed rule groups 1 and 2 have times
        // 1.825 and 1.95 and give no warning; group 3, at multiplier 2, has 2.875 and group 4 is
        // faster still.
        if (g["showUdivitelna"].get<bool>())
            EXPECT_TRUE(side == "Left" || side == "Right") << side;
        else
            EXPECT_TRUE(side.is_null()) << side;
        const auto& slots = g["slots"];
        ASSERT_FALSE(slots.empty());
        EXPECT_TRUE(slots.back()["last"].get<bool>());
        for (const auto& s : slots) {
            const std::string type = s["type"];
            // TNT_1 is absent from the accepted names, since the generator doesn't produce it.
            EXPECT_TRUE(type.rfind("Log_", 0) == 0 || type == "Empty" || type == "TNT_2") << type;
            EXPECT_TRUE(s["dir"] == "Left" || s["dir"] == "Right");
            EXPECT_TRUE(s["weight"].is_number_integer());
        }
    }
    // Floats print as the shortest text that reads back to the same float.
    EXPECT_EQ(groups[0]["timeMultiplier"].dump(), "1.825");
    // For character 2 the value lies halfway between 1 and the group's time: 1 + 0.825 / 2 =
    // 1.4125.
    EXPECT_EQ(groups[0]["characterTimeMultiplier"].dump(), "1.4125");
    EXPECT_EQ(groups[0]["slots"][0]["type"], "Empty");

    // The same seed gives the same run.
    EXPECT_EQ(run("groups --seed 42 --multipliers 1,1,2,3 --character 2").out, r.out);
}

TEST_F(GrovectlGameTest, MovementPrintsOneJsonObjectALine) {
    const CommandResult r = run("movement --seed 7 --character 6 --weight 100 --side --count 50");
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = linesOf(r.out);
    ASSERT_EQ(lines.size(), 50u);
    // Each line is parsed on its own, so an object spread over several lines, or an enclosing
    // array, would fail here.
    for (const auto& line : lines) {
        const auto m = nlohmann::ordered_json::parse(line);
        std::vector<std::string> seen;
        for (const auto& item : m.items())
            seen.push_back(item.key());
        EXPECT_EQ(seen, (std::vector<std::string>{"moveAngle", "moveForce", "rotation", "rotationForce"}));
        // 28 and 33 are both reachable for a side hit with character 6 and weight 100, so the two
        // limits are inclusive.
        EXPECT_GE(m["moveForce"].get<double>(), 28.0);
        EXPECT_LE(m["moveForce"].get<double>(), 33.0);
        EXPECT_EQ(m["rotation"].size(), 3u);
        EXPECT_EQ(m["rotationForce"].size(), 3u);
    }
    // The other end of the accepted input: the lowest character, weight 0 and a centred hit.
    const CommandResult center = run("movement --seed 7 --character 1 --weight 0 --center --count 5");
    EXPECT_EQ(center.status, 0) << center.err;
    EXPECT_EQ(linesOf(center.out).size(), 5u);
}

TEST_F(GrovectlGameTest, BadArgumentsFailWithAMessageAndStatus1) {
    // Covers missing options, options that exclude each other, text that isn't a number, and
    // values just out of range: characters 0 and 7, weight 101, count -1. "--next 3 3" is refused
    // because with an excluded upper bound the range holds no value, and 99999999999 doesn't fit
    // in 32 bits.
    const char* cases[] = {
        "rng",
        "rng --count 3",
        "rng --seed x --count 3",
        "rng --seed 1",
        "rng --seed 1 --key 1,2 --count 1",
        "rng --key 1,,2 --count 1",
        "rng --seed 1 --count -1",
        "rng --seed 1 --count 1 --next 3 3",
        "rng --seed 1 --count 1 --next 3",
        "rng --seed 99999999999 --count 1",
        "rng --seed 1 --count 1 --bogus",
        "groups --seed 1",
        "groups --multipliers 1,2",
        "groups --seed 1 --multipliers 1,a",
        "groups --seed 1 --multipliers 1 --character 7",
        "groups --seed 1 --multipliers 1 --character 0",
        "movement --seed 1 --character 1 --weight 0 --count 1",
        "movement --seed 1 --character 1 --weight 0 --center --side --count 1",
        "movement --seed 1 --character 1 --weight 101 --side --count 1",
        "movement --seed 1 --weight 50 --side --count 1",
        "movement --seed 1 --character 1 --weight 50 --side",
        "nosuchcommand",
    };
    for (const char* args : cases) {
        const CommandResult r = run(args);
        EXPECT_EQ(r.status, 1) << args;
        // Output must stay empty, so arguments have to be checked before the first result is
        // printed. A script reading the output then gets no partial data.
        EXPECT_EQ(r.out, "") << args;
        EXPECT_NE(r.err.find("grovectl"), std::string::npos) << args << ": " << r.err;
    }
}

} // namespace
