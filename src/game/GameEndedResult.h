// The outcome of a run as the game-over screen reads it, with the optional rewarded video for bonus points.
#pragma once

#include "game/GameTypes.h"

#include <cstdint>
#include <functional>

namespace grove {

class GameEndedResult {
public:
    static constexpr const char* NO_VIDEO_BONUS = "No video bonus";

    using BoolCB = std::function<void(bool)>;
    using VideoCB = std::function<void(BoolCB endCB)>;

    GameEndedResult(bool playedAd, bool hasNewHighscore, int score, std::int64_t totalScore,
                    Character unlockedCharacter);
    GameEndedResult(bool playedAd, bool hasNewHighscore, int score, std::int64_t totalScore,
                    Character unlockedCharacter, int videoBonus, VideoCB videoCB);

    // Starts the bonus video; cb(completed). Throws NO_VIDEO_BONUS when none is offered.
    void startVideo(BoolCB cb) const;

    // An interstitial was shown in this end flow.
    bool playedAd = false;
    bool hasNewHighscore = false;
    int score = 0;
    // The all-time total before this run.
    std::int64_t totalScore = 0;
    // A character whose unlock the player has not seen yet, or None.
    Character unlockedCharacter = Character::None;
    // Points the bonus video would add; 0 when none is offered.
    int videoBonus = 0;
    VideoCB videoCB;
};

// What a video or review screen does when it finishes or sends the player to the store.
struct ScreenOutcome {
    std::function<void()> onFinished;
    std::function<void()> onOpenStore;
    void finished() const {
        if (onFinished)
            onFinished();
    }
    void openStore() const {
        if (onOpenStore)
            onOpenStore();
    }
};

// Handed to the video screen.
struct VideoWatcher : ScreenOutcome {
    // Seconds (real time) from the screen's opening before it may be closed; 0: at once.
    float resumeAfter = 0.0f;
};

// Handed to the review screen.
struct Rater : ScreenOutcome {};

} // namespace grove
