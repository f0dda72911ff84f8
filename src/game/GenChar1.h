// The log group generator of the game: group size and speed grow with the run, patterns follow the multiplier.
#pragma once

#include "game/BaseLogGenerator.h"

namespace grove {

class GenChar1 : public BaseLogGenerator {
public:
    static constexpr const char* kBadLogTypeMessage = "Could not return random log type";
    static constexpr const char* kBadDirectionMessage = "Could not return direction";

    GenChar1() = default;
    explicit GenChar1(const MersenneTwister& source) : BaseLogGenerator(source) {}

    // Group number `groups` of the run (1 for the first) at game multiplier 1, 2 or 3; any other multiplier
    // is treated as 1. The group always ends with a log, so the pause beats after it are refused.
    LogGroup genRandom1(int groups, int multiplier);

    static int getLevel(int multiplier);
    LogType getRandLogType(int multiplier);
    LogDirection getRandDirection();
    static LogDirection getOtherDir(LogDirection dir);
    // The mapping of a draw to its result; a value out of the draw's bounds throws std::runtime_error.
    static LogType logTypeForDraw(int k);
    static LogDirection directionForDraw(int value);

    // Each runs min(num, max) repetitions, all of their draws included, even after the group is full.
    void genPattern_10(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_10100(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_10_dir(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_1010_dir(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_11(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_111_dir_1(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_111_dir_111(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_10101_dir_10101(LogGroup& g, LogType type, LogDirection dir, int num, int max, int level);
    void genPattern_Rand(LogGroup& g, int num, int max, int level, int multiplier);

    // True from the first group of a run until the next run starts.
    bool hasEmittedFirstGroup() const { return hasFirstGroup; }

protected:
    void reset() override;
    LogGroup generate(int multiplier) override;

private:
    int scoreMultiplierFor(int groups, int multiplier);

    bool hasFirstGroup = false;
};

} // namespace grove
