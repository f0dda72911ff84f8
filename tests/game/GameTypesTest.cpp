/*
 * Pins the numbers behind the game's enumerators at compile time, and at run time the text that
 * toString gives for them. Named values must print exactly as the enumerator is spelt, and a value
 * cast from a number that has no enumerator must print as that number.
 */
#include "game/GameTypes.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

// Stored values: a renumbering would corrupt saves and the wire format.
static_assert(static_cast<int>(Character::Character6) == 6);
static_assert(static_cast<int>(Awesomeness::Godlike) == 4);
static_assert(static_cast<int>(GameMode::God) == 2);
static_assert(static_cast<int>(LogType::Empty) == 5 && static_cast<int>(LogType::TNT_2) == 7);
static_assert(static_cast<int>(LogDirection::Right) == 1);

TEST(GameTypesTest, NamesMatchTheEnumerators) {
    struct Case {
        // Held as std::string so that EXPECT_EQ compares text; two const char pointers would be
        // compared by address.
        std::string actual;
        const char* expected;
    };
    const Case cases[] = {
        {toString(Character::None), "None"},
        {toString(Character::Character1), "Character1"},
        {toString(Character::Character6), "Character6"},
        {toString(Awesomeness::Good), "Good"},
        {toString(Awesomeness::Fantastc), "Fantastc"},
        {toString(Awesomeness::Godlike), "Godlike"},
        {toString(GameMode::Normal), "Normal"},
        {toString(GameMode::God), "God"},
        {toString(LogType::Log_1), "Log_1"},
        {toString(LogType::Log_5), "Log_5"},
        {toString(LogType::Empty), "Empty"},
        {toString(LogType::TNT_1), "TNT_1"},
        {toString(LogType::TNT_2), "TNT_2"},
        {toString(LogDirection::Left), "Left"},
        {toString(LogDirection::Right), "Right"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected);
}

TEST(GameTypesTest, AValueWithoutANameGivesItsNumber) {
    // 7 is one past Character6, whose value is 6, so this is the nearest unnamed value above the
    // range; -1 covers the sign.
    EXPECT_EQ(toString(static_cast<Character>(7)), "7");
    EXPECT_EQ(toString(static_cast<Character>(-1)), "-1");
    EXPECT_EQ(toString(static_cast<LogType>(8)), "8");
    EXPECT_EQ(toString(static_cast<LogDirection>(2)), "2");
}

} // namespace
} // namespace grove
