/*
 * Checks the seeded generator of log groups by replaying its random draws on a second
 * MersenneTwister with the same seed and comparing the result. Some tests drive whole runs through
 * resetGen and generateGroup, while others call genRandom1 or a single pattern method on a group
 * they build themselves. Because the generator and the slots it makes draw from one shared source,
 * an extra, missing or reordered draw changes what follows. The expected values therefore fix the
 * order of draws as well as the finished slots.
 */
#include "game/GenChar1.h"
#include "game/UnimplementedLogGenerator.h"

#include "support/MessageOf.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove {
namespace {

constexpr LogDirection L = LogDirection::Left;
constexpr LogDirection R = LogDirection::Right;

using test::messageOf;

// A slot reduced to plain values, so that whole sequences can be written as literals and compared
// with one ==. The character is left out, so a wrong character passes any comparison made through
// this view.
struct SlotView {
    LogType type;
    LogDirection dir;
    int weight;
    bool last;
    friend bool operator==(const SlotView&, const SlotView&) = default;
};

std::vector<SlotView> viewOf(const LogGroup& group) {
    std::vector<SlotView> out;
    for (const auto& s : group.getLogData())
        out.push_back({s.getLogType(), s.getLogDirection(), s.getWeightInGroup(), s.isLast()});
    return out;
}

// Compares the slots and the group's own values, but not the character or its time multiplier. The
// time multipliers are compared exactly, which suits two generators doing the same arithmetic.
bool sameGroup(const LogGroup& a, const LogGroup& b) {
    return viewOf(a) == viewOf(b) && a.getTimeMultiplier() == b.getTimeMultiplier() &&
           a.getScoreMultiplier() == b.getScoreMultiplier() && a.mustShowUdivitelna() == b.mustShowUdivitelna() &&
           a.getUdivitelnaDirection() == b.getUdivitelnaDirection() && a.getGroupCount() == b.getGroupCount();
}

// Checks what every generated group must satisfy, whatever the draws.
void expectWellFormed(const LogGroup& group, const std::string& where) {
    const auto& data = group.getLogData();
    // The later checks read data.back(), which needs at least one slot. A failed ASSERT leaves
    // this helper only; the calling test goes on to its next group.
    ASSERT_FALSE(data.empty()) << where;
    int logs = 0;
    int lastFlags = 0;
    for (const auto& s : data) {
        logs += s.isLog() ? 1 : 0;
        lastFlags += s.isLast() ? 1 : 0;
    }
    // Barrels and empty beats take up slots without counting as logs, so a group may have more
    // slots than its group count.
    EXPECT_EQ(logs, group.getGroupCount()) << where;
    EXPECT_EQ(group.getTotalLogsInGroup(), logs) << where;
    EXPECT_TRUE(data.back().isLog()) << where;
    EXPECT_TRUE(data.back().isLast()) << where;
    // Together with the check on the back slot, a count of one means that no earlier slot carries
    // the flag.
    EXPECT_EQ(lastFlags, 1) << where;
    EXPECT_TRUE(group.getCanBeAwesome()) << where;
    // The comparison is strict: a time multiplier of 1.95 gives no warning and 2.075 does.
    EXPECT_EQ(group.mustShowUdivitelna(), group.getTimeMultiplier() > 2.0f) << where;
    bool warningSideSeen = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
        const bool nonEmpty = data[i].getLogType() != LogType::Empty;
        // The warning must point to the side of the first slot that isn't empty, and a barrel
        // counts for this as much as a log. The flag stops later slots, which may lie on the other
        // side, from being compared.
        if (nonEmpty && !warningSideSeen && group.mustShowUdivitelna()) {
            warningSideSeen = true;
            EXPECT_EQ(group.getUdivitelnaDirection(), data[i].getLogDirection()) << where;
        }
        // Two neighbouring slots with something in both must share a side, so a change of side
        // needs at least one empty beat between them.
        if (i + 1 < data.size() && nonEmpty && data[i + 1].getLogType() != LogType::Empty) {
            EXPECT_EQ(data[i].getLogDirection(), data[i + 1].getLogDirection()) << where << " slot " << i;
        }
        if (data[i].isTNT()) {
            // The next non-empty slot on the other side comes at least two beats later.
            std::size_t j = i + 1;
            while (j < data.size() && data[j].getLogType() == LogType::Empty)
                ++j;
            // j - i - 1 is the number of empty slots in between. With a barrel on the left at slot
            // 4 and the next log on the right at slot 7, it is 7 - 4 - 1 = 2, which just passes.
            // If the search runs off the end, or the side stays the same, there is nothing to
            // check.
            if (j < data.size() && data[j].getLogDirection() != data[i].getLogDirection()) {
                EXPECT_GE(j - i - 1, 2u) << where << " slot " << i;
            }
        }
    }
}

