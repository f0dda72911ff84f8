/*
 * Builds log groups slot by slot and checks the slot list, the counters and the weights that come
 * out. addLogData() takes a type and a side and may put Empty slots in front when the side
 * changes, so the tests compare whole slot lists and not just the slot they added.
 * calculateWeights() has to run after the last slot is in, because it finds the last log and fades
 * the weights back from it. The random source handed to a group has a fixed seed, so a failure
 * repeats.
 */
#include "game/LogGroup.h"
#include "game/MersenneTwister.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace grove {
namespace {

constexpr LogDirection L = LogDirection::Left;
constexpr LogDirection R = LogDirection::Right;

using Slot = std::pair<LogType, LogDirection>;

// Keeps the slot order but reduces a slot to its type and side, so groups compare as plain vectors
// and weights or flags play no part.
std::vector<Slot> slotsOf(const LogGroup& group) {
    std::vector<Slot> out;
    for (const auto& slot : group.getLogData())
        out.emplace_back(slot.getLogType(), slot.getLogDirection());
    return out;
}

std::string describe(const std::vector<Slot>& slots) {
    std::string text;
    for (const auto& [type, dir] : slots)
        text += toString(type) + (dir == L ? " L, " : " R, ");
    return text;
}

// In these cases a change of side needs one Empty slot between, or three when the side being left
// has a barrel (TNT_2) in its last two slots. Beats already there can count: after a barrel and an
// Empty on the left, a log on the right gets two more, and an Empty added on the right straight
// after a barrel is itself the third. Inserted beats carry the new side, not the old one.
TEST(LogGroupTest, SideChangesInsertEmptyBeats) {
    struct Case {
        const char* name;
        std::vector<Slot> added;
        std::vector<Slot> expected;
    };
    const auto E = LogType::Empty;
    const auto T = LogType::TNT_2;
    const auto L1 = LogType::Log_1;
    const auto L2 = LogType::Log_2;
    const Case cases[] = {
        {"log then log on the other side", {{L1, L}, {L2, R}}, {{L1, L}, {E, R}, {L2, R}}},
        {"barrel then log on the other side", {{T, L}, {L1, R}}, {{T, L}, {E, R}, {E, R}, {E, R}, {L1, R}}},
        {"empty on the other side, then back", {{L1, R}, {E, L}, {L1, R}}, {{L1, R}, {E, L}, {L1, R}}},
        {"same side", {{L1, L}, {L2, L}, {T, L}, {L1, L}}, {{L1, L}, {L2, L}, {T, L}, {L1, L}}},
        {"barrel, its beat, then the other side", {{T, L}, {E, L}, {L1, R}}, {{T, L}, {E, L}, {E, R}, {E, R}, {L1, R}}},
        {"barrel then an empty beat on the other side", {{T, L}, {E, R}}, {{T, L}, {E, R}, {E, R}, {E, R}}},
        {"barrel two slots back on the side being left",
         {{T, R}, {L1, R}, {L2, L}, {L1, R}},
         {{T, R}, {L1, R}, {E, L}, {E, L}, {E, L}, {L2, L}, {E, R}, {L1, R}}},
        {"first slot is never preceded by a beat", {{L1, R}}, {{L1, R}}},
    };
    for (const auto& c : cases) {
        MersenneTwister rand(1);
        // Capacity 10 is above the number of slots a case adds, so nothing is refused and the
        // beats are the sole difference between input and result.
        LogGroup group(Character::Character1, 1.0f, 1, 10);
        for (const auto& [type, dir] : c.added)
            group.addLogData(rand, type, dir);
        EXPECT_EQ(slotsOf(group), c.expected) << c.name << ": got " << describe(slotsOf(group));
    }
}

TEST(LogGroupTest, AFullGroupRefusesEverySlotButInsertedBeatsDoNotCount) {
    MersenneTwister rand(1);
    LogGroup group(Character::Character1, 1.0f, 1, 3);
    group.addLogData(rand, LogType::TNT_2, L);
    group.addLogData(rand, LogType::Log_1, R); // three beats inserted, one log counted
    group.addLogData(rand, LogType::Log_1, L);
    // Neither the barrel nor the inserted beats count, so the two logs give 2 of 3 and the group
    // stays open although it already holds more than three slots.
    EXPECT_EQ(group.getLogCount(), 2);
    EXPECT_FALSE(group.isLogGroupFull());
    group.addLogData(rand, LogType::Log_1, L);
    EXPECT_TRUE(group.isLogGroupFull());
    const auto before = slotsOf(group);
    // With the third log in, the group also refuses types that would not have raised the count.
    // The two slots on the right must not leave beats behind either, hence the comparison of the
    // whole list.
    group.addLogData(rand, LogType::Empty, L);
    group.addLogData(rand, LogType::TNT_2, R);
    group.addLogData(rand, LogType::Log_1, R);
    EXPECT_EQ(slotsOf(group), before);
    EXPECT_EQ(group.getLogCount(), 3);
}

// The group is full after its first log and both later slots change side, yet the list has exactly
// three slots: the showcase calls skip the capacity check and insert no beats. They leave the log
// count at 1.
TEST(LogGroupTest, ShowcaseSlotsBypassCapacityAndBeats) {
    MersenneTwister rand(1);
    LogGroup group(Character::Character2, 1.0f, 1, 1);
    group.addLogData(rand, LogType::Log_1, L);
    group.addLogDataVideo(rand, LogType::Log_1, R);
    group.addLogDataVideo2(rand, LogType::Log_2, L);
    ASSERT_EQ(group.getLogData().size(), 3u);
    EXPECT_EQ(group.getLogCount(), 1);
    EXPECT_TRUE(group.getLogData()[1].getIsVideo());
    EXPECT_TRUE(group.getLogData()[2].getIsVideo2());
    EXPECT_EQ(group.getLogData()[1].getWeightInGroup(), 100);
    EXPECT_EQ(group.getLogData()[2].getCharacter(), Character::Character2);
}

TEST(LogGroupTest, WarningSideIsTheFirstNonEmptySlotWhenTheWarningShows) {
    MersenneTwister rand(1);
    LogGroup shown(Character::Character1, 2.5f, true, true, 1, 5);
    EXPECT_FALSE(shown.isUdivitelnaDirectionSet());
    // An Empty slot does not settle the warning side. The barrel on the right does, and the log on
    // the left after it no longer changes the answer.
    shown.addLogData(rand, LogType::Empty, L);
    EXPECT_FALSE(shown.isUdivitelnaDirectionSet());
    shown.addLogData(rand, LogType::TNT_2, R);
    shown.addLogData(rand, LogType::Log_1, L);
    EXPECT_TRUE(shown.isUdivitelnaDirectionSet());
    EXPECT_EQ(shown.getUdivitelnaDirection(), R);

    LogGroup hidden(Character::Character1, 1.5f, false, true, 1, 5);
    hidden.addLogData(rand, LogType::Log_1, R);
    EXPECT_FALSE(hidden.isUdivitelnaDirectionSet());
}

TEST(LogGroupTest, ConstructionDerivesThePlayerSpeedAndKeepsFlagsOff) {
    struct Case {
        float time;
        float character;
    };
    // The player's multiplier takes half of what the time multiplier has above 1 and does not drop
    // below 1: 1.825 gives 1 + 0.825 / 2 = 1.4125, while 0.5 stays at 1.
    const Case cases[] = {{0.5f, 1.0f}, {1.0f, 1.0f}, {1.825f, 1.4125f}, {3.0f, 2.0f}, {14.0f, 7.5f}};
    for (const auto& c : cases) {
        const LogGroup group(Character::Character1, c.time, 2, 4);
        EXPECT_FLOAT_EQ(group.getCharacterTimeMultiplier(), c.character) << c.time;
        EXPECT_EQ(group.getTimeMultiplier(), c.time);
        EXPECT_FALSE(group.mustShowUdivitelna());
        EXPECT_FALSE(group.getCanBeAwesome());
        EXPECT_FALSE(group.hasForceEpic());
        EXPECT_EQ(group.getScoreMultiplier(), 2);
        EXPECT_EQ(group.getGroupCount(), 4);
    }
    LogGroup epic(Character::Character1, 1.0f, 1, 1);
    epic.setForceEpic();
    EXPECT_TRUE(epic.hasForceEpic());
}

TEST(LogGroupTest, CalculateWeightsCountsLogsAndMarksOnlyTheLastOne) {
    MersenneTwister rand(1);
    LogGroup empties(Character::Character1, 1.0f, 1, 3);
    empties.addLogData(rand, LogType::Empty, L);
    empties.addLogData(rand, LogType::Empty, R);
    empties.calculateWeights(0);
    EXPECT_EQ(empties.getTotalLogsInGroup(), 0);
    for (const auto& slot : empties.getLogData())
        EXPECT_FALSE(slot.isLast());

    LogGroup group(Character::Character1, 1.0f, 1, 3);
    group.addLogData(rand, LogType::Log_1, L, 7);
    group.addLogData(rand, LogType::Log_2, L);
    group.addLogData(rand, LogType::TNT_2, L);
    group.addLogData(rand, LogType::Empty, L);
    group.calculateWeights(0);
    // The barrel and the Empty are not in the total, and the last mark goes to the last log, not
    // to the last slot. With a maximum of 0 no fading takes place: the preset 7 stays and the
    // other log keeps 0.
    EXPECT_EQ(group.getTotalLogsInGroup(), 2);
    const auto& data = group.getLogData();
    EXPECT_FALSE(data[0].isLast());
    EXPECT_TRUE(data[1].isLast());
    EXPECT_FALSE(data[2].isLast());
    EXPECT_EQ(data[0].getWeightInGroup(), 7);
    EXPECT_EQ(data[1].getWeightInGroup(), 0);
}

// The last log starts at 100 * logs / maxWeight, capped at 100, and each step towards the front
// divides by 1.6. The division carries on from the unrounded value: with 4 logs and a maximum of 8
// it runs 50, 31.25, 19.53, 12.2 and is stored as 50, 31, 20, 12. Values that have faded to 1 or
// less are not written, which is why the first two of twelve logs stay 0.
TEST(LogGroupTest, PositiveMaxWeightFadesWeightsFromTheEnd) {
    struct Case {
        int logs;
        int maxWeight;
        std::vector<int> preset; // per log, 0 = unset
        std::vector<int> expected;
    };
    const Case cases[] = {
        {4, 4, {0, 0, 0, 0}, {24, 39, 62, 100}}, // 62.5 rounds to even
        {4, 8, {0, 0, 0, 0}, {12, 20, 31, 50}},
        {4, 2, {0, 0, 0, 0}, {24, 39, 62, 100}}, // more logs than the max: full strength
        {12, 12, {}, {0, 0, 1, 2, 4, 6, 10, 15, 24, 39, 62, 100}},
        {3, 4, {0, 9, 0}, {29, 9, 75}}, // a preset weight is kept but still fades the next
        {1, 100, {0}, {0}},             // a = 1: nothing set
    };
    for (const auto& c : cases) {
        MersenneTwister rand(1);
        LogGroup group(Character::Character1, 1.0f, 1, c.logs);
        for (int i = 0; i < c.logs; ++i) {
            group.addLogData(rand, LogType::Log_1, L, c.preset.empty() ? 0 : c.preset[static_cast<std::size_t>(i)]);
            // An Empty after each log shows that such slots keep weight 0 and do not use up a
            // fading step.
            group.addLogData(rand, LogType::Empty, L);
        }
        group.calculateWeights(c.maxWeight);
        std::vector<int> weights;
        for (const auto& slot : group.getLogData()) {
            if (slot.isLog())
                weights.push_back(slot.getWeightInGroup());
            else
                EXPECT_EQ(slot.getWeightInGroup(), 0);
        }
        EXPECT_EQ(weights, c.expected) << c.logs << " logs, max " << c.maxWeight;
    }
}

} // namespace
} // namespace grove
