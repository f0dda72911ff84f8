#include "SeededPlay.h"

#include "../support/TempDir.h"

#include "startup/UIVideoScreen.h"
#include "startup/VideoManager.h"
#include "ui/UIScreenManagerBase.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

// The automatic player meets the simulator's interstitial after the run that follows its first rage: it watches
// the clip to its end, closes it, and the runs go on to --exit-after-runs.
TEST(AutoplayVideoTest, AnAdShownDuringAutomaticPlayIsWatchedToItsEndAndTheRunsGoOn) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    test::TempDir data("grove-autoplay-video");
    Options o = test::seededPlay(data.path());
    o.exitAfterRuns = 4;
    o.frames = 60000;
    int opened = 0, closedWatched = 0;
    engine::Subscription open = UIScreenManagerBase::OnOpenScreenAnimationStarted.subscribe([&](UIScreenBase* s) {
        opened += dynamic_cast<UIVideoScreen*>(s) ? 1 : 0;
    });
    engine::Subscription close = UIScreenManagerBase::OnCloseScreenAnimationStarted.subscribe([&](UIScreenBase* s) {
        const auto* video = dynamic_cast<UIVideoScreen*>(s);
        const auto* clip = video ? video->videoManager.get() : nullptr;
        closedWatched += clip && clip->videoPlayed ? 1 : 0;
    });
    const GameRunSummary summary = test::playSession(o);
    EXPECT_EQ(summary.runs, 4u);
    EXPECT_LT(summary.frames, 60000u) << "it quit after its runs";
    EXPECT_GE(opened, 1) << "an interstitial was seen";
    EXPECT_EQ(closedWatched, opened);
}

} // namespace
} // namespace grove