// Seeds chosen by replaying the generator's first draws on a twin source: type, side, pattern.
int seedWhoseFirstPatternIs(int wanted) {
    // The search has no upper limit, so wanted must be a value that Next(1, 3) can give, which is
    // 1 or 2 because the upper bound is excluded. The two discarded draws stand for type and side;
    // without them the third draw would not line up with the generator's pattern draw.
    for (int seed = 0;; ++seed) {
        MersenneTwister twin(seed);
        twin.Next(1, 3);
        twin.Next(1, 3);
        if (twin.Next(1, 3) == wanted)
            return seed;
    }
}

TEST(GenChar1Test, FirstGroupOfARunIsTheOpeningBeatThenOneLog) {
    const int seed = seedWhoseFirstPatternIs(1);
    // The twin starts again from the seed, since the search used up its own copy. Group 1 at
    // multiplier 1 spends no draw on the score multiplier, so the first two draws are the log type
    // and the side.
    MersenneTwister twin(seed);
    const LogType type = twin.Next(1, 3) == 1 ? LogType::Log_1 : LogType::Log_2;
    const LogDirection dir = twin.Next(1, 3) == 1 ? L : R;

    GenChar1 generator{MersenneTwister(seed)};
    generator.resetGen();
    const LogGroup group = generator.generateGroup(1, Character::Character1);
    // The opening beat already lies on the drawn side, with weight 0. The group has room for one
    // log, so that log also ends it and takes the last flag.
    const std::vector<SlotView> expected = {{LogType::Empty, dir, 0, false}, {type, dir, 0, true}};
    EXPECT_EQ(viewOf(group), expected);
    EXPECT_EQ(group.getGroupCount(), 1);
    EXPECT_EQ(group.getScoreMultiplier(), 1);
    EXPECT_FALSE(group.mustShowUdivitelna());
    EXPECT_EQ(generator.getGenCount(), 1);
    EXPECT_EQ(generator.getPauseLen(), 3); // set, but refused by the full group
}

// The second pass of the loop shows that resetGen restores both the first-group state and the
// group count, so the opening beat comes back and the counting starts again from 1.
TEST(GenChar1Test, OnlyTheFirstGroupOfARunOpensWithABeatAndANewRunStartsAgain) {
    GenChar1 generator{MersenneTwister(8)};
    generator.resetGen();
    for (int run = 0; run < 2; ++run) {
        EXPECT_FALSE(generator.hasEmittedFirstGroup());
        const LogGroup first = generator.generateGroup(1, Character::Character1);
        EXPECT_EQ(first.getLogData().front().getLogType(), LogType::Empty);
        EXPECT_TRUE(generator.hasEmittedFirstGroup());
        for (int i = 2; i <= 6; ++i) {
            const LogGroup next = generator.generateGroup(1, Character::Character1);
            // The group count rises by one per call, which is also the number of logs the group
            // has to hold.
            EXPECT_EQ(next.getGroupCount(), i);
        }
        EXPECT_EQ(generator.getGenCount(), 6);
        generator.resetGen();
        EXPECT_EQ(generator.getGenCount(), 0);
    }
}

