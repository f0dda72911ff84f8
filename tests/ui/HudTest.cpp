/*
 * Builds the real HUD from its content files in a headless 270 by 480 window and checks what the
 * player would see. Each test creates a HudRun, raises game events through the static
 * EventsController triggers, steps frames at 60 per second and reads texts, positions, scales and
 * alphas from the components. What an event changes at once is checked before stepping, and what
 * an animation changes is checked after a stretch of simulated time. The last test also draws a
 * frame and counts pixels.
 */
#include "../engine/gfx/HeadlessGl.h"

#include "scene/EventsController.h"
#include "scene/GameplayLinks.h"
#include "ui/FailedTextController.h"
#include "ui/GameModeInterface.h"
#include "ui/HitMessage.h"
#include "ui/Hud.h"
#include "ui/ImageFlasher.h"
#include "ui/MultiplierTextContainer.h"
#include "ui/ScoreCounter.h"
#include "ui/ScoreTextContainer.h"
#include "ui/UICharacters.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UiResources.h"
#include "ui/WarningPanel.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UIPass.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove {
namespace {

using engine::gfx::testing::channel;

// The atlas is a build product, so it is looked up under GROVE_BUILD_DIR, or under the working
// directory when that variable is unset.
std::filesystem::path builtAtlas() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    return std::filesystem::path(build ? build : ".") / "content" / "atlases" / "hud.atlas.json";
}

std::string hudJson() {
    return std::string(GROVE_CONTENT_DIR) + "/data/ui/hud.json";
}

