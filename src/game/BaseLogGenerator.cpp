/*
 * Wraps a subclass's generate() in the shared steps: maxWeight is cleared first because
 * calculateWeights() takes it afterwards, and the empty pause beats come last.
 */
#include "game/BaseLogGenerator.h"

namespace grove {

LogGroup BaseLogGenerator::generateGroup(int multiplier, Character newCharacter) {
    character = newCharacter;
    ++genCount;
    maxWeight = 0;
    LogGroup group = generate(multiplier);
    group.calculateWeights(maxWeight);
    for (int i = 0; i < pauseLen; ++i)
        group.addLogData(rand, LogType::Empty, LogDirection::Left, 0);
    return group;
}

void BaseLogGenerator::resetGen() {
    genCount = 0;
    reset();
}

} // namespace grove
