/*
 * Decides which characters are locked, from the all-time total and from per-character flags and
 * video counts in the progress store. Nothing is cached here, so each answer follows the store's
 * present content. Progress on videos goes through incCharacterWatchedAds and setUnlockCharacter,
 * which leave the commit to the caller. getCharacterData packs these rules into a description
 * whose callbacks come back to this object.
 */
#include "game/CharacterUnlocks.h"

#include "game/CoreError.h"

#include <cmath>

namespace grove {
namespace {

// Compares numeric values, so the playable characters must stay contiguous in the enumeration,
// from Character1 to Character6.
bool isPlayable(Character character) {
    const int n = static_cast<int>(character);
    return n >= static_cast<int>(Character::Character1) && n <= static_cast<int>(Character::Character6);
}

// The order matters: hasUnseenCharacter returns the first match in it.
constexpr Character kPlayable[] = {Character::Character1, Character::Character2, Character::Character3,
                                   Character::Character4, Character::Character5, Character::Character6};

} // namespace

void CharacterUnlocks::setCurrentCharacter(Character character) {
    // Checked before the write, so an unplayable value never reaches the store from here.
    if (!isPlayable(character))
        throw CoreError(UNKNOWN_CHARACTER + toString(character));
    progress_.set(ProgressStore::PREF_CHAR, static_cast<int>(character));
    progress_.commit();
}

int CharacterUnlocks::getCharacterUnlockLogs(Character character) {
    switch (character) {
    case Character::Character1:
        return 0;
    case Character::Character2:
        return 20;
    case Character::Character3:
        return 550;
    case Character::Character4:
        return 6500;
    case Character::Character5:
        return 30000;
    case Character::Character6:
        return 120000;
    // None, and a number cast from outside the enumeration, both end at the throw below.
    case Character::None:
        break;
    }
    throw CoreError(UNKNOWN_CHARACTER + toString(character));
}

// Must name the same characters as characterUnlockedWithAds: a video character left at base 0
// would get the minimum count whatever its threshold.
int CharacterUnlocks::getCharacterVideoBase(Character character) {
    switch (character) {
    case Character::Character3:
        return 10;
    case Character::Character4:
        return 25;
    default:
        return 0;
    }
}

bool CharacterUnlocks::characterUnlockedWithAds(Character character) {
    return character == Character::Character3 || character == Character::Character4;
}

bool CharacterUnlocks::isCharacterForceUnlocked(Character character) const {
    // Needs no stored flag: at any total this character is not locked, and checkCharacterUnseen
    // does not report it.
    if (character == Character::Character5)
        return true;
    return progress_.getBool(ProgressStore::getCharKey(character, ProgressStore::PREF_CHAR_UNLOCKED_BASE), false);
}

void CharacterUnlocks::setUnlockCharacter(Character character) {
    progress_.set(ProgressStore::getCharKey(character, ProgressStore::PREF_CHAR_UNLOCKED_BASE), true);
}

bool CharacterUnlocks::isCharacterLocked(Character character) const {
    // Reaching the threshold is enough: Character3 is locked at a total of 549 and open at 550,
    // unless it is force-unlocked.
    return !(progress_.getTotalScore() >= getCharacterUnlockLogs(character) || isCharacterForceUnlocked(character));
}

bool CharacterUnlocks::unlockSeen(Character character) const {
    // Its threshold is 0, so without this case a new player would be told of an unlock for the
    // starting character.
    if (character == Character::Character1)
        return true;
    return progress_.getBool(ProgressStore::getCharKey(character, ProgressStore::PREF_CHAR_SEEN_BASE), false);
}

void CharacterUnlocks::setUnlockSeen(Character character) {
    progress_.set(ProgressStore::getCharKey(character, ProgressStore::PREF_CHAR_SEEN_BASE), true);
    progress_.commit();
}

bool CharacterUnlocks::checkCharacterUnseen(Character character) const {
    return !(isCharacterLocked(character) || unlockSeen(character) || isCharacterForceUnlocked(character));
}

Character CharacterUnlocks::hasUnseenCharacter() const {
    for (const Character c : kPlayable)
        if (checkCharacterUnseen(c))
            return c;
    return Character::None;
}

int CharacterUnlocks::getCharWatchedAds(Character character) const {
    return progress_.getInt(ProgressStore::getCharKey(character, ProgressStore::PREF_CHAR_ADS_BASE), 0);
}

// The new count is visible to getCharWatchedAds at once; GCore::showRewardForCharacter relies on
// that when it compares the count right after this call.
void CharacterUnlocks::incCharacterWatchedAds(Character character) {
    progress_.set(ProgressStore::getCharKey(character, ProgressStore::PREF_CHAR_ADS_BASE),
                  getCharWatchedAds(character) + 1);
}

Character CharacterUnlocks::findLastUnlockedCharacter() const {
    // Searches from the top, so an open character wins even when a lower one is still locked.
    // Character1 is the fallback and is not checked.
    for (int n = static_cast<int>(Character::Character6); n > static_cast<int>(Character::Character1); --n)
        if (!isCharacterLocked(static_cast<Character>(n)))
            return static_cast<Character>(n);
    return Character::Character1;
}

int CharacterUnlocks::adsToUnlockFor(Character character, std::int64_t total, int watched) {
    const int threshold = getCharacterUnlockLogs(character);
    const int base = getCharacterVideoBase(character);
    // The share in single precision and the product in double, as the counts shown to players always were.
    const float share = static_cast<float>(threshold - total) / static_cast<float>(threshold);
    // At a total of 275, Character3 misses half of its 550, so 10 * 0.5 gives 5 videos. Rounding
    // up also catches the float's error: at 110 the share is slightly above 0.8, and the result is
    // 9, not 8.
    const int need = static_cast<int>(std::ceil(static_cast<double>(base) * static_cast<double>(share)));
    int rest = need - watched;
    // Keeps a locked character from showing nothing left to watch. At a total of 540 the need for
    // Character3 is 1: with none watched the answer is 2, and with one watched it is 1 + 1 = 2
    // again.
    if (rest <= 1)
        rest = watched == 0 ? 2 : 1;
    return watched + rest;
}

int CharacterUnlocks::getAdsToUnlock(Character character) const {
    return adsToUnlockFor(character, progress_.getTotalScore(), getCharWatchedAds(character));
}

CharacterData CharacterUnlocks::getCharacterData(Character character, const VideoHooks& hooks) {
    CharacterData d;
    d.isLo = isCharacterLocked(character);
    d.logsCount = getCharacterUnlockLogs(character);
    // Any other character keeps the default type Logs, for which getRemainingAdsToUnlock throws.
    if (d.isLo && characterUnlockedWithAds(character)) {
        // The target is fixed when the description is made, while watchedAds reads the live count,
        // so the remainder falls with each completed video. Computing the target anew after each
        // video would always leave at least one more.
        d.adsToUnlock = getAdsToUnlock(character);
        d.unlockType = UnlockType::Ads;
        d.watchedAds = [this, character] { return getCharWatchedAds(character); };
        d.cancelRewardLoad = hooks.cancelRewardLoad;
        if (hooks.showAd)
            d.showAdCB = [show = hooks.showAd, character, ads = d.adsToUnlock](std::function<void(bool)> endCB) {
                show(character, ads, std::move(endCB));
            };
    }
    // Also true for a locked character, because there is no unlock to show yet.
    d.userSawUnlockCB = [this, character] { return !checkCharacterUnseen(character); };
    d.sawUnlockCB = [this, character] { setUnlockSeen(character); };
    return d;
}

} // namespace grove
