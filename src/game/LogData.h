// One slot of a log group: a log, a TNT barrel or an empty beat, its side, and the chop movement it draws.
#pragma once

#include "game/GameTypes.h"
#include "game/LogMovement.h"

namespace grove {

class MersenneTwister;

// The slot draws its movement from the generator's random source when its log is chopped, so those draws
// interleave with the generation of later groups. The source is not owned: it belongs to the generator, which
// lives for the whole process and so outlives every slot it fills.
class LogData {
public:
    LogData(Character character, MersenneTwister& rand, LogType logType, LogDirection direction, int weight = 0);

    LogType getLogType() const { return logType_; }
    LogDirection getLogDirection() const { return logDirection_; }
    Character getCharacter() const { return character_; }

    void setIsVideo() { isVideo_ = true; }
    void setIsVideo2() { isVideo2_ = true; }
    bool getIsVideo() const { return isVideo_; }
    bool getIsVideo2() const { return isVideo2_; }
    void setLast() { last_ = true; }
    bool isLast() const { return last_; }

    int getWeightInGroup() const { return weightInGroup_; }
    // A weight, once set (non-zero), is kept.
    void setWeightInGroup(int weight);

    bool isLog() const;
    bool isTNT() const;

    // 1.0, 1.1, ... 1.5 for Character1..Character6, in single precision.
    float getMultiplierMovementByCharacter() const;
    // max * ratio in single precision, rounded to nearest with ties to even.
    static int getMax(int max, float ratio);

    // Side hits always draw a fresh movement; the showcase flags apply to centred hits only.
    LogMovement getSideMovementLeft();
    LogMovement getSideMovementRight();
    LogMovement getCenterMovementLeft();
    LogMovement getCenterMovementRight();
    LogMovement getRandomMovementSide();
    LogMovement getRandomMovementCenter();

    // The fixed showcase movements; the side does not change them.
    static LogMovement getVideoMovement(bool isRight);
    static LogMovement getVideoMovement2(bool isRight);

private:
    LogMovement centerMovement();

    LogType logType_;
    LogDirection logDirection_;
    int weightInGroup_;
    MersenneTwister* rand_;
    bool last_ = false;
    bool isVideo_ = false;
    bool isVideo2_ = false;
    Character character_;
};

} // namespace grove