// Member order matters, since members are built top to bottom and destroyed in reverse: the window
// exists before the atlases, the library before the font made from it, and the engine before the
// pass that takes its world. The window is only a reference, so the run does not own it.
struct HudRun {
    engine::gfx::Window& window = engine::gfx::testing::headlessWindow(270, 480);
    engine::text::FontLibrary library;
    engine::text::FontChain fonts{std::vector<std::shared_ptr<const engine::text::Font>>{
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")}};
    engine::text::GlyphAtlas glyphs{1024};
    std::unique_ptr<engine::gfx::TextureAtlas> atlas = engine::gfx::TextureAtlas::load(builtAtlas());
    engine::Engine engine;
    engine::ui::UIPass pass{engine.world()};
    UiResources resources;
    Hud hud;

    // The screen size and resources are filled in before buildHud uses them, and the gameplay
    // screen is entered last, followed by one step so that tests start from a HUD that has been
    // through a frame.
    explicit HudRun(bool chinese = false, std::shared_ptr<const UICharacters> characters = {}, bool prompt = false) {
        engine.platform().setScreenSize(270, 480);
        engine.addHook(pass);
        // Any name but "hud" yields no atlas. The function captures this, so a HudRun must stay
        // where it was constructed.
        resources.atlases = [this](const std::string& name) { return name == "hud" ? atlas.get() : nullptr; };
        resources.fonts = &fonts;
        resources.glyphs = &glyphs;
        resources.characters = std::move(characters);
        resources.localization.loadDirectory(std::filesystem::path(GROVE_CONTENT_DIR) / "locale");
        resources.localization.select({"en", "US"});
        HudOptions options;
        options.ratingDrivesRun = false;
        options.prompt = prompt;
        hud = buildHud(engine.world(), HudConfig::readFile(hudJson(), chinese), resources, options);
        // Opened directly: these tests need no screen stack.
        hud.gameplayScreen.get()->scoreSource = [] { return 0LL; };
        // Switched off before OnEnter, so that no entry animation of the screen mixes with the
        // timings measured in the tests.
        hud.gameplayScreen.get()->IsAnimated = false;
        hud.gameplayScreen.get()->OnEnter({});
        engine.step();
    }
    // The pass is declared after the engine and so is destroyed first. Unhooking it here, before
    // any member goes, keeps the engine from holding a hook to a dead pass.
    ~HudRun() { engine.removeHook(pass); }

    // Adding a half rounds to the nearest whole frame: 0.25 s gives 15 steps and 1.3 s gives 78.
    // Lengths under 1/120 s give none.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
            engine.step(1.0 / 60.0);
    }
    // Null counts as not shown. Only activity in the hierarchy is looked at, so a fully
    // transparent object still counts as shown and tests check alpha separately.
    static bool shown(const engine::Component* c) { return c && c->gameObject().activeInHierarchy(); }
    // Finds a sprite's name backwards by comparing texture coordinates with each atlas region. An
    // image without a sprite, or with one that matches no region, gives an empty name.
    std::string region(const engine::ui::Image& image) const {
        for (const auto& [name, r] : atlas->regions())
            if (image.sprite() && atlas->sprite(name) && atlas->sprite(name)->uv == image.sprite()->uv)
                return name;
        return "";
    }
    engine::gfx::Image render() {
        engine::gfx::Renderer renderer;
        engine::gfx::Camera clear;
        // In 8-bit channels this is about 26, 77, 128, the values the pixel test measures against.
        // Change both together.
        clear.clearColor = {0.1f, 0.3f, 0.5f, 1};
        clear.cullingMask = engine::ui::UIPass::worldCullingMask();
        renderer.render(clear, window.screen());
        engine::ui::UIPass::draw(engine.world(), renderer, window.screen());
        return engine::gfx::Image::capture(window.screen());
    }
};

TEST(HudTest, ScoreReadsGroupedWithTheLogIconAndBumpsOnChange) {
    HudRun h;
    auto* score = h.hud.score.get();
    ASSERT_NE(score, nullptr);
    auto* text = score->text.get();
    EXPECT_EQ(text->text(), "0 <sprite=0>");
    ASSERT_EQ(text->spriteSet()->sprites.size(), 1u);

    h.hud.gameplayScreen.get()->scoreSource = [] { return 1234LL; };
    // The counter reads scoreSource again on this event; replacing the source alone does not
    // change the text.
    EventsController::TriggerOnPointsChange();
    EXPECT_EQ(text->text(), "1,234 <sprite=0>");
    h.run(0.1f);
    EXPECT_GT(score->transform().localScale().x, 1.05f);
    h.run(0.5f);
    EXPECT_FLOAT_EQ(score->transform().localScale().x, 1.0f);

    // Here the total travels with the event, so the text shows it although scoreSource still
    // returns 1234.
    EventsController::TriggerOnUpdateTotalPoints(1234567);
    EXPECT_EQ(text->text(), "1,234,567 <sprite=0>");

    // Laid out at half size (landscape), it swells from there and comes back there, also when changes come quicker
    // than a swell lasts.
    h.run(0.5f);
    score->transform().setLocalScale({0.5f, 0.5f, 1.0f});
    for (const long long total : {1234568LL, 1234569LL}) {
        EventsController::TriggerOnUpdateTotalPoints(total);
        h.run(0.1f);
        EXPECT_GT(score->transform().localScale().x, 0.52f);
        // The second change arrives 0.1 s into the first swell. If the counter took its current,
        // swollen scale as its resting size, swells would add up; the limit of 0.61, or 1.22 times
        // the resting 0.5, and the exact return to 0.5 below guard against that.
        EXPECT_LT(score->transform().localScale().x, 0.61f);
    }
    h.run(0.5f);
    EXPECT_FLOAT_EQ(score->transform().localScale().x, 0.5f);
}

TEST(HudTest, ChoppedLogPointsRiseOnTheirSideWithoutSeparatorsAndAreReused) {
    HudRun h;
    auto* container = h.hud.scoreTexts.get();
    ASSERT_NE(container, nullptr);
    // Counted before any hit, so the search below covers just the texts made in advance.
    const std::size_t children = container->transform().childCount();
    EXPECT_EQ(children, static_cast<std::size_t>(ScoreTextContainer::WARM_COUNT));

    EventsController::TriggerOnLogHit(LogDirection::Right, 1234);
    EventsController::TriggerOnLogHit(LogDirection::Left, 5);
    std::vector<const engine::ui::RichText*> shown;
    for (std::size_t i = 0; i < children; ++i)
        if (auto* t = container->transform().child(i)->gameObject().getComponent<engine::ui::RichText>();
            HudRun::shown(t))
            shown.push_back(t);
    ASSERT_EQ(shown.size(), 2u);
    // The texts come in child order and are handed out in that order, so the right-hand hit,
    // raised first, is at index 0.
    EXPECT_EQ(shown[0]->text(), "+1234");
    EXPECT_EQ(shown[0]->rectTransform().anchoredPosition(), container->spawnRightText);
    EXPECT_EQ(shown[1]->text(), "+5");
    h.run(0.25f);
    EXPECT_NEAR(shown[0]->rectTransform().anchoredPosition().y, container->spawnRightText.y + container->step, 1e-3f);
    EXPECT_NEAR(shown[0]->alpha(), 0.98f, 1e-3f);
    // After 1.25 s in all the text is hidden and already back at its spawn point, ready for its
    // next use.
    h.run(1.0f);
    EXPECT_FALSE(HudRun::shown(shown[0]));
    EXPECT_EQ(shown[0]->rectTransform().anchoredPosition(), container->spawnRightText);
    // No frame runs between these hits, so twelve texts are needed at once. The total of exactly
    // 12 shows that the existing ones are used up before new ones are added.
    for (int i = 0; i < 12; ++i)
        EventsController::TriggerOnLogHit(LogDirection::Left, i);
    EXPECT_EQ(container->transform().childCount(), 12u);
}

TEST(HudTest, ChoppedLogPointsTakeTheCurrentCharactersBonusColour) {
    Character current = Character::Character1;
    // The characters are given the address of core, and its callback refers to current, so both
    // are declared before the characters and the HUD and outlive them.
    CoreLink core;
    core.getCurrentCharacter = [&current] { return current; };
    const auto characters = UICharacters::readFiles(GROVE_CONTENT_DIR, &core);
    HudRun h(false, characters);
    auto* container = h.hud.scoreTexts.get();
    // Calls the container directly because that returns the text to inspect. Only red, green and
    // blue are compared, as alpha belongs to the fade.
    const auto colourOf = [&](Character c) {
        current = c;
        const glm::vec4 expected = characters->GetCharacterConfiguration(c).data->bonusPointsColor;
        const auto* t = container->AnimateScoreText(LogDirection::Left, 3);
        h.run(0.25f);
        EXPECT_EQ(glm::vec3(t->color()), glm::vec3(expected)) << toString(c);
        EXPECT_NEAR(t->alpha(), 0.98f, 1e-3f); // the fade still decides how opaque it is
        return glm::vec3(t->color());
    };
    // Requires two characters with different colours; otherwise a container that ignored the
    // character could pass. Each call sets current itself, so the order in which the arguments are
    // evaluated does not matter.
    EXPECT_NE(colourOf(Character::Character1), colourOf(Character::Character4));
    // A character without display data keeps the texts in the default colour rather than losing them.
    current = Character::None;
    EventsController::TriggerOnLogHit(LogDirection::Right, 7);
    const auto* last = container->AnimateScoreText(LogDirection::Right, 8);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(glm::vec3(last->color()), glm::vec3(container->color));
}

TEST(HudTest, ThePlayPromptFlashesItsTextLowOnTheViewAndIsMadeOnlyWithOne) {
    HudRun h(false, {}, /*prompt*/ true);
    auto* flasher = h.hud.prompt.get();
    ASSERT_NE(flasher, nullptr);
    auto* text = flasher->gameObject().getComponent<engine::ui::RichText>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(), "Tap to chop!");
    // The flasher fades the text component itself rather than a separate picture.
    EXPECT_EQ(flasher->image.get(), text);
    h.run(0.25f);
    EXPECT_GT(text->alpha(), 0.3f);
    EXPECT_LT(text->alpha(), 0.7f);
    // Below the chopper's feet (the lowest fifth of the view) and centred.
    const auto& rt = text->rectTransform();
    EXPECT_EQ(rt.anchorMin(), glm::vec2(0.5f, 0.0f));
    // With the anchor at the bottom edge, y counts up from there. Position plus half the height is
    // the text's top edge, which must stay under 1920 / 5 = 384 canvas units.
    EXPECT_LT(rt.anchoredPosition().y + rt.size().y / 2, 1920.0f / 5);

