#include "ScreenPictures.h"

#include "../support/TempDir.h"

#include "startup/UIVideoScreen.h"
#include "startup/VideoManager.h"
#include "ui/TweenButton.h"
#include "ui/UIGameOverScreen.h"

#include "engine/components/RenderSystem.h"
#include "engine/gfx/Image.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/video/VideoPlayer.h"
#include "game/GCore.h"
#include "native/Ads.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove {
namespace {

using engine::gfx::Image;
using test::buttonOrange;
using test::shoot;

// Pixels of the clip's green grass and forest in a box (fractions of the picture, y down).
int grass(const Image& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            n += (p[1] > 110 && p[1] > p[0] + 25 && p[1] > p[2] + 25) ? 1 : 0;
        }
    return n;
}

// The bonus video of a game-over screen on the desktop: the watch button opens the video screen with the game's own
// clip (built by the content pipeline), watched to its end it shows the play button, and its close button counts
// the bonus on. Pictures mid-clip and at the end in portrait and landscape (video_<layout>_<moment>.png).
TEST(VideoPictureTest, TheBonusVideoPlaysTheGamesOwnClipVisiblyAndOnlyAWatchedOneCounts) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const test::PictureLayout& layout : test::PICTURE_LAYOUTS) {
        if (std::string(layout.lang) != "en")
            continue;
        SCOPED_TRACE(layout.name);
        test::TempDir dir("grove-video-pictures");
        GameSession session(test::pictureOptions(layout, dir / "saves"));
        test::ScreenDriver d(session);
        ASSERT_TRUE(test::loseARun(d));
        UIGameOverScreen* gameOver = d.screens().GameOverScreen();

        // A result with the bonus on offer, its video the core's own rewarded video.
        GCore& core = GCore::get();
        core.getAds().loadReward();
        std::vector<bool> answers;
        const GameEndedResult offer(false, false, 480, 3400, Character::None, 350, [&](GameEndedResult::BoolCB cb) {
            core.showReward([&answers, cb](bool completed) {
                answers.push_back(completed);
                cb(completed);
            });
        });
        test::showResult(d, offer);
        ASSERT_TRUE(d.stepUntil([&] { return !gameOver->IsCountingUp() && gameOver->shownScore() == 480; }, 900));
        gameOver->OnWatchAdButtonPressed();

        auto* video = dynamic_cast<UIVideoScreen*>(d.manager()->GetScreenOnTop());
        ASSERT_TRUE(d.stepUntil([&] {
            video = dynamic_cast<UIVideoScreen*>(d.manager()->GetScreenOnTop());
            return video != nullptr;
        }, 60)) << "the simulator's rewarded video is seen";
        VideoManager* clip = video->videoManager.get();
        ASSERT_NE(clip, nullptr);
        ASSERT_TRUE(d.stepUntil([&] { return clip->videoPlayer && clip->videoPlayer->currentFrame() >= 60; }, 600))
            << clip->clipPath();
        EXPECT_EQ(clip->videoPlayer->width(), 360);
        EXPECT_EQ(clip->videoPlayer->height(), 640);
        const bool portrait = layout.height > layout.width;
        const std::string prefix = std::string("video_") + layout.name + "_";
        clip->videoPlayer->waitBuffered(std::chrono::milliseconds(500));
        const Image playing = shoot(session, d, prefix + "playing");
        // The clip fills the portrait screen and stands in the middle of the landscape one, black at its sides.
        EXPECT_GT(grass(playing, portrait ? 0.1f : 0.4f, 0.6f, portrait ? 0.9f : 0.6f, 0.95f), 2000);
        if (!portrait) {
            EXPECT_LT(grass(playing, 0.0f, 0.0f, 0.25f, 1.0f), 50) << "black beside the clip";
        }
        EXPECT_TRUE(answers.empty()) << "nothing reported while it plays";
        // The tag and the close button (and the countdown beside it) lie beside the clip, never over its own score or
        // buttons.
        const auto clipBox = clip->rawImage.get()->rectTransform().worldBounds();
        for (const char* control : {"AdTag", "ResumeButton"}) {
            engine::GameObject* shown = d.button(video, control);
            ASSERT_NE(shown, nullptr) << control;
            const auto box = engine::ui::rectOf(*shown).worldBounds();
            EXPECT_FALSE(box.x < clipBox.x + clipBox.width && clipBox.x < box.x + box.width &&
                         box.y < clipBox.y + clipBox.height && clipBox.y < box.y + box.height)
                << control << " over the clip";
        }

        ASSERT_TRUE(d.stepUntil([&] { return clip->videoPlayed; }, 900));
        d.steps(30);
        const Image ended = shoot(session, d, prefix + "ended");
        EXPECT_FLOAT_EQ(clip->playButtonCanvasGroup.get()->alpha(), 1.0f);
        // The play button over the last picture, low in the middle.
        EXPECT_GT(buttonOrange(ended, 0.3f, portrait ? 0.7f : 0.72f, 0.7f, portrait ? 0.85f : 0.92f), 1500);

        d.click(video->resumeButton.SameOrientationObject());
        ASSERT_EQ(answers, std::vector<bool>{true});
        ASSERT_TRUE(d.stepUntil([&] { return gameOver->shownScore() == 480 + 350; }, 300))
            << "the bonus is counted on";
        EXPECT_FALSE(d.manager()->IsScreenOpen(video));

        // Closed early, then with no clip to play: nothing granted, and neither the video screen nor the game-over
        // screen's overlay stays.
        if (portrait) {
            const auto offerAgain = [&] {
                core.getAds().loadReward();
                test::showResult(d, offer);
                ASSERT_TRUE(d.stepUntil([&] { return !gameOver->IsCountingUp() && gameOver->shownScore() == 480; },
                                        900));
                gameOver->OnWatchAdButtonPressed();
                ASSERT_TRUE(gameOver->adOverlay.get()->activeSelf());
            };
            offerAgain();
            ASSERT_TRUE(d.stepUntil([&] { return clip->isPlaying() && d.ready(video); }, 120));
            d.steps(60);
            d.click(video->resumeButton.SameOrientationObject());
            EXPECT_EQ(answers, (std::vector<bool>{true, false}));

            const test::TempDir empty("grove-no-clip");
            clip->resourceDir = empty.path();
            offerAgain();
            ASSERT_TRUE(d.stepUntil([&] { return answers.size() == 3; }, 120)) << "a clip that cannot play ends";
            EXPECT_FALSE(answers.back());
            for (int i = 0; i < 2; ++i) {
                d.steps(60);
                EXPECT_FALSE(d.manager()->IsScreenOpen(video));
                EXPECT_FALSE(gameOver->adOverlay.get()->activeSelf());
                EXPECT_EQ(gameOver->shownScore(), 480) << "nothing granted";
            }
        }
        session.finish();
    }
}

} // namespace
} // namespace grove
