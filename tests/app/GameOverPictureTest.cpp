#include "ScreenPictures.h"

#include "../support/TempDir.h"

#include "ui/UIGameOverScreen.h"

#include "engine/components/RenderSystem.h"
#include "engine/gfx/Image.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove {
namespace {

using engine::gfx::Image;
using test::buttonOrange;
using test::shoot;

// The game-over screen of a real run's end, then mid-count-up with a new best run and with the bonus video offered,
// and the game-ended screen, portrait, landscape and in Chinese: pictures in build/<preset>/test-pictures/
// (gameover_<layout>_<moment>.png), checked for the play and watch buttons where the layout puts them.
TEST(GameOverPictureTest, CountUpVideoOfferAndGameEndedInEveryLayout) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const test::PictureLayout& layout : test::PICTURE_LAYOUTS) {
        SCOPED_TRACE(layout.name);
        test::TempDir dir("grove-pictures");
        GameSession session(test::pictureOptions(layout, dir / "saves"));
        test::ScreenDriver d(session);
        ASSERT_TRUE(test::loseARun(d));
        UIGameOverScreen* gameOver = d.screens().GameOverScreen();
        // The real run scored nothing: its 0 shows like any score.
        shoot(session, d, std::string("gameover_") + layout.name + "_zero");
        ASSERT_NE(gameOver->scoreText.get(), nullptr);
        EXPECT_EQ(gameOver->scoreText.get()->text(), "0 <sprite=0>");
        EXPECT_EQ(gameOver->scoreText.get()->color().a, 1.0f);
        // The board tells the numbers: the play view's counter is hidden under it, back when the screen goes.
        ASSERT_NE(gameOver->hudCounter.get(), nullptr);
        EXPECT_FALSE(gameOver->hudCounter.get()->activeSelf());
        // The pictures' results are made up: so is the total the counter lands on.
        gameOver->totalSource = [] { return 3880LL; };
        const bool portrait = layout.height > layout.width;
        const std::string prefix = std::string("gameover_") + layout.name + "_";

        const auto reopen = [&](const GameEndedResult& r) { test::showResult(d, r); };
        reopen(GameEndedResult(false, true, 1250, 3400, Character::None));
        ASSERT_TRUE(d.stepUntil([&] { return gameOver->shownScore() >= 600; }, 600));
        const Image counting = shoot(session, d, prefix + "count");
        // Play below the board in portrait, at the right in landscape.
        EXPECT_GT(portrait ? buttonOrange(counting, 0.25f, 0.65f, 0.75f, 0.8f)
                           : buttonOrange(counting, 0.65f, 0.3f, 0.95f, 0.5f),
                  2000);

        reopen(GameEndedResult(false, false, 480, 3400, Character::None, 350, [](GameEndedResult::BoolCB) {}));
        ASSERT_TRUE(d.stepUntil([&] { return !gameOver->IsCountingUp() && gameOver->shownScore() == 480; }, 900));
        d.steps(90);
        const Image video = shoot(session, d, prefix + "video");
        // The watch button on the board, under the total.
        EXPECT_GT(portrait ? buttonOrange(video, 0.2f, 0.5f, 0.8f, 0.62f) : buttonOrange(video, 0.2f, 0.6f, 0.6f, 0.8f),
                  2000);

        // A new character: its unlock picture over the button's left end, the whole label beside it.
        reopen(GameEndedResult(false, false, 480, 3400, Character::Character3));
        ASSERT_TRUE(d.stepUntil([&] { return !gameOver->IsCountingUp(); }, 900));
        d.steps(30);
        shoot(session, d, prefix + "character");
        const auto picture = gameOver->newCharacterVisual.get()->rectTransform().worldBounds();
        const auto* label = gameOver->newCharacterLabel.get();
        ASSERT_NE(label, nullptr);
        const auto box = engine::ui::rectOf(label->gameObject()).worldBounds();
        EXPECT_GE(box.x, picture.x + picture.width) << "the picture covers none of the label's box";
        ASSERT_TRUE(label->preferredSize().has_value());
        EXPECT_LE(label->preferredSize()->x, engine::ui::rectOf(label->gameObject()).sizeDelta().x + 1.0f)
            << label->text();

        d.manager()->ToggleScreen(gameOver, d.screens().GameEndedScreen(),
                                  std::any(static_cast<UIScreenTweened*>(gameOver)));
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().GameEndedScreen()); }, 300));
        d.steps(10);
        const Image ended = shoot(session, d, prefix + "ended");
        EXPECT_TRUE(gameOver->hudCounter.get()->activeSelf());
        EXPECT_GT(buttonOrange(ended, 0.25f, portrait ? 0.55f : 0.6f, 0.75f, portrait ? 0.7f : 0.85f), 2000);
        session.finish();
    }
}

} // namespace
} // namespace grove