// Score multiplier by multiplier and group number, and whether it costs a draw: the opening beat sits on the
// group's side, so a draw made or skipped shows in that side and in the multiplier.
TEST(GenChar1Test, ScoreMultiplierRowsAndTheirDraws) {
    // One row gives the multiplier and group number passed in, whether a score draw is expected,
    // and the limit that draw is measured against.
    struct Case {
        int multiplier;
        int groups;
        bool draws;
        int threshold; // r < threshold raises the multiplier
    };
    // The rows sit on both sides of each change. At multiplier 1 the draw starts with group 4 and
    // the limit rises from 40 to 75 at group 6; at multiplier 2 the same steps come at groups 9
    // and 13. Multiplier 3 is the top and makes no draw.
    const Case cases[] = {
        {1, 1, false, 0},  {1, 3, false, 0}, {1, 4, true, 40},  {1, 5, true, 40}, {1, 6, true, 75},
        {1, 40, true, 75}, {2, 1, false, 0}, {2, 8, false, 0},  {2, 9, true, 40}, {2, 12, true, 40},
        {2, 13, true, 75}, {3, 1, false, 0}, {3, 30, false, 0},
    };
    for (const auto& c : cases) {
        int raised = 0;
        for (int seed = 0; seed < 200; ++seed) {
            MersenneTwister twin(seed);
            int expected = c.multiplier == 3 ? 3 : c.multiplier;
            // The order of the && matters: in rows without a draw the twin must not advance, or
            // the side read below would come from the wrong draw. At multiplier 1, group 4, a draw
            // of 39 gives 2 while a draw of 40 leaves 1.
            if (c.draws && twin.Next(1, 100) < c.threshold)
                expected = c.multiplier + 1;
            twin.Next(1, 3); // log type; its value does not matter here
            const LogDirection dir = twin.Next(1, 3) == 1 ? L : R;

            GenChar1 generator{MersenneTwister(seed)};
            // genRandom1 takes the group number directly, so a row for group 40 needs no 39 groups
            // before it, whose draws would have moved the source.
            const LogGroup group = generator.genRandom1(c.groups, c.multiplier);
            ASSERT_EQ(group.getScoreMultiplier(), expected) << c.multiplier << "/" << c.groups << " seed " << seed;
            ASSERT_EQ(group.getLogData().front().getLogDirection(), dir)
                << c.multiplier << "/" << c.groups << " seed " << seed;
            raised += expected > c.multiplier ? 1 : 0;
        }
        if (c.draws) {
            // r is 1..99: 39 or 74 of 99 values raise it.
            EXPECT_NEAR(raised / 200.0, (c.threshold - 1) / 99.0, 0.1) << c.multiplier << "/" << c.groups;
        }
    }
}

TEST(GenChar1Test, SpeedGrowsWithTheGroupAndTheMultiplierUpToTheCap) {
    struct Case {
        int multiplier;
        int groups;
        float time;
        bool warning;
    };
    // Below the cap the times fit 0.9 + 0.8 * multiplier + 0.125 * group. For multiplier 1 and
    // group 98 that is 0.9 + 0.8 + 12.25 = 13.95; group 99 would give 14.075 and is held at 14.
    // Groups 2 and 3 at multiplier 1 lie on either side of the warning limit of 2.
    const Case cases[] = {
        {1, 1, 1.825f, false}, {1, 2, 1.95f, false},  {1, 3, 2.075f, true}, {2, 1, 2.625f, true},
        {3, 1, 3.425f, true},  {1, 98, 13.95f, true}, {1, 99, 14.0f, true}, {3, 500, 14.0f, true},
    };
    for (const auto& c : cases) {
        GenChar1 generator{MersenneTwister(c.groups)};
        const LogGroup group = generator.genRandom1(c.groups, c.multiplier);
        EXPECT_FLOAT_EQ(group.getTimeMultiplier(), c.time) << c.multiplier << "/" << c.groups;
        EXPECT_LE(group.getTimeMultiplier(), 14.0f);
        EXPECT_EQ(group.mustShowUdivitelna(), c.warning) << c.multiplier << "/" << c.groups;
    }
}

