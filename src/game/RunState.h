// The state of one run and its scoring: groups handed out, points per chop, rating bonuses, the all-time total
// and best run, the rage flag, and the bookkeeping that closes a run.
#pragma once

#include "game/BaseLogGenerator.h"
#include "game/GameTypes.h"
#include "game/LogGroup.h"
#include "game/ProgressStore.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace grove {

// Main thread only. Idle from construction; running from onGameStarted until closeRun. The score of the
// last run stays readable (currentScoreUnchecked) after it closes, for the end-of-run flow.
class RunState {
public:
    static constexpr const char* GAME_ALREADY_STARTED = "Game already started";
    static constexpr const char* GAME_HAS_NOT_STARTED = "Game has not started";
    static constexpr const char* CHARACTER_NONE_NOT_SUPPORTED = "Character 'None' is not supported";
    static constexpr const char* GAME_NOT_STARTED = "Game not started";
    static constexpr const char* CHARACTER_POINTS_NOT_IMPLEMENTED = "Character points not implemented";

    // From this all-time total on every chop is worth 6 points, whatever the character.
    static constexpr std::int64_t MAX_POINTS_TOTAL = 120000;

    // What closing a run asks the leaderboards for; the caller submits.
    struct RunEnd {
        // Groups generated in the run.
        int runLength = 0;
        // The run beat the stored best run (now stored): submit runLength to the best-run board.
        bool hasNewHighscore = false;
        // The run scored: submit the all-time total to the high-score board.
        bool submitTotal = false;
        std::int64_t totalScore = 0;
    };

    // `progress` outlives this object. A given source makes the shared generator reproducible (tools, tests).
    explicit RunState(ProgressStore& progress, std::optional<MersenneTwister> generatorSource = std::nullopt);

    // Clears the rage flag of the last run, resets the score and the generators. Throws GAME_ALREADY_STARTED.
    void onGameStarted();
    bool isGamePlaying() const { return hasGameStarted_; }

    // The next group for the stored current character; a multiplier of 2 or more marks rage as seen.
    LogGroup getNewLogGroup(int multiplier);
    // Every character shares the one generator stored under Character1.
    BaseLogGenerator& getGenerator(Character character);
    void resetGenerators();

    int onLogHit(bool wasHitInCenter) { return onLogHit(wasHitInCenter, true, false); }
    // The points of a chop now; centred or not scores the same. Adds them when addPoints is set.
    int onLogHit(bool wasHitInCenter, bool addPoints, bool addMultiplier);
    int onAwesomeness(Awesomeness aw);
    // What the last scoring chop and the last rating were, for observers of play (the event trace): the points
    // do not tell a centred chop from another. ratingsGiven counts every rating since construction.
    bool lastHitCentred() const { return lastHitCentred_; }
    std::uint64_t ratingsGiven() const { return ratingsGiven_; }
    Awesomeness lastRating() const { return lastRating_; }
    // Adds to the run and to the stored total (no commit); also after the run has ended (video bonus).
    void addScore(int score);

    // Throws GAME_HAS_NOT_STARTED outside a run.
    int getCurrentScore() const;
    int currentScoreUnchecked() const { return currentScore_; }
    Character getCurrentCharacter() const { return currentCharacter_; }

    std::int64_t getTotalScore() const { return progress_.getTotalScore(); }
    std::int64_t getBestRun() const { return progress_.getLong(ProgressStore::PREF_BEST_RUN, 0); }
    void setBestRun(std::int64_t score) { progress_.set(ProgressStore::PREF_BEST_RUN, score); }
    bool sawRage() const { return progress_.getBool(ProgressStore::PREF_SAW_RAGE, false); }
    // The first time in the life of the stored progress: marks this run and commits at once.
    void setSawRage();
    bool becameRageModeInLastGame() const { return becameRageModeInLastGame_; }
    bool isPrevurtiana() const { return getTotalScore() > MAX_POINTS_TOTAL - 1; }

    // Ends the run, stores a new best run and commits. Throws GAME_NOT_STARTED outside a run.
    RunEnd closeRun();

    // Points of one chop for a character at an all-time total; throws CHARACTER_POINTS_NOT_IMPLEMENTED.
    static int pointsPerHit(Character character, std::int64_t total);
    static int awesomenessFactor(Awesomeness aw);

private:
    ProgressStore& progress_;
    std::optional<MersenneTwister> generatorSource_;
    bool hasGameStarted_ = false;
    Character currentCharacter_ = Character::None;
    // Generators hand out groups whose slots point into them, so they live as long as this object.
    std::map<Character, std::unique_ptr<BaseLogGenerator>> generators_;
    int currentScore_ = 0;
    bool becameRageModeInLastGame_ = false;
    bool lastHitCentred_ = false;
    std::uint64_t ratingsGiven_ = 0;
    Awesomeness lastRating_ = Awesomeness::Good;
};

} // namespace grove
