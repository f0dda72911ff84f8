// Characters and their unlock rules: thresholds on the all-time total, unlocking by rewarded videos, the
// chosen character and the flags that the player has been shown an unlock.
#pragma once

#include "game/CharacterData.h"
#include "game/GameTypes.h"
#include "game/ProgressStore.h"

#include <functional>

namespace grove {

// Unlock by total is never stored: it follows the total every time it is asked. Force-unlocks, video counts
// and seen flags live under the per-character keys of the progress store.
class CharacterUnlocks {
public:
    static constexpr const char* UNKNOWN_CHARACTER = "Unknown character: ";
    // Names of the Character enumeration, None included.
    static constexpr int CHARACTERS_COUNT = 7;

    // What a video toward an unlock needs from the core.
    struct VideoHooks {
        // Shows one video for the character; endCB(completed).
        std::function<void(Character character, int adsToUnlock, std::function<void(bool)> endCB)> showAd;
        // Drops a pending wait for a video to load.
        std::function<void()> cancelRewardLoad;
    };

    explicit CharacterUnlocks(ProgressStore& progress) : progress_(progress) {}

    Character getCurrentCharacter() const { return progress_.getCurrentCharacter(); }
    // Stores and commits at once. Throws UNKNOWN_CHARACTER for a value outside Character1..Character6.
    void setCurrentCharacter(Character character);

    // Throws UNKNOWN_CHARACTER + the value's name outside Character1..Character6.
    static int getCharacterUnlockLogs(Character character);
    // The base number of videos of the characters that unlock with videos, else 0.
    static int getCharacterVideoBase(Character character);
    static bool characterUnlockedWithAds(Character character);

    bool isCharacterForceUnlocked(Character character) const;
    // No commit.
    void setUnlockCharacter(Character character);
    bool isCharacterLocked(Character character) const;
    bool unlockSeen(Character character) const;
    // Commits at once.
    void setUnlockSeen(Character character);
    // Unlocked by total, not yet shown, and not unlocked with videos.
    bool checkCharacterUnseen(Character character) const;
    Character hasUnseenCharacter() const;
    int getCharWatchedAds(Character character) const;
    // No commit.
    void incCharacterWatchedAds(Character character);
    Character findLastUnlockedCharacter() const;

    // Videos in all that unlock a locked video character at the current total: the share of the threshold
    // still missing times the base, rounded up, and at least 2 while none is watched, else at least one more.
    int getAdsToUnlock(Character character) const;
    // The rest of the formula on its own: total videos for `watched` watched at total `total`.
    static int adsToUnlockFor(Character character, std::int64_t total, int watched);

    // The callbacks of the result reach back into this object, which must outlive them (the core keeps it).
    CharacterData getCharacterData(Character character, const VideoHooks& hooks);

private:
    ProgressStore& progress_;
};

} // namespace grove
