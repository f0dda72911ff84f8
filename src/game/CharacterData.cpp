/*
 * Answers questions about one character's unlock through the callbacks it was filled with. An
 * empty callback counts as zero, false or nothing to do, except in showAd, which throws without
 * one.
 */
#include "game/CharacterData.h"

#include "game/CoreError.h"

#include <algorithm>

namespace grove {

int CharacterData::getRemainingAdsToUnlock() const {
    if (unlockType != UnlockType::Ads)
        throw CoreError(NOT_UNLOCKED_WITH_ADS);
    return std::max(0, adsToUnlock - (watchedAds ? watchedAds() : 0));
}

void CharacterData::showAd(BoolCB cb) {
    if (getRemainingAdsToUnlock() <= 0 || !showAdCB)
        throw CoreError(NO_MORE_ADS);
    // The life watch is tested before any member is touched, since the video may outlast this
    // object; cb runs either way.
    showAdCB([this, alive = life_.watch(), cb = std::move(cb)](bool completed) {
        if (!alive.expired() && completed && getRemainingAdsToUnlock() <= 0)
            isLo = false;
        if (cb)
            cb(completed);
    });
}

void CharacterData::cancelAd() {
    if (cancelRewardLoad)
        cancelRewardLoad();
}

bool CharacterData::userSawUnlock() const {
    return userSawUnlockCB && userSawUnlockCB();
}

void CharacterData::setUserSawUnlock() {
    if (sawUnlockCB)
        sawUnlockCB();
}

} // namespace grove