TEST(GenChar1Test, SameSeedSameRun) {
    // One run that climbs through the three modes: five groups at multiplier 1, nine at 2 and six
    // at 3.
    const std::vector<int> multipliers = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3};
    for (int seed : {1, 2, 3, 12345}) {
        GenChar1 a{MersenneTwister(seed)};
        GenChar1 b{MersenneTwister(seed)};
        a.resetGen();
        b.resetGen();
        for (std::size_t i = 0; i < multipliers.size(); ++i) {
            // Not const, because asking a slot for a movement draws from the source. The movement
            // itself is thrown away; what counts is that both sources have advanced by the same
            // amount before the next group.
            LogGroup ga = a.generateGroup(multipliers[i], Character::Character3);
            // Chop movements drawn in between shift the shared source alike on both.
            for (auto& slot : ga.getLogData())
                if (slot.isLog())
                    slot.getCenterMovementLeft();
            LogGroup gb = b.generateGroup(multipliers[i], Character::Character3);
            for (auto& slot : gb.getLogData())
                if (slot.isLog())
                    slot.getCenterMovementLeft();
            // Stops at the first difference, since the groups after it would differ as well and
            // only bury the cause.
            ASSERT_TRUE(sameGroup(ga, gb)) << "seed " << seed << " group " << i + 1;
        }
    }
}

// Forty seeds of 45 groups each take the run through the three modes, changing multiplier after
// groups 10 and 25.
TEST(GenChar1Test, EveryGroupIsWellFormed) {
    for (int seed = 0; seed < 40; ++seed) {
        GenChar1 generator{MersenneTwister(seed)};
        generator.resetGen();
        for (int i = 1; i <= 45; ++i) {
            const int multiplier = i <= 10 ? 1 : (i <= 25 ? 2 : 3);
            // Spreads the six characters over the seeds: seed 0 uses 1, seed 5 uses 6, and seed 6
            // starts again at 1.
            const Character character = static_cast<Character>(1 + seed % 6);
            const LogGroup group = generator.generateGroup(multiplier, character);
            expectWellFormed(group, "seed " + std::to_string(seed) + " group " + std::to_string(i));
            EXPECT_EQ(group.getGroupCount(), i);
            const int level = multiplier == 1 ? 0 : (multiplier == 2 ? 50 : 100);
            for (const auto& slot : group.getLogData()) {
                EXPECT_EQ(slot.getCharacter(), character);
                // The weight is checked on logs alone, because an empty beat carries 0 in the
                // patterns whatever the mode.
                if (slot.isLog()) {
                    EXPECT_EQ(slot.getWeightInGroup(), level);
                }
            }
        }
    }
}

// Checks both directions: each kind up to the limit must turn up over the seeds, and none above it
// may. Character1 stops at Log_4 at multiplier 3, where the two other characters tried here reach
// Log_5.
TEST(GenChar1Test, LogKindsByModeAndCharacter) {
    struct Case {
        int multiplier;
        Character character;
        int kinds; // Log_1 .. Log_kinds occur, nothing above
    };
    const Case cases[] = {
        {1, Character::Character1, 2}, {2, Character::Character4, 2}, {3, Character::Character1, 4},
        {3, Character::Character2, 5}, {3, Character::Character6, 5},
    };
    for (const auto& c : cases) {
        // Indexed by the enumerator's value, which runs from 0 for Log_1 to 4 for Log_5. The isLog
        // test keeps Empty, which is 5, and the barrels from writing past the end.
        std::vector<bool> seen(5, false);
        for (int seed = 0; seed < 60; ++seed) {
            GenChar1 generator{MersenneTwister(seed)};
            for (int i = 1; i <= 8; ++i) {
                for (const auto& slot : generator.generateGroup(c.multiplier, c.character).getLogData())
                    if (slot.isLog())
                        seen[static_cast<std::size_t>(slot.getLogType())] = true;
            }
        }
        for (int k = 0; k < 5; ++k)
            EXPECT_EQ(seen[static_cast<std::size_t>(k)], k < c.kinds)
                << "Log_" << k + 1 << " at multiplier " << c.multiplier << " for " << toString(c.character);
    }
}

