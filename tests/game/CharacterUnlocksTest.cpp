/*
 * Checks the rules for when a character becomes playable: by the player's total, by watching
 * videos, or from the start. The tests write the total straight into the store and then ask
 * CharacterUnlocks, or the CharacterData description it hands out, for the resulting state. Videos
 * are replaced by hooks that finish at once and update the same rules object, so a description's
 * answers change between calls. To check that something was saved, a test drops the rules, reopens
 * the store and asks again.
 */
#include "ProgressFixture.h"

#include "game/CharacterUnlocks.h"
#include "game/CoreError.h"

#include <gmock/gmock.h>

namespace grove::test {
namespace {

class CharacterUnlocksTest : public ProgressFixture {
protected:
    // Built on first use over the current progress. A test that calls reopen() resets rules_
    // first, so that the next call builds new rules over the reopened progress.
    CharacterUnlocks& rules() {
        if (!rules_)
            rules_ = std::make_unique<CharacterUnlocks>(*progress_);
        return *rules_;
    }
    // Writes the key the rules read the total from, so a test can jump to any total.
    void setTotal(std::int64_t total) { store_->set("ts", total); }
    // A video step that completes at once and counts like the core's.
    CharacterUnlocks::VideoHooks completingHooks(bool completed = true) {
        CharacterUnlocks::VideoHooks hooks;
        // The count is raised before it is compared. With ads at 2, one watched video leaves 2 - 1
        // = 1 and the lock stays, while a second leaves 0 and unlocks. The callback comes last, so
        // whoever it informs already sees the new state.
        hooks.showAd = [this, completed](Character c, int ads, std::function<void(bool)> endCB) {
            shown.push_back(c);
            if (completed) {
                rules().incCharacterWatchedAds(c);
                if (ads - rules().getCharWatchedAds(c) <= 0)
                    rules().setUnlockCharacter(c);
            }
            endCB(completed);
        };
        // Only counted, which shows that a cancel gets through to the hook.
        hooks.cancelRewardLoad = [this] { ++cancels; };
        return hooks;
    }
    std::unique_ptr<CharacterUnlocks> rules_;
    std::vector<Character> shown;
    int cancels = 0;
};

constexpr Character C1 = Character::Character1, C2 = Character::Character2, C3 = Character::Character3,
                    C4 = Character::Character4, C5 = Character::Character5, C6 = Character::Character6;

TEST_F(CharacterUnlocksTest, ThresholdsAndTheirEdges) {
    struct Case {
        Character c;
        int threshold;
    } cases[] = {{C1, 0}, {C2, 20}, {C3, 550}, {C4, 6500}, {C5, 30000}, {C6, 120000}};
    for (const auto& c : cases) {
        EXPECT_EQ(CharacterUnlocks::getCharacterUnlockLogs(c.c), c.threshold);
        if (c.c == C5) // always force-unlocked
            continue;
        // The first character has no value below its threshold to test. For the others the
        // threshold itself already unlocks: 549 is locked and 550 is open.
        if (c.threshold > 0) {
            setTotal(c.threshold - 1);
            EXPECT_TRUE(rules().isCharacterLocked(c.c)) << toString(c.c);
        }
        setTotal(c.threshold);
        EXPECT_FALSE(rules().isCharacterLocked(c.c)) << toString(c.c);
    }
    setTotal(0);
    // Open at a total of zero although its threshold is 30000.
    EXPECT_FALSE(rules().isCharacterLocked(C5));
    // None and a number outside the named characters must both be refused, with the character's
    // name in the message.
    for (const Character bad : {Character::None, static_cast<Character>(9)}) {
        try {
            CharacterUnlocks::getCharacterUnlockLogs(bad);
            ADD_FAILURE();
        } catch (const CoreError& e) {
            EXPECT_EQ(std::string(e.what()), std::string(CharacterUnlocks::UNKNOWN_CHARACTER) + toString(bad));
        }
    }
}

TEST_F(CharacterUnlocksTest, ANewlyReachedCharacterIsUnseenUntilMarked) {
    // At 549 only the second character has been reached by total, and it is marked as seen, so
    // nothing is new.
    setTotal(549);
    rules().setUnlockSeen(C2);
    EXPECT_EQ(rules().hasUnseenCharacter(), Character::None);
    setTotal(550);
    EXPECT_EQ(rules().hasUnseenCharacter(), C3);
    rules().setUnlockSeen(C3);
    EXPECT_EQ(rules().hasUnseenCharacter(), Character::None);
    // Counts as seen without having been marked.
    EXPECT_TRUE(rules().unlockSeen(C1));
    // Character5 is force-unlocked, so it is never reported as new.
    setTotal(30000);
    // A total of 30000 also reaches the fourth character. Marking it leaves the fifth as the only
    // one that could still be reported.
    rules().setUnlockSeen(C4);
    EXPECT_EQ(rules().hasUnseenCharacter(), Character::None);
    // The rules go before the store is reopened, so the answer below comes from saved data and not
    // from memory.
    rules_.reset();
    reopen();
    EXPECT_TRUE(rules().unlockSeen(C3)); // the seen flag was committed
}

TEST_F(CharacterUnlocksTest, VideosNeededShrinkWithTheTotal) {
    // The expected counts follow the share of the total still missing, times 10 videos for the
    // third character or 25 for the fourth, rounded up. At 3250 of 6500 half is missing: 12.5
    // becomes 13. The result is then raised to at least two, and to at least one more than already
    // watched.
    struct Case {
        Character c;
        std::int64_t total;
        int watched;
        int ads;
    } cases[] = {
        {C3, 0, 0, 10},    {C4, 0, 0, 25},  {C3, 275, 0, 5},
        {C4, 3250, 0, 13}, {C3, 500, 0, 2},                  // the formula gives 1; two are asked while none is watched
        {C3, 549, 1, 2},                                     // one more than watched
        {C3, 0, 3, 10},    {C3, 0, 9, 10},  {C3, 0, 10, 11}, // a count at the need still asks one more
        {C3, 385, 0, 4},                                     // 3 x 10 / 10 in single precision is a hair above 3
        {C4, 5200, 0, 6},                                    // likewise 0.2 x 25
        {C4, 6499, 0, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CharacterUnlocks::adsToUnlockFor(c.c, c.total, c.watched), c.ads)
            << toString(c.c) << " total " << c.total << " watched " << c.watched;
    // After three videos and a formula result of three, one more is asked.
    EXPECT_EQ(CharacterUnlocks::adsToUnlockFor(C3, 385 + 55, 3), 4);
}

TEST_F(CharacterUnlocksTest, CharacterDataOfAVideoCharacterCountsDownAndUnlocks) {
    // 50 of 550 are missing, which the formula puts at one video and the minimum raises to two.
    setTotal(500);
    CharacterData d = rules().getCharacterData(C3, completingHooks());
    EXPECT_TRUE(d.isLocked());
    EXPECT_EQ(d.unlockType, UnlockType::Ads);
    EXPECT_EQ(d.logsCount, 550);
    EXPECT_EQ(d.adsToUnlock, 2);
    EXPECT_EQ(d.getRemainingAdsToUnlock(), 2);
    std::vector<bool> results;
    d.showAd([&](bool ok) { results.push_back(ok); });
    // The same description is asked again after each video. It reads the current state instead of
    // keeping the one it was made with.
    EXPECT_TRUE(d.isLocked());
    EXPECT_EQ(d.getRemainingAdsToUnlock(), 1);
    d.showAd([&](bool ok) { results.push_back(ok); });
    EXPECT_FALSE(d.isLocked());
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    // The total is still 500, below the threshold, so this comes from the stored unlock and not
    // from the total.
    EXPECT_FALSE(rules().isCharacterLocked(C3));
    // Unlocked by videos: never reported as unseen, so the player "saw" it at once.
    EXPECT_TRUE(d.userSawUnlock());
    // Once the character is open, asking for another video is an error rather than a silent no-op.
    try {
        d.showAd({});
        ADD_FAILURE();
    } catch (const CoreError& e) {
        EXPECT_STREQ(e.what(), CharacterData::NO_MORE_ADS);
    }
    d.cancelAd();
    EXPECT_EQ(cancels, 1);
}

TEST_F(CharacterUnlocksTest, AnUnfinishedVideoKeepsTheLock) {
    CharacterData d = rules().getCharacterData(C4, completingHooks(false));
    // No callback is given, yet the hook calls the one it receives without checking. The
    // description must therefore pass down a callable of its own, since calling an empty
    // std::function throws.
    d.showAd({});
    EXPECT_TRUE(d.isLocked());
    EXPECT_EQ(d.getRemainingAdsToUnlock(), 25);
}

TEST_F(CharacterUnlocksTest, CharacterDataOfALogsCharacter) {
    setTotal(100);
    CharacterData locked = rules().getCharacterData(C6, completingHooks());
    EXPECT_TRUE(locked.isLocked());
    // This character is opened by total only, so it asks for no videos, and asking how many remain
    // is an error.
    EXPECT_EQ(locked.unlockType, UnlockType::Logs);
    EXPECT_EQ(locked.adsToUnlock, 0);
    EXPECT_THROW(locked.getRemainingAdsToUnlock(), CoreError);
    // Character3 reached by total: a logs character now, seen only once marked.
    setTotal(600);
    // The type depends on the state: the same character is of the video type while locked and of
    // the logs type once the total has reached it.
    CharacterData reached = rules().getCharacterData(C3, completingHooks());
    EXPECT_FALSE(reached.isLocked());
    EXPECT_EQ(reached.unlockType, UnlockType::Logs);
    EXPECT_FALSE(reached.userSawUnlock());
    reached.setUserSawUnlock();
    EXPECT_TRUE(reached.userSawUnlock());
}

TEST_F(CharacterUnlocksTest, AVideoThatEndsAfterItsDescriptionIsGoneStillReportsToTheCaller) {
    std::function<void(bool)> pending;
    CharacterUnlocks::VideoHooks hooks;
    // Keeps the callback instead of calling it, like a video that is still playing.
    hooks.showAd = [&](Character, int, std::function<void(bool)> endCB) { pending = std::move(endCB); };
    bool reported = false;
    {
        CharacterData d = rules().getCharacterData(C3, hooks);
        d.showAd([&](bool ok) { reported = ok; });
    }
    // The description has been destroyed by now, so the stored callback must not depend on it.
    pending(true);
    EXPECT_TRUE(reported);
}

TEST_F(CharacterUnlocksTest, LastUnlockedCharacter) {
    struct Case {
        std::int64_t total;
        Character last;
    } cases[] = {{0, C5}, {600, C5}, {120000, C6}};
    // Last means furthest in the order of characters, not most recently reached. The fifth is open
    // from the start, so it wins at 600 although the third has just been reached, and only the
    // sixth can overtake it.
    for (const auto& c : cases) {
        setTotal(c.total);
        EXPECT_EQ(rules().findLastUnlockedCharacter(), c.last) << c.total;
    }
}

TEST_F(CharacterUnlocksTest, TheChosenCharacterIsStoredAtOnce) {
    // The total is zero here, so the fourth character is still locked: choosing one does not check
    // the lock. The refused None below leaves the stored choice alone.
    rules().setCurrentCharacter(C4);
    EXPECT_THROW(rules().setCurrentCharacter(Character::None), CoreError);
    rules_.reset();
    reopen();
    EXPECT_EQ(rules().getCurrentCharacter(), C4);
}

TEST_F(CharacterUnlocksTest, CountsAndFlagsLiveUnderTheCharacterKeys) {
    rules().incCharacterWatchedAds(C4);
    rules().incCharacterWatchedAds(C4);
    rules().setUnlockCharacter(C3);
    // The keys end in the character's number. Existing progress is stored under them, so changing
    // a key would lose the counts and flags saved before.
    EXPECT_EQ(store_->get("cab_4", 0), 2);
    EXPECT_TRUE(store_->get("cub_3", false));
    // Tells which characters can be opened by videos at all, without looking at anyone's progress.
    EXPECT_TRUE(CharacterUnlocks::characterUnlockedWithAds(C3));
    EXPECT_FALSE(CharacterUnlocks::characterUnlockedWithAds(C5));
}

} // namespace
} // namespace grove::test
