// The common frame of the log group generators: counting a run's groups, weights and the pause after a group.
#pragma once

#include "game/GameTypes.h"
#include "game/LogGroup.h"
#include "game/MersenneTwister.h"

namespace grove {

// Every slot of a generated group points at this generator's random source, so a generator is neither copied
// nor moved and must outlive the groups it returns (the core keeps its generator for the life of the process).
class BaseLogGenerator {
public:
    virtual ~BaseLogGenerator() = default;
    BaseLogGenerator(const BaseLogGenerator&) = delete;
    BaseLogGenerator& operator=(const BaseLogGenerator&) = delete;

    // Counts the group, builds it, marks its last log and appends the pause beats (refused by a full group).
    LogGroup generateGroup(int multiplier, Character character);
    // Starts a new run: the count returns to 0 and the generator's own run state is cleared.
    void resetGen();

    Character getCharacter() const { return character; }
    int getGenCount() const { return genCount; }
    int getPauseLen() const { return pauseLen; }
    int getMaxWeight() const { return maxWeight; }
    void setPauseLen(int len) { pauseLen = len; }
    void setMaxWeight(int weight) { maxWeight = weight; }
    MersenneTwister& getRand() { return rand; }

protected:
    // A non-reproducible random source, as in the game.
    BaseLogGenerator() = default;
    // A given source, for reproducible runs in tools and tests.
    explicit BaseLogGenerator(const MersenneTwister& source) : rand(source) {}

    virtual void reset() = 0;
    virtual LogGroup generate(int multiplier) = 0;

    MersenneTwister rand;
    int genCount = 0;
    int maxWeight = 0;
    int pauseLen = 0;
    Character character = Character::None;
};

} // namespace grove