TEST(GenChar1Test, BarrelsByMode) {
    // Normal mode only gets barrels from the random pattern, rarely; TNT_1 never comes from the generator.
    int normalBarrels = 0;
    int normalLogs = 0;
    int godBarrels = 0;
    for (int seed = 0; seed < 100; ++seed) {
        GenChar1 normal{MersenneTwister(seed)};
        GenChar1 god{MersenneTwister(seed)};
        for (int i = 1; i <= 12; ++i) {
            for (const auto& slot : normal.generateGroup(1, Character::Character1).getLogData()) {
                EXPECT_NE(slot.getLogType(), LogType::TNT_1);
                normalBarrels += slot.isTNT() ? 1 : 0;
                normalLogs += slot.isLog() ? 1 : 0;
            }
            for (const auto& slot : god.generateGroup(3, Character::Character1).getLogData()) {
                EXPECT_NE(slot.getLogType(), LogType::TNT_1);
                godBarrels += slot.isTNT() ? 1 : 0;
            }
        }
    }
    EXPECT_GT(normalBarrels, 0);
    // A loose upper bound with integer division. If the groups hold 1 to 12 logs, a seed gives 78
    // and the hundred seeds 7800, so fewer than 780 barrels pass.
    EXPECT_LT(normalBarrels, normalLogs / 10);
    EXPECT_GT(godBarrels, 0);
}

// Both generators share a seed, so equal groups mean the odd multiplier led to the same draws and
// the same speed, score and weights as 1. For 4 this needs the multiplier to be normalised before
// the level is taken, since getLevel(4) alone gives 50, not the 0 of normal mode.
TEST(GenChar1Test, MultipliersOutsideTheModesAreTreatedAsNormal) {
    for (const int multiplier : {0, -1, 4, 100, -2147483647}) {
        GenChar1 odd{MersenneTwister(31)};
        GenChar1 normal{MersenneTwister(31)};
        for (int i = 1; i <= 10; ++i) {
            const LogGroup a = odd.generateGroup(multiplier, Character::Character2);
            const LogGroup b = normal.generateGroup(1, Character::Character2);
            ASSERT_TRUE(sameGroup(a, b)) << "multiplier " << multiplier << " group " << i;
            EXPECT_EQ(odd.getPauseLen(), 3);
        }
    }
}

