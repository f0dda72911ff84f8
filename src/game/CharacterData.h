// One character as the characters screen sees it: locked or not, how it unlocks, and callbacks into the core.
#pragma once

#include "native/LifeToken.h"

#include <functional>

namespace grove {

enum class UnlockType { Logs = 0, Ads = 1 };

// Owned by the caller. A video started through showAd may finish after this description is gone; its
// completion then still reaches the caller's callback, only the (dead) lock flag is not touched.
class CharacterData {
public:
    static constexpr const char* NOT_UNLOCKED_WITH_ADS = "Character is not unlocked with ads";
    static constexpr const char* NO_MORE_ADS = "No more ads remaining";

    using BoolCB = std::function<void(bool)>;

    bool isLocked() const { return isLo; }
    // Ads only: the videos still to watch, never below 0. Throws NOT_UNLOCKED_WITH_ADS.
    int getRemainingAdsToUnlock() const;
    // Shows one video toward the unlock; the lock clears when the last needed video completes.
    // Throws NO_MORE_ADS when nothing remains.
    void showAd(BoolCB cb);
    void cancelAd();
    bool userSawUnlock() const;
    void setUserSawUnlock();

    bool isLo = false;
    UnlockType unlockType = UnlockType::Logs;
    int logsCount = 0;
    int adsToUnlock = 0;
    std::function<int()> watchedAds;
    std::function<void(BoolCB endCB)> showAdCB;
    std::function<void()> cancelRewardLoad;
    std::function<bool()> userSawUnlockCB;
    std::function<void()> sawUnlockCB;

private:
    LifeToken life_;
};

} // namespace grove