    HudRun without;
    EXPECT_FALSE(without.hud.prompt.get());
}

TEST(HudTest, BadgeShowsTheRaisedMultiplierOnceAndLeavesAtOne) {
    HudRun h;
    auto* badge = h.hud.multiplier.get();
    auto* group = badge->canvasGroup.get();
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    // Taken before the first event, because the badge moves while it is presented and must come
    // back to this x.
    const glm::vec2 rest = engine::ui::rectOf(badge->gameObject()).anchoredPosition();

    EventsController::TriggerOnTNTBonusHit(2);
    EXPECT_TRUE(HudRun::shown(badge->x2Image.get()));
    EXPECT_FALSE(HudRun::shown(badge->x3Image.get()));
    h.run(0.5f);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
    // An unchanged multiplier does not start the animation over.
    const glm::vec2 shownAt = engine::ui::rectOf(badge->gameObject()).anchoredPosition();
    EventsController::TriggerOnTNTBonusHit(2);
    h.run(0.1f);
    EXPECT_NEAR(group->alpha(), 1.0f, 1e-4f);
    EXPECT_EQ(engine::ui::rectOf(badge->gameObject()).anchoredPosition(), shownAt);
    // Now 4.1 s after the first event (0.5 + 0.1 + 3.5) the presentation is over: the badge is
    // back at its resting x, at half scale.
    h.run(3.5f);
    EXPECT_NEAR(engine::ui::rectOf(badge->gameObject()).anchoredPosition().x, rest.x, 1e-3f);
    EXPECT_NEAR(badge->transform().localScale().x, 0.5f, 1e-4f);

    EventsController::TriggerOnTNTBonusHit(3);
    EXPECT_TRUE(HudRun::shown(badge->x3Image.get()));
    EXPECT_FALSE(HudRun::shown(badge->x2Image.get()));
    // Follows the raise to 3 with no frame between, so leaving must also take over from an
    // animation that has only just begun.
    EventsController::TriggerOnTNTBonusHit(1);
    h.run(0.5f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_EQ(badge->currentMultiplier, 1);
}

TEST(HudTest, RatingTableLaterRowsDecideAndGodlikeNeedsTheTopMultiplier) {
    HudRun h;
    auto* rating = h.hud.rating.get();
    struct Case {
        int count, multiplier;
        Awesomeness rating;
        const char* region;
    };
    // Group size and multiplier go in, rating and picture name come out. Twelve logs are godlike
    // at x3 but only epic at x2, and a single log gives Good with an empty picture name, meaning
    // no row matched.
    const Case cases[] = {
        {2, 1, Awesomeness::Good, "rating_good"},
        {3, 1, Awesomeness::Fantastc, "rating_fantastic"},
        {5, 2, Awesomeness::Amazing, "rating_amazing"},
        {7, 1, Awesomeness::Epic, "rating_epic"},
        {12, 2, Awesomeness::Epic, "rating_epic"},
        {12, 3, Awesomeness::Godlike, "rating_godlike"},
        {1, 1, Awesomeness::Good, ""},
    };
    for (const auto& c : cases) {
        const auto [a, region] = rating->rate(c.count, c.multiplier);
        EXPECT_EQ(a, c.rating) << c.count << " at x" << c.multiplier;
        EXPECT_EQ(region, c.region) << c.count << " at x" << c.multiplier;
    }
    // A group of 4 already has a rating in the table, so getting Epic shows that the row added
    // last wins.
    rating->messages.push_back({4, 4, "rating_epic", Awesomeness::Epic});
    EXPECT_EQ(rating->rate(4, 1).first, Awesomeness::Epic);
    // With this flag set, a group of 2, which the table rates Good, comes out as Amazing.
    rating->world().services().get<ForcedRating>().forceEpic = true;
    EXPECT_EQ(rating->rate(2, 1).first, Awesomeness::Amazing);
}

TEST(HudTest, EachRatingSlidesInShowsItsPictureAndIgnoresGroupsWhileShowing) {
    HudRun h;
    auto* rating = h.hud.rating.get();
    auto* image = rating->image.get();
    EXPECT_FALSE(HudRun::shown(image));
    // One HUD serves all counts, so each message must be gone before the next group ends: 1.3 s to
    // reach the centre plus 2.2 s to leave.
    for (int count : {2, 3, 4, 6, 9}) {
        EventsController::TriggerOnLogGroupEnd(LogDirection::Left, count);
        ASSERT_TRUE(rating->messageShown());
        EXPECT_TRUE(HudRun::shown(image));
        const std::string expected = rating->rate(count, 1).second;
        EXPECT_EQ(h.region(*image), expected) << count;
        // No frame has run yet, so the event itself must place the picture far to the left;
        // otherwise it would flash at its old position.
        EXPECT_LT(image->rectTransform().anchoredPosition().x, -500.0f);
        EventsController::TriggerOnLogGroupEnd(LogDirection::Left, 2); // while showing: no message
        EXPECT_EQ(h.region(*image), expected);
        h.run(1.3f);
        EXPECT_NEAR(image->rectTransform().anchoredPosition().x, 0.0f, 1.0f) << count;
        h.run(2.2f);
        EXPECT_FALSE(rating->messageShown()) << count;
        EXPECT_FALSE(HudRun::shown(image));
    }
}

TEST(HudTest, WarningShowsOnTheSideOfTheGroupThenGoes) {
    for (const auto side : {LogDirection::Left, LogDirection::Right}) {
        HudRun h;
        auto* panel = h.hud.warnings.get();
        auto* left = panel->leftWarningImage.get();
        auto* right = panel->rightWarningImage.get();
        EXPECT_FALSE(HudRun::shown(left));
        EXPECT_FALSE(HudRun::shown(right));
        EventsController::TriggerOnLogGroupWarning(side);
        h.run(0.3f);
        EXPECT_EQ(HudRun::shown(left), side == LogDirection::Left);
        EXPECT_EQ(HudRun::shown(right), side == LogDirection::Right);
        const auto* image = side == LogDirection::Left ? left : right;
        EXPECT_GT(image->transform().localScale().x, 0.5f);
        // World bounds are in screen pixels here, and 135 is half of the 270-pixel width.
        EXPECT_EQ(image->rectTransform().worldBounds().center().x < 135.0f, side == LogDirection::Left);
        h.run(1.0f);
        EXPECT_FALSE(HudRun::shown(left));
        EXPECT_FALSE(HudRun::shown(right));
        // The scale is back at 1 once the picture is hidden, so the pop leaves nothing behind for
        // the next warning.
        EXPECT_FLOAT_EQ(image->transform().localScale().x, 1.0f);
    }
}

TEST(HudTest, ModeBannerPopsInWithSlowMotionAndUsesChinesePictures) {
    for (const bool chinese : {false, true}) {
        // Only the HUD configuration is read as Chinese; the constructor still selects US English,
        // so the banner pictures depend on this flag and not on the language.
        HudRun h(chinese);
        auto* mode = h.hud.mode.get();
        auto* banner = mode->modeImage.get();
        EXPECT_FALSE(HudRun::shown(banner));
        EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
        EXPECT_FALSE(HudRun::shown(banner));
        EventsController::TriggerOnGameplayModeChange(GameMode::God);
        EXPECT_TRUE(HudRun::shown(banner));
        EXPECT_EQ(h.region(*banner), chinese ? "banner_god_zh" : "banner_god");
        // The event sets the enlarged starting scale itself, and the banner then shrinks to 1
        // within 0.4 s.
        EXPECT_FLOAT_EQ(banner->transform().localScale().x, 1.6f);
        h.run(0.4f);
        EXPECT_NEAR(banner->transform().localScale().x, 1.0f, 1e-3f);
        EXPECT_FLOAT_EQ(h.engine.world().clock().timeScale(), 0.5f);
        h.run(2.0f); // 0.9 s of game time at half speed
        EXPECT_FLOAT_EQ(h.engine.world().clock().timeScale(), 1.0f);
        h.run(2.0f);
        EXPECT_FALSE(HudRun::shown(banner));
        EventsController::TriggerOnGameplayModeChange(GameMode::Rage);
        EXPECT_EQ(h.region(*banner), chinese ? "banner_rage_zh" : "banner_rage");
    }
}

TEST(HudTest, FailureWordBouncesInAtTheLossAndClearsAtTheNextRun) {
    HudRun h;
    auto* failed = h.hud.failed.get();
    auto* group = failed->group.get();
    EXPECT_FALSE(HudRun::shown(group));
    EventsController::TriggerOnPreGameOverEvent(EventsController::TNT_GAME_OVER_MESSAGE);
    EXPECT_TRUE(HudRun::shown(group));
    EXPECT_EQ(failed->text.get()->text(), "FAILED");
    h.run(0.4f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
    EXPECT_NEAR(group->transform().localScale().x, 1.0f, 1e-4f);
    // Hiding also puts the scale back to its start value, so the word can bounce in afresh at the
    // next loss.
    EventsController::TriggerOnGameStart();
    EXPECT_FALSE(HudRun::shown(group));
    EXPECT_FLOAT_EQ(group->transform().localScale().x, FailedTextController::START_SCALE);
}

TEST(HudTest, RendersScoreBadgeAndRatingOverAPlainBackground) {
    HudRun h;
    h.hud.gameplayScreen.get()->scoreSource = [] { return 1234LL; };
    EventsController::TriggerOnPointsChange();
    EventsController::TriggerOnTNTBonusHit(2);
    EventsController::TriggerOnLogGroupEnd(LogDirection::Left, 9);
    // At 1.3 s the rating has reached the centre and has not begun to leave, while the badge is
    // still on show.
    h.run(1.3f);
    const auto img = h.render();
    // Saved for looking at by eye; the checks below use the captured pixels, not the file.
    img.writePng(engine::gfx::testing::pictureDir() / "hud.png");
    // Counts pixels in a rectangle whose right and bottom edges are excluded.
    const auto differs = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const auto p = img.pixel(x, y);
                // Sums the differences of the three channels from the background. The margin of 60
                // absorbs rounding and faint blending, so only clearly drawn pixels count.
                if (std::abs(channel(p, 0) - 26) + std::abs(channel(p, 1) - 77) + std::abs(channel(p, 2) - 128) > 60)
                    ++n;
            }
        return n;
    };
    // Top centre: the score's digits and icon; the middle: the rating; the badge mid-view; a bottom corner empty.
    EXPECT_GT(differs(60, 20, 210, 55), 200);
    EXPECT_GT(differs(40, 160, 230, 200), 1000);
    EXPECT_GT(differs(110, 100, 160, 145), 500);
    // Rows count downwards from the top, so this is the bottom left corner. A count of zero also
    // proves that the HUD lays no tint over the whole view.
    EXPECT_EQ(differs(0, 420, 40, 480), 0);
    // The digits are white.
    int white = 0;
    // Red and blue must both be high, which rules out the background (26 and 128) and warm colours
    // with little blue.
    for (int y = 20; y < 55; ++y)
        for (int x = 60; x < 210; ++x)
            if (channel(img.pixel(x, y), 0) > 230 && channel(img.pixel(x, y), 2) > 230)
                ++white;
    EXPECT_GT(white, 30);
}

} // namespace
} // namespace grove