TEST(GenChar1Test, FixedPatterns) {
    const auto E = LogType::Empty;
    const auto T = LogType::Log_3;
    // The method pointer lets patterns with the same signature share one loop. num is the number
    // of repetitions asked for, max the most allowed.
    struct Case {
        const char* name;
        void (GenChar1::*pattern)(LogGroup&, LogType, LogDirection, int, int, int);
        int num;
        int max;
        std::vector<SlotView> expected;
    };
    // The smaller of num and max decides: "10 twice" asks for 8 with a maximum of 2 and gets two
    // pairs. In the _dir patterns the beat that separates two sides already lies on the new side.
    // In 10101_dir_10101 the beats inside each half carry the log's weight of 9 and stay on the
    // starting side, even in the second half, while the beat between the halves has weight 0.
    const Case cases[] = {
        {"10", &GenChar1::genPattern_10, 1, 6, {{T, L, 9, false}, {E, L, 0, false}}},
        {"10 twice",
         &GenChar1::genPattern_10,
         8,
         2,
         {{T, L, 9, false}, {E, L, 0, false}, {T, L, 9, false}, {E, L, 0, false}}},
        {"10100",
         &GenChar1::genPattern_10100,
         1,
         6,
         {{T, L, 9, false}, {E, L, 0, false}, {T, L, 9, false}, {E, L, 0, false}, {E, L, 0, false}}},
        {"10_dir",
         &GenChar1::genPattern_10_dir,
         3,
         6,
         {{T, L, 9, false}, {E, L, 0, false}, {T, R, 9, false}, {E, R, 0, false}, {T, L, 9, false}, {E, L, 0, false}}},
        {"1010_dir",
         &GenChar1::genPattern_1010_dir,
         2,
         6,
         {{T, L, 9, false},
          {E, L, 0, false},
          {T, L, 9, false},
          {E, L, 0, false},
          {T, R, 9, false},
          {E, R, 0, false},
          {T, R, 9, false},
          {E, R, 0, false}}},
        {"111_dir_1",
         &GenChar1::genPattern_111_dir_1,
         1,
         3,
         {{T, L, 9, false}, {T, L, 9, false}, {T, L, 9, false}, {E, R, 0, false}, {T, R, 9, false}}},
        {"111_dir_111",
         &GenChar1::genPattern_111_dir_111,
         1,
         3,
         {{T, L, 9, false},
          {T, L, 9, false},
          {T, L, 9, false},
          {E, R, 0, false},
          {T, R, 9, false},
          {T, R, 9, false},
          {T, R, 9, false}}},
        {"10101_dir_10101",
         &GenChar1::genPattern_10101_dir_10101,
         1,
         3,
         {{T, L, 9, false},
          {E, L, 9, false},
          {T, L, 9, false},
          {E, L, 9, false},
          {T, L, 9, false},
          {E, R, 0, false},
          {T, R, 9, false},
          {E, L, 9, false},
          {T, R, 9, false},
          {E, L, 9, false},
          {T, R, 9, false}}},
    };
    for (const auto& c : cases) {
        // A new generator for each row keeps its source at the seed's first output, which is what
        // the check for draws after the pattern relies on.
        GenChar1 generator{MersenneTwister(1)};
        // Room for 100 logs is more than a row needs, so no slot is refused and the patterns run
        // to their full length.
        LogGroup group(Character::Character1, 1.0f, 1, 100);
        (generator.*c.pattern)(group, T, L, c.num, c.max, 9);
        EXPECT_EQ(viewOf(group), c.expected) << c.name;
        // None of these patterns draws.
        EXPECT_EQ(generator.getRand().NextUInt32(), MersenneTwister(1).NextUInt32()) << c.name;
    }
}

// Once the group is full the slots are refused, yet the pattern must go on drawing for the
// remaining repetitions. Stopping early would leave the source at another position and change the
// groups that follow.
TEST(GenChar1Test, DoublePatternRepeatsAllItsDrawsEvenWhenTheGroupIsFull) {
    for (int seed = 0; seed < 30; ++seed) {
        MersenneTwister twin(seed);
        std::vector<SlotView> expected;
        const int capacity = 3;
        int logs = 0;
        // Imitates the group's limit: when three logs are in, a barrel or an empty beat is refused
        // too. The last flag stays false even on the log that fills the group, so the pattern on
        // its own doesn't set it.
        const auto add = [&](LogType type, int weight) {
            if (logs >= capacity)
                return;
            expected.push_back({type, L, weight, false});
            logs += type == LogType::Log_2 ? 1 : 0;
        };
        for (int rep = 0; rep < 5; ++rep) {
            add(LogType::Log_2, 100);
            // The second slot of a pair takes one draw, or two when the first is below 5. A first
            // draw of 5 to 99 gives another log; otherwise 51 to 99 gives a barrel and 1 to 50 an
            // empty beat. When no draw is low, the second repetition adds the third log and the
            // remaining three repetitions add nothing but still draw.
            if (twin.Next(1, 100) >= 5)
                add(LogType::Log_2, 100);
            else if (twin.Next(1, 100) >= 51)
                add(LogType::TNT_2, 100);
            else
                add(LogType::Empty, 0);
        }
        GenChar1 generator{MersenneTwister(seed)};
        LogGroup group(Character::Character1, 1.0f, 1, capacity);
        generator.genPattern_11(group, LogType::Log_2, L, 5, 8, 100);
        EXPECT_EQ(viewOf(group), expected) << "seed " << seed;
        // Equal slots alone wouldn't reveal draws skipped after the group was full; comparing the
        // next raw output does.
        EXPECT_EQ(generator.getRand().NextUInt32(), twin.NextUInt32()) << "seed " << seed;
    }
}

