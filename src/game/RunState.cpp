/*
 * Carries one run from onGameStarted to closeRun. Each new log group fixes the character whose
 * rate later chops and ratings use, and their points go to both the run's score and the stored
 * total. The store is committed when closeRun ends the run, or earlier when the rage flag is first
 * set. Starting twice, or asking for a group or closing without a start, throws CoreError.
 */
#include "game/RunState.h"

#include "game/CoreError.h"
#include "game/GenChar1.h"

namespace grove {

RunState::RunState(ProgressStore& progress, std::optional<MersenneTwister> generatorSource)
    : progress_(progress), generatorSource_(std::move(generatorSource)) {}

void RunState::onGameStarted() {
    if (hasGameStarted_)
        throw CoreError(GAME_ALREADY_STARTED);
    becameRageModeInLastGame_ = false;
    hasGameStarted_ = true;
    currentScore_ = 0;
    resetGenerators();
}

LogGroup RunState::getNewLogGroup(int multiplier) {
    const Character ch = progress_.getCurrentCharacter();
    if (ch == Character::None)
        throw CoreError(CHARACTER_NONE_NOT_SUPPORTED);
    if (!hasGameStarted_)
        throw CoreError(GAME_HAS_NOT_STARTED);
    currentCharacter_ = ch;
    if (multiplier >= 2)
        setSawRage();
    return getGenerator(ch).generateGroup(multiplier, ch);
}

BaseLogGenerator& RunState::getGenerator(Character /*character*/) {
    // One generator, kept under Character1, serves every character, so a change of character
    // continues the same group count.
    auto& slot = generators_[Character::Character1];
    if (!slot)
        slot = generatorSource_ ? std::make_unique<GenChar1>(*generatorSource_) : std::make_unique<GenChar1>();
    return *slot;
}

void RunState::resetGenerators() {
    for (auto& [character, generator] : generators_)
        generator->resetGen();
}

int RunState::pointsPerHit(Character character, std::int64_t total) {
    // Tested before the character's range, so from this total on even None yields 6 instead of
    // throwing.
    if (total >= MAX_POINTS_TOTAL)
        return 6;
    const int n = static_cast<int>(character);
    if (n < static_cast<int>(Character::Character1) || n > static_cast<int>(Character::Character6))
        throw CoreError(CHARACTER_POINTS_NOT_IMPLEMENTED);
    return n;
}

int RunState::awesomenessFactor(Awesomeness aw) {
    switch (aw) {
    case Awesomeness::Good:
        return 2;
    case Awesomeness::Fantastc:
        return 4;
    case Awesomeness::Amazing:
        return 6;
    case Awesomeness::Epic:
        return 8;
    case Awesomeness::Godlike:
        return 10;
    }
    return 1;
}

int RunState::onLogHit(bool wasHitInCenter, bool addPoints, bool /*addMultiplier*/) {
    // The total is read before the points are added: the chop that crosses the line still scores at the
    // character's rate.
    const int points = pointsPerHit(currentCharacter_, getTotalScore());
    // Only a chop that scores is one: the rate asked by a rating or the end of a run is not.
    if (addPoints) {
        lastHitCentred_ = wasHitInCenter;
        addScore(points);
    }
    return points;
}

int RunState::onAwesomeness(Awesomeness aw) {
    // With addPoints false the call only looks up the rate: Character3 below the total limit rated
    // Epic earns 3 * 8 = 24.
    const int bonus = onLogHit(false, false, false) * awesomenessFactor(aw);
    addScore(bonus);
    lastRating_ = aw;
    ++ratingsGiven_;
    return bonus;
}

void RunState::addScore(int score) {
    currentScore_ += score;
    progress_.set(ProgressStore::PREF_TOTAL_SCORE, getTotalScore() + score);
}

int RunState::getCurrentScore() const {
    if (!hasGameStarted_)
        throw CoreError(GAME_HAS_NOT_STARTED);
    return currentScore_;
}

void RunState::setSawRage() {
    if (sawRage())
        return;
    // Set only by the run that first reaches multiplier 2; the next onGameStarted clears it.
    becameRageModeInLastGame_ = true;
    progress_.set(ProgressStore::PREF_SAW_RAGE, true);
    progress_.commit();
}

RunState::RunEnd RunState::closeRun() {
    if (!hasGameStarted_)
        throw CoreError(GAME_NOT_STARTED);
    hasGameStarted_ = false;
    RunEnd end;
    end.runLength = getGenerator(currentCharacter_).getGenCount();
    // Strictly less, so equalling the best run is no new highscore. The length is the generator's
    // count, not points.
    if (getBestRun() < end.runLength) {
        end.hasNewHighscore = true;
        setBestRun(end.runLength);
    }
    end.submitTotal = currentScore_ >= 1;
    end.totalScore = getTotalScore();
    progress_.commit();
    return end;
}

} // namespace grove
