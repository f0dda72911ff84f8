/*
 * Checks the movement a slot gives to a log when it is hit, along with the slot's kind and weight.
 * A slot holds on to the random source it was built with and draws from it when a movement is
 * asked for, so asking twice gives two different movements. Limits grow with the character, and
 * the weight selects a force band. Ranges are tested by drawing many times, and the order of draws
 * by replaying them on a second source with the same seed.
 */
#include "game/LogData.h"
#include "game/MersenneTwister.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

namespace grove {
namespace {

Character characterNumber(int n) {
    return static_cast<Character>(n);
}

// g(x) for every constant the movements use, by character, as the tuning sheet lists them.
TEST(LogDataTest, ScaledMaximaRoundInSinglePrecisionHalfToEven) {
    struct Row {
        int x;
        std::array<int, 6> byCharacter;
    };
    // The columns follow ratios of 1.0 to 1.5 in steps of 0.1. Halves show the rounding: for
    // character 2, 15 * 1.1 is 16.5 in single precision and becomes 16, while 45 * 1.1 is 49.5 and
    // becomes 50. In double precision a float ratio of 1.1 would land just above 16.5 and give 17.
    const Row rows[] = {
        {10, {10, 11, 12, 13, 14, 15}},        {14, {14, 15, 17, 18, 20, 21}},
        {15, {15, 16, 18, 20, 21, 22}},        {17, {17, 19, 20, 22, 24, 26}},
        {18, {18, 20, 22, 23, 25, 27}},        {19, {19, 21, 23, 25, 27, 28}},
        {23, {23, 25, 28, 30, 32, 34}},        {24, {24, 26, 29, 31, 34, 36}},
        {30, {30, 33, 36, 39, 42, 45}},        {35, {35, 38, 42, 46, 49, 52}},
        {45, {45, 50, 54, 58, 63, 68}},        {55, {55, 60, 66, 72, 77, 82}},
        {70, {70, 77, 84, 91, 98, 105}},       {80, {80, 88, 96, 104, 112, 120}},
        {85, {85, 94, 102, 110, 119, 128}},    {120, {120, 132, 144, 156, 168, 180}},
        {150, {150, 165, 180, 195, 210, 225}}, {180, {180, 198, 216, 234, 252, 270}},
        {200, {200, 220, 240, 260, 280, 300}},
    };
    MersenneTwister rand(1);
    for (int n = 1; n <= 6; ++n) {
        const LogData slot(characterNumber(n), rand, LogType::Log_1, LogDirection::Left);
        // The ratio comes from a real slot, so the table covers the ratio of each character as
        // well as the rounding.
        const float ratio = slot.getMultiplierMovementByCharacter();
        for (const auto& row : rows)
            EXPECT_EQ(LogData::getMax(row.x, ratio), row.byCharacter[n - 1]) << "x " << row.x << " character " << n;
    }
}

// An empty slot is neither a log nor a barrel, so code can't take "not a log" to mean a barrel.
TEST(LogDataTest, KindsOfSlot) {
    struct Case {
        LogType type;
        bool log;
        bool tnt;
    };
    const Case cases[] = {
        {LogType::Log_1, true, false},  {LogType::Log_3, true, false}, {LogType::Log_5, true, false},
        {LogType::Empty, false, false}, {LogType::TNT_1, false, true}, {LogType::TNT_2, false, true},
    };
    MersenneTwister rand(1);
    for (const auto& c : cases) {
        const LogData slot(Character::Character1, rand, c.type, LogDirection::Right);
        EXPECT_EQ(slot.isLog(), c.log) << toString(c.type);
        EXPECT_EQ(slot.isTNT(), c.tnt) << toString(c.type);
    }
}

TEST(LogDataTest, AWeightOnceSetIsKept) {
    MersenneTwister rand(1);
    LogData set(Character::Character1, rand, LogType::Log_1, LogDirection::Left, 100);
    // A weight given to the constructor counts as set, so this call has no effect and raises no
    // error.
    set.setWeightInGroup(50);
    EXPECT_EQ(set.getWeightInGroup(), 100);
    // Built without a weight, the slot is still open: the first call sets 50 and the second, with
    // 20, is ignored.
    LogData unset(Character::Character1, rand, LogType::Log_1, LogDirection::Left);
    unset.setWeightInGroup(50);
    unset.setWeightInGroup(20);
    EXPECT_EQ(unset.getWeightInGroup(), 50);
}

struct Range {
    int lo;
    int hi; // inclusive
};

// Comparing floats with exact limits works here because the movements are whole numbers drawn as
// int and then converted.
void expectWithin(float value, Range r, const char* what) {
    EXPECT_GE(value, static_cast<float>(r.lo)) << what;
    EXPECT_LE(value, static_cast<float>(r.hi)) << what;
}

// The observed range of every field over many draws equals the intended one: both ends are reached.
TEST(LogDataTest, MovementRangesFollowCharacterAndWeight) {
    struct Case {
        int character;
        int weight;
        bool center;
        Range angle, force, rotY, rotZ, forceY, forceZ; // rotY/forceY exclude the "no tumble" zero
    };
    // Upper ends are one below the excluded bound of the draw. In the second row the side angle's
    // bounds 30 and 55 scale by 1.5 to 45 and 82, since 82.5 rounds to the even 82, which gives 45
    // to 81. Weights 0, 49, 50 and 100 try both sides of the step at 50.
    const Case cases[] = {
        {1, 0, false, {30, 54}, {10, 14}, {0, 0}, {10, 44}, {0, 0}, {80, 119}},
        {6, 100, false, {45, 81}, {28, 33}, {0, 0}, {10, 67}, {0, 0}, {80, 179}},
        {2, 50, false, {33, 59}, {16, 19}, {0, 0}, {10, 49}, {0, 0}, {80, 131}},
        {1, 49, true, {55, 84}, {10, 13}, {1, 179}, {30, 69}, {150, 199}, {80, 149}},
        {3, 50, true, {54, 95}, {18, 19}, {1, 215}, {30, 83}, {150, 239}, {80, 179}},
        {6, 100, true, {52, 119}, {28, 35}, {1, 269}, {30, 104}, {150, 299}, {80, 224}},
    };
    for (const auto& c : cases) {
        MersenneTwister rand(c.character * 1000 + c.weight);
        LogData slot(characterNumber(c.character), rand, LogType::Log_2, LogDirection::Left, c.weight);
        // A set is sorted, so its first and last elements are the smallest and largest values
        // seen.
        std::set<float> angles, forces;
        int tumbles = 0;
        // The widest angle range, 52 to 119, has 68 values, so 5000 draws leave practically no
        // chance of missing an end. The seed is fixed, so the outcome repeats from run to run.
        for (int i = 0; i < 5000; ++i) {
            const LogMovement m = c.center ? slot.getCenterMovementRight() : slot.getSideMovementLeft();
            angles.insert(m.moveAngle);
            forces.insert(m.moveForce);
            expectWithin(m.moveAngle, c.angle, "angle");
            expectWithin(m.moveForce, c.force, "force");
            expectWithin(m.rotation.z, c.rotZ, "rotation z");
            expectWithin(m.rotationForce.z, c.forceZ, "rotation force z");
            EXPECT_EQ(m.rotation.x, 0.0f);
            EXPECT_EQ(m.rotationForce.x, 0.0f);
            // One roll decides both y values.
            EXPECT_EQ(m.rotation.y == 0.0f, m.rotationForce.y == 0.0f);
            // Zero means that no tumble was rolled and lies outside the ranges in the table, so
            // the limits apply to the other values.
            if (m.rotation.y != 0.0f) {
                ++tumbles;
                expectWithin(m.rotation.y, c.rotY, "rotation y");
                expectWithin(m.rotationForce.y, c.forceY, "rotation force y");
            }
        }
        // Angle and force must reach both ends of their ranges; the rotation values are only held
        // within theirs.
        EXPECT_EQ(*angles.begin(), static_cast<float>(c.angle.lo));
        EXPECT_EQ(*angles.rbegin(), static_cast<float>(c.angle.hi));
        EXPECT_EQ(*forces.begin(), static_cast<float>(c.force.lo));
        EXPECT_EQ(*forces.rbegin(), static_cast<float>(c.force.hi));
        if (c.center) {
            // roll = Next(0, 101) > 60 tumbles: 40 of 101 values.
            EXPECT_NEAR(tumbles / 5000.0, 40.0 / 101.0, 0.03);
        } else {
            EXPECT_EQ(tumbles, 0);
        }
    }
}

// Movements are drawn in a fixed order from the shared source, so a seeded run replays exactly.
TEST(LogDataTest, CenterMovementDrawOrder) {
    MersenneTwister rand(77);
    MersenneTwister twin(77);
    LogData slot(Character::Character1, rand, LogType::Log_1, LogDirection::Right, 100);
    for (int i = 0; i < 300; ++i) {
        const LogMovement m = slot.getCenterMovementLeft();
        // The roll comes before the angle although it is used later. The two y draws are made only
        // when it exceeds 60, so a movement costs five draws or seven, and 300 rounds go through
        // both.
        const int roll = twin.Next(0, 101);
        LogMovement expected;
        expected.moveAngle = static_cast<float>(twin.Next(35, 80));
        expected.moveForce = static_cast<float>(twin.Next(19, 24));
        expected.rotation.y = roll > 60 ? static_cast<float>(twin.Next(1, 180)) : 0.0f;
        expected.rotation.z = static_cast<float>(twin.Next(30, 70));
        expected.rotationForce.y = roll > 60 ? static_cast<float>(twin.Next(150, 200)) : 0.0f;
        expected.rotationForce.z = static_cast<float>(twin.Next(80, 150));
        // Stops at the first mismatch, because once the two sources are out of step the later
        // comparisons mean nothing.
        ASSERT_EQ(m, expected) << "draw " << i;
    }
}

TEST(LogDataTest, SideMovementDrawOrder) {
    MersenneTwister rand(78);
    MersenneTwister twin(78);
    LogData slot(Character::Character1, rand, LogType::Log_1, LogDirection::Right, 0);
    for (int i = 0; i < 300; ++i) {
        // A side hit makes no roll and has no tumble: four draws, with both y values left at their
        // default.
        const LogMovement m = slot.getSideMovementRight();
        LogMovement expected;
        expected.moveAngle = static_cast<float>(twin.Next(30, 55));
        expected.moveForce = static_cast<float>(twin.Next(10, 15));
        expected.rotation.z = static_cast<float>(twin.Next(10, 45));
        expected.rotationForce.z = static_cast<float>(twin.Next(80, 120));
        ASSERT_EQ(m, expected) << "draw " << i;
    }
}

TEST(LogDataTest, ShowcaseSlotsUseFixedMovementsForCentredHitsOnly) {
    // Same rotation in both, with a different angle and force, so a slot that used the wrong one
    // of the two would be noticed.
    const LogMovement video{50.0f, 22.0f, {0.0f, 90.0f, 50.0f}, {0.0f, 170.0f, 120.0f}};
    const LogMovement video2{60.0f, 28.0f, {0.0f, 90.0f, 50.0f}, {0.0f, 170.0f, 120.0f}};
    EXPECT_EQ(LogData::getVideoMovement(true), video);
    EXPECT_EQ(LogData::getVideoMovement2(false), video2);

    // The twin is left untouched while the showcase slots are asked for movements, so it marks
    // where the source stands if nothing draws.
    MersenneTwister rand(5);
    MersenneTwister twin(5);
    LogData first(Character::Character4, rand, LogType::Log_1, LogDirection::Left, 100);
    first.setIsVideo();
    LogData second(Character::Character4, rand, LogType::Log_1, LogDirection::Left, 100);
    second.setIsVideo2();
    EXPECT_EQ(first.getCenterMovementLeft(), video);
    EXPECT_EQ(first.getCenterMovementRight(), video);
    EXPECT_EQ(second.getCenterMovementRight(), video2);
    // None of that drew; a side hit still draws.
    EXPECT_EQ(rand.NextUInt32(), twin.NextUInt32());
    // The movement is discarded; its draws put rand ahead of the twin, so the next outputs no
    // longer match.
    first.getSideMovementLeft();
    EXPECT_NE(rand.NextUInt32(), twin.NextUInt32());
}

} // namespace
} // namespace grove