TEST(GenChar1Test, RandomPatternDrawsItsTypeOnceThenSideBarrelAndBeatPerRepetition) {
    for (int seed = 0; seed < 30; ++seed) {
        MersenneTwister oracle(seed);
        // Next(1, 6) gives 1 to 5, and taking one off gives Log_1 to Log_5. It comes before the
        // loop because the type is drawn once and shared by the four repetitions.
        const LogType drawnType = static_cast<LogType>(oracle.Next(1, 6) - 1);
        LogGroup expectedGroup(Character::Character2, 1.0f, 1, 100);
        for (int rep = 0; rep < 4; ++rep) {
            const LogDirection side = oracle.Next(1, 3) == 1 ? L : R;
            // Next(0, 100) gives 0 to 99, so 5 of 100 values turn the log into a barrel. The side
            // has its own statement above, which fixes it as the earlier draw.
            expectedGroup.addLogData(oracle, oracle.Next(0, 100) < 5 ? LogType::TNT_2 : drawnType, side, 100);
            // 69 of the 100 values, 31 to 99, add a beat after the slot. The draw is made either
            // way.
            if (oracle.Next(0, 100) > 30)
                expectedGroup.addLogData(oracle, LogType::Empty, side, 0);
        }
        GenChar1 generator{MersenneTwister(seed)};
        generator.generateGroup(3, Character::Character2); // fixes the character used for log types
        // The warm-up call has moved the source, so it is set back through the reference that
        // getRand returns. The character stays fixed, and the pattern then starts from the same
        // state as the oracle.
        generator.getRand() = MersenneTwister(seed);
        LogGroup group(Character::Character2, 1.0f, 1, 100);
        generator.genPattern_Rand(group, 4, 12, 100, 3);
        EXPECT_EQ(viewOf(group), viewOf(expectedGroup)) << "seed " << seed;
    }
}

TEST(GenChar1Test, LevelsAndSides) {
    struct Case {
        int multiplier;
        int level;
    };
    // Multipliers up to 1 give 0, and 3 gives 100. The row for 4 shows that a value above the
    // modes gets 50, the same as 2, and not the top level.
    const Case cases[] = {{-1, 0}, {0, 0}, {1, 0}, {2, 50}, {3, 100}, {4, 50}};
    for (const auto& c : cases)
        EXPECT_EQ(GenChar1::getLevel(c.multiplier), c.level) << c.multiplier;
    EXPECT_EQ(GenChar1::getOtherDir(L), R);
    EXPECT_EQ(GenChar1::getOtherDir(R), L);
}

TEST(GenChar1Test, DrawsOutsideTheirBoundsFailWithClearMessages) {
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(GenChar1::logTypeForDraw(k), static_cast<LogType>(k - 1));
    EXPECT_EQ(GenChar1::directionForDraw(1), L);
    EXPECT_EQ(GenChar1::directionForDraw(2), R);
    // 0 and 6 are the neighbours of the valid range 1 to 5. A draw from Next(1, 6) can't be 6, so
    // such a value would mean a wrong call.
    for (const int bad : {0, 6, -1})
        EXPECT_EQ(messageOf([bad] { GenChar1::logTypeForDraw(bad); }), GenChar1::kBadLogTypeMessage) << bad;
    for (const int bad : {0, 3})
        EXPECT_EQ(messageOf([bad] { GenChar1::directionForDraw(bad); }), GenChar1::kBadDirectionMessage) << bad;
}

