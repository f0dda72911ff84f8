/*
 * Plays short runs through RunState over a real progress store and checks scoring, ratings, misuse
 * errors, the shared log generator and what a finished run leaves behind. A run goes from
 * onGameStarted to getNewLogGroup, then hits or ratings, then closeRun; the first group matters
 * because the character it fixes sets the points per hit. Tests put the total, character or best
 * run into store_ as raw keys, and RunState works on them through progress_. Table tests drop run_
 * between cases, while the store keeps its values.
 */
#include "ProgressFixture.h"

#include "game/CoreError.h"
#include "game/RunState.h"

#include <gmock/gmock.h>

namespace grove::test {
namespace {

class RunStateTest : public ProgressFixture {
protected:
    // Builds the RunState on first use, so a test can fill the store beforehand; after
    // run_.reset() the next call builds a new one on the current progress_. The fixed seed gives
    // each of them the same random sequence.
    RunState& run() {
        if (!run_)
            run_ = std::make_unique<RunState>(*progress_, MersenneTwister(7));
        return *run_;
    }
    void setTotal(std::int64_t total) { store_->set("ts", total); }
    // Starts a run and asks for its first group, which fixes the run's character.
    void startWith(Character c) {
        store_->set("c", static_cast<int>(c));
        run().onGameStarted();
        // Counts towards the run's length, so a run begun here already has length 1.
        run().getNewLogGroup(1);
    }
    std::unique_ptr<RunState> run_;
};

// Gives the message of the CoreError that f throws, or an empty string if f returns normally.
// Other exceptions pass through to the test.
template <class F> std::string failureOf(F&& f) {
    try {
        f();
    } catch (const CoreError& e) {
        return e.what();
    }
    return "";
}

TEST_F(RunStateTest, PointsPerHitFollowCharacterUntilTheTotalReaches120000) {
    // From 120000 the total alone decides, so even None scores 6. One point lower None has no
    // rate, and the call fails.
    struct Case {
        Character character;
        std::int64_t total;
        int points;
    } cases[] = {
        {Character::Character1, 0, 1},      {Character::Character2, 119999, 2}, {Character::Character3, 5, 3},
        {Character::Character4, 5, 4},      {Character::Character5, 5, 5},      {Character::Character6, 5, 6},
        {Character::Character1, 120000, 6}, {Character::Character3, 500000, 6}, {Character::None, 120000, 6},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunState::pointsPerHit(c.character, c.total), c.points) << toString(c.character) << " at " << c.total;
    EXPECT_EQ(failureOf([] { RunState::pointsPerHit(Character::None, 119999); }),
              RunState::CHARACTER_POINTS_NOT_IMPLEMENTED);
}

TEST_F(RunStateTest, TheChopThatCrossesTheLineStillScoresAtTheCharacterRate) {
    // Two below the limit, so the order shows: the rate is looked up before the points are added.
    // The first hit scores 2 and reaches 120000, the next scores 6, giving 8 for the run and
    // 120006 in all.
    setTotal(119998);
    startWith(Character::Character2);
    EXPECT_EQ(run().onLogHit(true), 2); // 119998 -> 120000
    EXPECT_EQ(run().onLogHit(false), 6);
    EXPECT_EQ(run().getCurrentScore(), 8);
    EXPECT_EQ(run().getTotalScore(), 120006);
    EXPECT_TRUE(run().isPrevurtiana());
}

TEST_F(RunStateTest, AHitWithoutAddPointsChangesNeitherScoreNorTotal) {
    setTotal(40);
    startWith(Character::Character4);
    // The rate is still returned, though nothing is added.
    EXPECT_EQ(run().onLogHit(true, false, true), 4);
    EXPECT_EQ(run().getCurrentScore(), 0);
    EXPECT_EQ(run().getTotalScore(), 40);
}

// Observers of play read what the last chop and rating were; asking the rate (ratings, the end of a run) is no chop.
TEST_F(RunStateTest, TheLastChopAndRatingStayReadableAndOnlyScoringChopsCount) {
    startWith(Character::Character1);
    run().onLogHit(true);
    EXPECT_TRUE(run().lastHitCentred());
    // Adds no points, so its false does not replace the true left by the chop before.
    run().onLogHit(false, false, false);
    EXPECT_TRUE(run().lastHitCentred());
    EXPECT_EQ(run().ratingsGiven(), 0u);
    run().onAwesomeness(Awesomeness::Epic);
    EXPECT_TRUE(run().lastHitCentred());
    EXPECT_EQ(run().ratingsGiven(), 1u);
    EXPECT_EQ(run().lastRating(), Awesomeness::Epic);
    run().onLogHit(false);
    EXPECT_FALSE(run().lastHitCentred());
    run().onAwesomeness(Awesomeness::Good);
    EXPECT_EQ(run().ratingsGiven(), 2u);
    EXPECT_EQ(run().lastRating(), Awesomeness::Good);
}

TEST_F(RunStateTest, RatingBonusIsPointsTimesFactor) {
    // The factors are Good 2, Fantastc 4, Amazing 6, Epic 8 and Godlike 10, so Character2 with
    // Godlike gets 2 * 10 = 20 and Character3 with Epic 3 * 8 = 24. The cast 9 gets factor 1.
    struct Case {
        Character character;
        Awesomeness aw;
        int bonus;
    } cases[] = {
        {Character::Character2, Awesomeness::Godlike, 20}, {Character::Character3, Awesomeness::Epic, 24},
        {Character::Character1, Awesomeness::Good, 2},     {Character::Character1, Awesomeness::Fantastc, 4},
        {Character::Character1, Awesomeness::Amazing, 6},  {Character::Character1, static_cast<Awesomeness>(9), 1},
    };
    for (const auto& c : cases) {
        // The case before leaves its run open, and starting again on the same RunState would fail
        // with GAME_ALREADY_STARTED.
        run_.reset();
        setTotal(0);
        startWith(c.character);
        EXPECT_EQ(run().onAwesomeness(c.aw), c.bonus) << toString(c.aw);
        EXPECT_EQ(run().getCurrentScore(), c.bonus);
        EXPECT_EQ(run().getTotalScore(), c.bonus);
    }
}

TEST_F(RunStateTest, AHitBeforeTheFirstGroupOfTheFirstRunFails) {
    // No group is asked for, so the run has no character yet, and a total of 0 is too low for the
    // flat rate. The hit fails before it adds anything.
    run().onGameStarted();
    EXPECT_EQ(failureOf([&] { run().onLogHit(true); }), RunState::CHARACTER_POINTS_NOT_IMPLEMENTED);
    EXPECT_EQ(run().getCurrentScore(), 0);
    EXPECT_EQ(run().getTotalScore(), 0);
}

TEST_F(RunStateTest, MisuseFailsWithItsMessageAndChangesNothing) {
    EXPECT_EQ(failureOf([&] { run().getCurrentScore(); }), RunState::GAME_HAS_NOT_STARTED);
    EXPECT_EQ(failureOf([&] { run().getNewLogGroup(1); }), RunState::GAME_HAS_NOT_STARTED);
    EXPECT_EQ(failureOf([&] { run().closeRun(); }), RunState::GAME_NOT_STARTED);
    // The refused getNewLogGroup above must not have advanced the generator.
    EXPECT_EQ(run().getGenerator(Character::Character1).getGenCount(), 0);
    run().onGameStarted();
    EXPECT_EQ(failureOf([&] { run().onGameStarted(); }), RunState::GAME_ALREADY_STARTED);
    EXPECT_TRUE(run().isGamePlaying());
}

TEST_F(RunStateTest, AddScoreAfterTheRunStillCountsButTheScoreIsNotReadable) {
    startWith(Character::Character1);
    run().onLogHit(true);
    run().closeRun();
    run().addScore(10);
    // The hit's 1 point plus the 10 added after closing. This getter skips the check for a running
    // game that makes getCurrentScore fail below.
    EXPECT_EQ(run().currentScoreUnchecked(), 11);
    EXPECT_EQ(run().getTotalScore(), 11);
    EXPECT_EQ(failureOf([&] { run().getCurrentScore(); }), RunState::GAME_HAS_NOT_STARTED);
}

TEST_F(RunStateTest, AllCharactersShareOneGeneratorWhoseCountRestartsWithEachRun) {
    BaseLogGenerator& first = run().getGenerator(Character::Character1);
    EXPECT_EQ(&run().getGenerator(Character::Character4), &first);
    EXPECT_EQ(&run().getGenerator(Character::None), &first);
    store_->set("c", 5);
    run().onGameStarted();
    const LogGroup g1 = run().getNewLogGroup(1);
    run().getNewLogGroup(1);
    // Groups are numbered from 1, and g1 keeps its number while the generator's own count moves on
    // to 2.
    EXPECT_EQ(g1.getGroupCount(), 1);
    EXPECT_EQ(first.getGenCount(), 2);
    EXPECT_EQ(run().getCurrentCharacter(), Character::Character5);
    run().closeRun();
    run().onGameStarted();
    EXPECT_EQ(first.getGenCount(), 0);
}

TEST_F(RunStateTest, ClosingARunSubmitsOnlyWhatItEarned) {
    // The run length is the number of groups asked for, and only a strictly longer run is a new
    // best. submitTotal follows the hits instead: the second case ties the best of 3 but still
    // submits for its one hit.
    struct Case {
        std::int64_t storedBest;
        int groups;
        int hits;
        bool newBest;
        bool submitTotal;
        std::int64_t bestAfter;
    } cases[] = {
        {0, 3, 2, true, true, 3},   // longer than the best: stored
        {3, 3, 1, false, true, 3},  // as long as the best: not a new best
        {5, 2, 0, false, false, 5}, // scored nothing: no high score
        {1, 0, 0, false, false, 1}, // ended before its first group
    };
    for (const auto& c : cases) {
        run_.reset();
        store_->set("bs", c.storedBest);
        run().onGameStarted();
        for (int i = 0; i < c.groups; ++i)
            run().getNewLogGroup(1);
        for (int i = 0; i < c.hits; ++i)
            run().onLogHit(true);
        const RunState::RunEnd end = run().closeRun();
        EXPECT_EQ(end.runLength, c.groups);
        EXPECT_EQ(end.hasNewHighscore, c.newBest);
        EXPECT_EQ(end.submitTotal, c.submitTotal);
        // Only "bs" is rewritten for each case, so the total grows from case to case and is
        // compared with the live value, not a fixed number.
        EXPECT_EQ(end.totalScore, run().getTotalScore());
        EXPECT_EQ(run().getBestRun(), c.bestAfter);
        EXPECT_FALSE(run().isGamePlaying());
    }
}

TEST_F(RunStateTest, ClosingARunCommitsTotalAndBestRunToDisk) {
    startWith(Character::Character3);
    run().getNewLogGroup(1);
    run().onLogHit(true);
    run().onLogHit(true);
    run().closeRun();
    // This RunState was built on the progress_ object that reopen destroys, so it goes first.
    run_.reset();
    reopen();
    // Two hits at 3 points make 6; the group from startWith and one more make the best run of 2.
    EXPECT_EQ(progress_->getTotalScore(), 6);
    EXPECT_EQ(progress_->getLong("bs", 0), 2);
}

TEST_F(RunStateTest, RageIsMarkedAndCommittedOnlyTheFirstTimeEver) {
    run().onGameStarted();
    run().getNewLogGroup(1);
    EXPECT_FALSE(run().sawRage());
    run().getNewLogGroup(2);
    EXPECT_TRUE(run().sawRage());
    EXPECT_TRUE(run().becameRageModeInLastGame());
    main_.settle();
    // The commit happened at once: a fresh load sees it without the run's end.
    Storage2 other("tsl", std::string("pw"), false);
    // The same name and password as store_, so it loads the same saved data. As in open(), settle
    // has to follow before the store is read.
    Storage2::masterInit({{"tsl", &other}}, false, false, [] {});
    main_.settle();
    EXPECT_TRUE(other.get("srag", false));

    run().closeRun();
    run().onGameStarted();
    EXPECT_FALSE(run().becameRageModeInLastGame());
    // Rage was already marked in the run before, so meeting it again does not set the flag.
    run().getNewLogGroup(3);
    EXPECT_FALSE(run().becameRageModeInLastGame());
}

TEST_F(RunStateTest, AStoredCharacterOutOfRangePlaysAsCharacter1) {
    // Covers zero, one past the end, a negative and a large number. Each has to give a playable
    // character once the first group is asked for, not None or a failure.
    for (const int stored : {0, 7, -3, 1000}) {
        run_.reset();
        store_->set("c", stored);
        run().onGameStarted();
        run().getNewLogGroup(1);
        EXPECT_EQ(run().getCurrentCharacter(), Character::Character1) << stored;
        run().closeRun();
    }
}

} // namespace
} // namespace grove::test
