#include "ScreenPictures.h"

#include "../support/TempDir.h"

#include "ui/CharacterRowComponent.h"
#include "ui/CharacterStateLockedPanel.h"
#include "ui/CharacterStateUnlockedPanel.h"
#include "ui/CharactersUnlockProgressComponent.h"
#include "ui/UICharactersScreen.h"

#include "engine/gfx/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace grove {
namespace {

using engine::gfx::Image;
using test::shoot;

// Green of the tree's leaves in a box (fractions of the picture, y down).
int leafGreen(const Image& img, float x0, float y0, float x1, float y1) {
    int n = 0;
    for (int y = int(y0 * img.height); y < int(y1 * img.height); ++y)
        for (int x = int(x0 * img.width); x < int(x1 * img.width); ++x) {
            const std::uint8_t* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
            n += (p[1] > 120 && p[1] > p[0] + 30 && p[1] > p[2] + 40) ? 1 : 0;
        }
    return n;
}

// The characters screen of a player with 700 logs in all (the second character chosen and seen, the third unlocked
// but not yet shown): the unlock mid-animation as the tree reaches the third row, then the rows at rest with the
// fourth character's video offer, in portrait, landscape and Chinese (characters_<layout>_<moment>.png).
TEST(CharactersPictureTest, UnlockMidAnimationAndRowsAtRestInEveryLayout) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    for (const test::PictureLayout& layout : test::PICTURE_LAYOUTS) {
        SCOPED_TRACE(layout.name);
        test::TempDir dir("grove-pictures");
        GameSession session(test::pictureOptions(layout, dir / "saves"));
        test::ScreenDriver d(session);
        ASSERT_TRUE(d.stepUntil([&] { return d.ready(d.screens().LandingScreen()); }, 3000));
        // The first start's sign-in toast has gone.
        d.steps(300);
        GCore& core = GCore::get();
        core.addScore(700);
        core.setUnlockSeen(Character::Character2);
        core.setCurrentCharacter(Character::Character2);
        auto* screen = dynamic_cast<UICharactersScreen*>(d.screens().CharactersScreen());
        ASSERT_NE(screen, nullptr);
        const std::string prefix = std::string("characters_") + layout.name + "_";

        d.screens().LandingScreen()->OnCharactersButtonPressed();
        CharacterRowComponent* third = screen->row(Character::Character3);
        ASSERT_NE(third, nullptr);
        ASSERT_TRUE(d.stepUntil([&] { return third->lockedStatePanel.get()->exitingAnimated(); }, 600));
        d.steps(8);
        shoot(session, d, prefix + "unlock");

        ASSERT_TRUE(d.stepUntil([&] { return !screen->progressComponent.get()->growing(); }, 600));
        d.steps(150);
        const Image rest = shoot(session, d, prefix + "rows");
        EXPECT_TRUE(third->showsUnlocked());
        EXPECT_TRUE(screen->row(Character::Character4)->showsLocked());
        // The tree's crown among the lower rows, at the left.
        EXPECT_GT(leafGreen(rest, 0.0f, 0.3f, 0.35f, 1.0f), 500);
        // Every name fits its box, clear of the badge or offer beside it ("Lumber Lady" shrinks).
        for (const Character c : {Character::Character1, Character::Character2, Character::Character3,
                                  Character::Character4, Character::Character5, Character::Character6})
            for (const CharacterStatePanel* panel : std::initializer_list<const CharacterStatePanel*>{
                     screen->row(c)->lockedStatePanel.get(), screen->row(c)->unlockedStatePanel.get()}) {
                const auto* name = panel->infoName.get();
                const auto size = name->preferredSize();
                ASSERT_TRUE(size.has_value());
                EXPECT_LE(size->x, engine::ui::rectOf(name->gameObject()).sizeDelta().x + 1.0f) << name->text();
            }
        session.finish();
    }
}

} // namespace
} // namespace grove