TEST(GenChar1Test, OtherCharactersGeneratorsAreNotImplemented) {
    std::vector<std::unique_ptr<BaseLogGenerator>> generators;
    generators.push_back(std::make_unique<GenChar2>());
    generators.push_back(std::make_unique<GenChar3>());
    generators.push_back(std::make_unique<GenChar4>());
    generators.push_back(std::make_unique<GenChar5>());
    generators.push_back(std::make_unique<GenChar6>());
    for (auto& generator : generators) {
        // resetGen has to work on these generators; it is the request for a group that throws.
        generator->resetGen();
        EXPECT_THROW(generator->generateGroup(1, Character::Character2), std::logic_error);
        // The second call shows that the refusal repeats with the same text and doesn't depend on
        // being the first request.
        EXPECT_EQ(messageOf([&] { generator->generateGroup(1, Character::Character2); }),
                  UnimplementedLogGenerator::kNotImplementedMessage);
    }
}

} // namespace
} // namespace grove

namespace grove {
namespace {

// FNV-1a over everything a seeded run produces, movements included: any change to a draw, its order or its
// precision changes the difficulty curve of recorded seeds. Update the constant only on purpose.
TEST(GenChar1Test, SeededRunFingerprintIsStable) {
    std::uint64_t hash = 1469598103934665603ull;
    const auto mix = [&hash](std::uint64_t value) {
        // Takes the value byte by byte from the lowest upwards with shifts, so the result doesn't
        // depend on how the machine orders bytes in memory. Eight rounds are made even for small
        // values.
        for (int i = 0; i < 8; ++i) {
            hash ^= (value >> (8 * i)) & 0xFFu;
            hash *= 1099511628211ull;
        }
    };
    // Hashes the bits of the float and not a rounded text, so a difference in the last bit changes
    // the result.
    const auto mixFloat = [&mix](float f) { mix(std::bit_cast<std::uint32_t>(f)); };
    GenChar1 generator{MersenneTwister(2026)};
    generator.resetGen();
    for (int i = 1; i <= 40; ++i) {
        const int multiplier = i <= 12 ? 1 : (i <= 26 ? 2 : 3);
        LogGroup group = generator.generateGroup(multiplier, Character::Character4);
        mixFloat(group.getTimeMultiplier());
        mixFloat(group.getCharacterTimeMultiplier());
        mix(static_cast<std::uint64_t>(group.getScoreMultiplier()));
        // Adding 1 keeps a direction whose value is 0 apart from a direction that isn't set, which
        // is mixed in as 0.
        mix(group.isUdivitelnaDirectionSet() ? 1u + static_cast<unsigned>(group.getUdivitelnaDirection()) : 0u);
        for (auto& slot : group.getLogData()) {
            // Packs two small values into one without overlap: TNT_2 on the right is 7 * 256 + 1 =
            // 1793.
            mix(static_cast<std::uint64_t>(slot.getLogType()) << 8 |
                static_cast<std::uint64_t>(slot.getLogDirection()));
            mix(static_cast<std::uint64_t>(slot.getWeightInGroup()) << 1 | (slot.isLast() ? 1u : 0u));
            if (slot.isLog()) {
                // Odd groups ask for centred hits and even groups for side hits, so both kinds
                // enter the hash. These draws come from the shared source, so they also shift the
                // groups generated after them.
                const LogMovement m = i % 2 ? slot.getCenterMovementLeft() : slot.getSideMovementRight();
                for (const float f : {m.moveAngle, m.moveForce, m.rotation.x, m.rotation.y, m.rotation.z,
                                      m.rotationForce.x, m.rotationForce.y, m.rotationForce.z})
                    mixFloat(f);
            }
        }
    }
    EXPECT_EQ(hash, 7845253202677731838ull);
}

} // namespace
} // namespace grove
