/*
 * Models one slot of a group and produces the movement of its chopped halves. Side hits draw at
 * random, while centred hits first check the two showcase flags. The slot's weight selects the
 * range of force, and the character scales most bounds through getMax. Each random movement
 * advances the generator's shared source, so the order of draws within a method matters as well.
 */
#include "game/LogData.h"

#include "game/MersenneTwister.h"

#include <cmath>

namespace grove {

LogData::LogData(Character character, MersenneTwister& rand, LogType logType, LogDirection direction, int weight)
    : logType_(logType), logDirection_(direction), weightInGroup_(weight), rand_(&rand), character_(character) {}

void LogData::setWeightInGroup(int weight) {
    if (weightInGroup_ == 0)
        weightInGroup_ = weight;
}

// A range test, so Log_1 to Log_5 must stay consecutive, with Empty and the barrels outside them.
bool LogData::isLog() const {
    const int type = static_cast<int>(logType_);
    return type >= static_cast<int>(LogType::Log_1) && type <= static_cast<int>(LogType::Log_5);
}

bool LogData::isTNT() const {
    return logType_ == LogType::TNT_1 || logType_ == LogType::TNT_2;
}

// Character::None has the value 0 and would give 0.9, slightly below Character1.
float LogData::getMultiplierMovementByCharacter() const {
    return 1.0f + 0.1f * static_cast<float>(static_cast<int>(character_) - 1);
}

// A tie goes to the even number: getMax(15, 1.5f) is 22.5 and gives 22, where std::round would
// give 23.
int LogData::getMax(int max, float ratio) {
    // nearbyint rounds half to even in the default rounding mode, which the game never changes.
    return static_cast<int>(std::nearbyint(static_cast<float>(max) * ratio));
}

LogMovement LogData::getSideMovementLeft() {
    return getRandomMovementSide();
}
LogMovement LogData::getSideMovementRight() {
    return getRandomMovementSide();
}
LogMovement LogData::getCenterMovementLeft() {
    return centerMovement();
}
LogMovement LogData::getCenterMovementRight() {
    return centerMovement();
}

// The first flag wins if both are set. A showcase movement takes no draw, so it leaves the random
// sequence where it was.
LogMovement LogData::centerMovement() {
    if (isVideo_)
        return getVideoMovement(false);
    if (isVideo2_)
        return getVideoMovement2(false);
    return getRandomMovementCenter();
}

LogMovement LogData::getRandomMovementSide() {
    const float r = getMultiplierMovementByCharacter();
    const auto g = [r](int x) { return getMax(x, r); };
    MersenneTwister& rand = *rand_;
    // Weights between the steps fall into the lower tier, so 62 uses the middle force range. Upper
    // bounds are exclusive: Character1 at weight 0 gets an angle of 30 to 54 and a force of 10 to
    // 14.
    const int w = weightInGroup_;

    LogMovement m;
    m.moveAngle = static_cast<float>(rand.Next(g(30), g(55)));
    if (w >= 100)
        m.moveForce = static_cast<float>(rand.Next(g(19), g(23)));
    else if (w >= 50)
        m.moveForce = static_cast<float>(rand.Next(g(15), g(18)));
    else
        m.moveForce = static_cast<float>(rand.Next(g(10), g(15)));
    m.rotation = {0.0f, 0.0f, static_cast<float>(rand.Next(10, g(45)))};
    m.rotationForce = {0.0f, 0.0f, static_cast<float>(rand.Next(80, g(120)))};
    return m;
}

LogMovement LogData::getRandomMovementCenter() {
    const float r = getMultiplierMovementByCharacter();
    const auto g = [r](int x) { return getMax(x, r); };
    MersenneTwister& rand = *rand_;
    const int w = weightInGroup_;

    // One roll decides both whether the half tumbles around y and whether it gets a y spin force.
    const int roll = rand.Next(0, 101);
    // Heavier logs get a stronger force, but their angle may start lower: from 35 at weight 100
    // against 55 in the lightest tier, before scaling.
    LogMovement m;
    if (w >= 100)
        m.moveAngle = static_cast<float>(rand.Next(g(35), g(80)));
    else if (w >= 50)
        m.moveAngle = static_cast<float>(rand.Next(g(45), g(80)));
    else
        m.moveAngle = static_cast<float>(rand.Next(g(55), g(85)));
    if (w >= 100)
        m.moveForce = static_cast<float>(rand.Next(g(19), g(24)));
    else if (w >= 50)
        m.moveForce = static_cast<float>(rand.Next(g(15), g(17)));
    else
        m.moveForce = static_cast<float>(rand.Next(g(10), g(14)));
    // True for 40 of the 101 possible rolls. A tumbling half takes two more draws, one for the y
    // rotation and one for its force, so the number of draws per chop varies.
    const bool tumble = roll > 60;
    m.rotation.y = tumble ? static_cast<float>(rand.Next(1, g(180))) : 0.0f;
    m.rotation.z = static_cast<float>(rand.Next(30, g(70)));
    m.rotationForce.y = tumble ? static_cast<float>(rand.Next(150, g(200))) : 0.0f;
    m.rotationForce.z = static_cast<float>(rand.Next(80, g(150)));
    return m;
}

LogMovement LogData::getVideoMovement(bool /*isRight*/) {
    return {50.0f, 22.0f, {0.0f, 90.0f, 50.0f}, {0.0f, 170.0f, 120.0f}};
}

LogMovement LogData::getVideoMovement2(bool /*isRight*/) {
    return {60.0f, 28.0f, {0.0f, 90.0f, 50.0f}, {0.0f, 170.0f, 120.0f}};
}

} // namespace grove
