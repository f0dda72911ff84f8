// The review screen: asks the player to rate the game after a run, now and then.
#pragma once

#include "ui/UIOrientationPair.h"
#include "ui/UIScreenTweened.h"

#include "game/GameEndedResult.h"

#include <optional>

namespace grove {

struct ScreenContext;

// Opened with the rating prompt's Rater as its data (anything else: no rater). The prompt is reported finished
// exactly once per opening, whichever way the screen closes: the later button (resumeButton, which runs
// OnBackButtonPressed), the back action (which presses it and then reports itself) or the review button.
class UIReviewScreen : public UIScreenTweened {
public:
    UIOrientationPair resumeButton;
    std::optional<Rater> rater;

    void OnEnter(std::any data) override;
    // Presses the resume button, then reports the prompt finished.
    void PerformBack() override;

    // Closes the screen and reports the prompt finished.
    void OnBackButtonPressed();
    // OnBackButtonPressed, then the store page.
    void OnReviewButtonPressed();

private:
    void reportFinished();

    // True from entering until the prompt has been reported finished.
    bool unreported_ = false;
};

// Its row of the screen table. Null without a canvas.
UIScreenTweened* buildReviewScreen(ScreenContext& context);

} // namespace grove
