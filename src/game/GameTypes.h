// Enumerations shared by the game rules, the scene and the tools, with their stored numeric values.
#pragma once

#include <string>

namespace grove {

// Values are stored in the progress store and sent over the wire; never renumber them.
enum class Character : int {
    None = 0,
    Character1 = 1,
    Character2 = 2,
    Character3 = 3,
    Character4 = 4,
    Character5 = 5,
    Character6 = 6
};

enum class Awesomeness : int { Good = 0, Fantastc = 1, Amazing = 2, Epic = 3, Godlike = 4 };

// The game multiplier is the matching int 1, 2 or 3 (value + 1).
enum class GameMode : int { Normal = 0, Rage = 1, God = 2 };

enum class LogType : int { Log_1 = 0, Log_2 = 1, Log_3 = 2, Log_4 = 3, Log_5 = 4, Empty = 5, TNT_1 = 6, TNT_2 = 7 };

enum class LogDirection : int { Left = 0, Right = 1 };

// Enumeration names as written in saves, logs and tool output; a value without a name gives its decimal number.
std::string toString(Character value);
std::string toString(Awesomeness value);
std::string toString(GameMode value);
std::string toString(LogType value);
std::string toString(LogDirection value);

} // namespace grove
