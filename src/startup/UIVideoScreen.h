// The video screen: the promotional clip full-screen, a button that closes the offer and, at the clip's end, the
// play button that leads to the promoted game's store page.
#pragma once

#include "ui/UIOrientationPair.h"
#include "ui/UIScreenTweened.h"

#include "engine/core/Handle.h"
#include "engine/routine/Routine.h"
#include "game/GameEndedResult.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace engine::ui {
class RichText;
}

namespace grove {

class VideoManager;
struct ScreenContext;

// Opened with a VideoWatcher as its data by whoever handles a video offer (anything else: no watcher); not a slot of
// the registry. The offer is reported finished exactly once per opening, whichever way the screen closes: the resume
// button, the back action (which presses it and then reports), a clip that cannot play (the screen closes itself)
// or a close from outside. The resume button shows resumeAfter seconds after the opening (real time), with a
// countdown meanwhile; until then neither it nor the back action closes the screen. Playback starts PLAY_DELAY after
// the screen gains focus (scaled time), once per opening.
class UIVideoScreen : public UIScreenTweened {
public:
    static constexpr float PLAY_DELAY = 0.5f;
    // The countdown's text; {0} is the whole seconds left.
    static constexpr const char* SKIP_KEY = "VIDEO_SKIP_IN";

    UIOrientationPair resumeButton;
    engine::ComponentHandle<VideoManager> videoManager;
    std::optional<VideoWatcher> videoWatcher;
    engine::ComponentHandle<engine::ui::RichText> skipText;
    // The countdown's format (localised by the builder).
    std::string skipFormat = "{0}";
    // Places the buttons for an orientation (set by the builder).
    std::function<void(engine::ScreenOrientation)> layOut;

    void OnEnter(std::any data) override;
    void OnGainedFocus() override;
    void OnExit() override;
    // Presses the resume button (while it shows), then reports the offer finished.
    void PerformBack() override;
    void UpdateOrientation(engine::ScreenOrientation orientation) override;

    // The promoted game's store page (openStore of the watcher).
    void OpenGame();
    // Closes the screen and reports the offer finished.
    void OnResumeButtonPressed();

    // Closes the screen and reports the offer finished, whether the resume button shows or not (a clip that
    // cannot play, a close from outside).
    void closeOffer();

    bool resumeButtonShown() const { return resumeShown_; }

protected:
    void update() override;
    // A screen that goes with its scene still reports its offer: the core waits for every ad to close.
    void onDestroy() override;

private:
    engine::Routine playLater(std::uint64_t opening);
    void showResume(bool shown);
    void reportFinished();

    engine::RoutineHandle play_;
    // Counts openings; a late step of an earlier one does nothing.
    std::uint64_t opening_ = 0;
    bool unreported_ = false;
    bool playRequested_ = false;
    bool resumeShown_ = false;
    // Real seconds left before the resume button shows.
    float resumeIn_ = 0.0f;
};

// The screen, built closed under the context's canvas like a row of the screen table (null without a canvas), with
// its clip from the resource set's content folder.
UIVideoScreen* buildVideoScreen(ScreenContext& context);

} // namespace grove
