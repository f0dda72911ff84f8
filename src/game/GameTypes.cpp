/*
 * Turns enumeration values into text. Each toString overload passes its own name table to one
 * shared template, which uses the numeric value as an index and falls back to the number itself.
 */
#include "game/GameTypes.h"

#include <array>
#include <string_view>

namespace grove {
namespace {

template <typename E, std::size_t Count> std::string nameOf(E value, const std::array<std::string_view, Count>& names) {
    const int index = static_cast<int>(value);
    // The negative test must come first, because a negative int cast to std::size_t becomes a huge
    // number. With seven names, 6 is the last value found and 7 comes back as "7".
    if (index >= 0 && static_cast<std::size_t>(index) < Count)
        return std::string(names[static_cast<std::size_t>(index)]);
    return std::to_string(index);
}

// Names are looked up by position, so each table must follow the numeric order of its enumeration
// without gaps.
constexpr std::array<std::string_view, 7> kCharacterNames = {"None",       "Character1", "Character2", "Character3",
                                                             "Character4", "Character5", "Character6"};
constexpr std::array<std::string_view, 5> kAwesomenessNames = {"Good", "Fantastc", "Amazing", "Epic", "Godlike"};
constexpr std::array<std::string_view, 3> kGameModeNames = {"Normal", "Rage", "God"};
constexpr std::array<std::string_view, 8> kLogTypeNames = {"Log_1", "Log_2", "Log_3", "Log_4",
                                                           "Log_5", "Empty", "TNT_1", "TNT_2"};
constexpr std::array<std::string_view, 2> kLogDirectionNames = {"Left", "Right"};

} // namespace

std::string toString(Character value) {
    return nameOf(value, kCharacterNames);
}
std::string toString(Awesomeness value) {
    return nameOf(value, kAwesomenessNames);
}
std::string toString(GameMode value) {
    return nameOf(value, kGameModeNames);
}
std::string toString(LogType value) {
    return nameOf(value, kLogTypeNames);
}
std::string toString(LogDirection value) {
    return nameOf(value, kLogDirectionNames);
}

} // namespace grove
