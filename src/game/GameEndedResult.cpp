/*
 * Holds the figures of a finished run and passes a request for the bonus video to the callback
 * given at construction.
 */
#include "game/GameEndedResult.h"

#include "game/CoreError.h"

namespace grove {

GameEndedResult::GameEndedResult(bool playedAd, bool hasNewHighscore, int score, std::int64_t totalScore,
                                 Character unlockedCharacter)
    : playedAd(playedAd), hasNewHighscore(hasNewHighscore), score(score), totalScore(totalScore),
      unlockedCharacter(unlockedCharacter) {}

GameEndedResult::GameEndedResult(bool playedAd, bool hasNewHighscore, int score, std::int64_t totalScore,
                                 Character unlockedCharacter, int videoBonus, VideoCB videoCB)
    : playedAd(playedAd), hasNewHighscore(hasNewHighscore), score(score), totalScore(totalScore),
      unlockedCharacter(unlockedCharacter), videoBonus(videoBonus), videoCB(std::move(videoCB)) {}

void GameEndedResult::startVideo(BoolCB cb) const {
    // The five-argument constructor leaves both members at their empty defaults, so its results
    // stop here. Calling an empty std::function would otherwise throw std::bad_function_call.
    if (videoBonus == 0 || !videoCB)
        throw CoreError(NO_VIDEO_BONUS);
    videoCB(std::move(cb));
}

} // namespace grove
