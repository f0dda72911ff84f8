// Pictures of the settings, leaderboard and achievements screens with the baked hud atlas and the game's fonts, in
// portrait and landscape, and the settings screen in Chinese: test-pictures/settings_*.png and friends.
#include "UiPictures.h"

#include "scene/AccessibilitySettings.h"
#include "ui/Hud.h"
#include "ui/ScreenTable.h"
#include "ui/TweenButton.h"
#include "ui/UIKeyRebindRow.h"
#include "ui/SettingsLink.h"
#include "ui/UIAchievementsScreen.h"
#include "ui/UILeaderboardScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UISettingsScreen.h"
#include "ui/UiResources.h"

#include "scene/ContentResult.h"
#include "scene/InputController.h"

#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/text/Font.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIPass.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <gtest/gtest.h>

#include <string>

namespace grove {
namespace {

using engine::gfx::testing::channel;

// One picture to take. Besides the three names noted on its field, screen also takes "waiting",
// which opens the settings with a key row listening. A name that matches none of those compared in
// the test opens the achievements.
struct Shot {
    const char* png;
    const char* screen; // "settings", "leaderboard", "achievements"
    bool landscape;
    const char* lang;
    bool controller = false; // the key rows show the controller's buttons
};

// How much of the picture is the card's cream (the warm style, not a plain box).
double creamShare(const engine::gfx::Image& img) {
    // Every fourth pixel in both directions is sampled: a 960 by 540 picture gives 240 * 135 =
    // 32400 samples.
    int cream = 0, all = 0;
    for (int y = 0; y < img.height; y += 4)
        for (int x = 0; x < img.width; x += 4, ++all) {
            // The third channel is bounded on both sides: (250, 230, 200) counts as cream, while
            // pure white fails at 255 < 235 and a strong yellow fails at > 150. The sky behind the
            // card fails on the first channel, 0.45 * 255 being about 115.
            const auto p = img.pixel(x, y);
            cream += channel(p, 0) > 230 && channel(p, 1) > 205 && channel(p, 2) > 150 && channel(p, 2) < 235 ? 1 : 0;
        }
    // The cast keeps this from being an integer division, which would give 0 for any share below
    // one. An empty image gives NaN, which fails the check that uses it.
    return double(cream) / all;
}

// Each Shot runs through one test: build a world with the real atlas, fonts and content, fill the
// settings link with fixed answers, open one screen, let it settle and draw it to a png. The
// checks are coarse (enough cream, names inside their boxes); the picture itself is for the eye.
class SettingsPictureTest : public ::testing::TestWithParam<Shot> {};

TEST_P(SettingsPictureTest, Renders) {
    const Shot shot = GetParam();
    const int w = shot.landscape ? 960 : 540, h = shot.landscape ? 540 : 960;
    auto& window = engine::gfx::testing::headlessWindow(w, h);
    // Declared before the font chain, so it is destroyed after the fonts made from it.
    engine::text::FontLibrary library;
    // Neither of the first two fonts covers Chinese, so the Noto font has to be in the chain for
    // the zh-cn pictures.
    engine::text::FontChain fonts{std::vector<std::shared_ptr<const engine::text::Font>>{
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"),
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"),
        std::make_shared<engine::text::Font>(library, "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2)}};
    engine::text::GlyphAtlas glyphs{2048};
    const auto atlas = engine::gfx::TextureAtlas::load(test::builtHudAtlas());
    ASSERT_NE(atlas, nullptr);
    // Declared after the atlas, the fonts and the glyphs, so the world goes first on the way out:
    // its resources were loaded from sources that point to all three.
    engine::Engine engine;
    engine.platform().setScreenSize(w, h);
    auto& world = engine.world();

    LoadReport report;
    UiSources sources;
    sources.contentDir = GROVE_CONTENT_DIR;
    // Any name but "hud" gets no atlas. The lambda refers to the local pointer, which lives until
    // the end of the test.
    sources.atlases = [&](const std::string& name) { return name == "hud" ? atlas.get() : nullptr; };
    sources.fonts = &fonts;
    sources.glyphs = &glyphs;
    sources.lang = shot.lang;
    const UiResources& resources = world.services().emplace<UiResources>(UiResources::load(sources, report));
    // Checked before the screens are built, so no picture is taken of content that loaded with
    // complaints.
    ASSERT_TRUE(report.empty());

    auto& link = world.services().get<SettingsLink>();
    // Everything that depends on game services or consent is switched on, so the settings are
    // pictured with their fullest set of buttons.
    link.hasGameServices = [] { return true; };
    link.isLoggedInGameServices = [] { return true; };
    link.mustShowGamesServicesLoginLogoutButtons = [] { return true; };
    link.requireConsent = [] { return true; };
    // Answers before it returns, so the board needs no waiting. The requested count is ignored:
    // there are eleven entries whatever is asked for.
    link.loadLeaderboard = [](bool bestRun, int, std::function<void(LeaderboardPage)> done) {
        LeaderboardPage page;
        page.ok = true;
        const char* names[] = {"Kalmet", "Drovik", "Ada", "Juniper", "Bram", "Tove", "Olek", "Mira", "Sune", "Ilse", "Ruth"};
        // Scores fall steadily with the rank: best runs go from 240 down to 240 - 10 * 13 = 110,
        // totals from 24950 down to 15180.
        for (int i = 0; i < 11; ++i)
            page.entries.push_back({(bestRun ? 240 : 24950) - i * (bestRun ? 13 : 977), i + 1, names[i]});
        // Rank 38 lies outside the list and its score is below the last entry in both boards.
        page.own = LeaderboardEntry{bestRun ? 57 : 4210, 38, "You"};
        done(page);
    };
    // One row of each kind: complete, partly done, a name too long for one line, and a secret
    // still at 0.
    link.achievements = [] {
        return std::vector<AchievementEntry>{{"First chop", "", 100, false},
                                             {"Rage awakened", "", 100, false},
                                             {"Godlike", "", 40, false},
                                             {"Marathon: a thousand logs in one run without a miss", "", 10, false},
                                             {"", "", 0, true}};
    };
    world.services().get<AccessibilitySettings>().reducedMotion = true;

    // The reference size turns with the window and is twice as large on both axes: 1920 by 1080
    // for 960 by 540.
    auto& canvas = shot.landscape ? engine::ui::createCanvas(world, "UI", {1920, 1080}, 1.0f)
                                  : engine::ui::createCanvas(world, "UI", {1080, 1920}, 0.0f);
    world.createObject("EventSystem").addComponent<engine::ui::EventSystem>();
    world.createObject("Input").addComponent<InputController>().SetInputType(
        shot.controller ? engine::InputType::Controller : engine::InputType::Keyboard);
    auto& manager = world.createObject("UIScreenManager").addComponent<UIScreenManager>();
    Hud hud;
    ScreenContext context{world, resources, &canvas, hud, report};
    buildScreens(screenTable(), context, manager);
    for (int i = 0; i < 4; ++i)
        engine.step();
    // A std::string, so that the comparisons below look at the text and not at the pointer.
    const std::string which = shot.screen;
    if (which == "settings")
        manager.OpenScreen(manager.screens.SettingsScreen(), {}, false);
    else if (which == "waiting") {
        // Chop moved to another button, and a row waiting for its new key or button.
        world.services().get<AccessibilitySettings>().rebindPad(engine::ACTION_CHOP, SDL_CONTROLLER_BUTTON_X);
        auto* settings = manager.screens.SettingsScreen();
        manager.OpenScreen(settings, {}, false);
        engine.step();
        // The second row is the pause action's; chop, the first, shows its changed button in the
        // same picture.
        auto& row = *settings->keyRows[1].get();
        manager.SetSelectedObject(&row.button.get()->gameObject());
        row.StartListening();
    }
    else if (which == "leaderboard")
        manager.OpenScreen(manager.screens.LeaderboardScreen(), LeaderboardKind::BestRun, false);
    else
        manager.OpenScreen(manager.screens.AchievementsScreen(), {}, false);
    // Laid out every frame as the game's UI pass does, so the card fits the screen it has measured.
    for (int i = 0; i < 30; ++i) {
        engine::ui::UIPass::layout(world);
        engine.step();
    }

    // The play view's sky behind the dimmed backdrop.
    const auto img = test::renderCanvases(world, window, {0.45f, 0.7f, 0.9f, 1}, shot.png);
    // Of 32400 samples, more than 3888 must be cream.
    EXPECT_GT(creamShare(img), 0.12) << "the card is there";
    if (which == "achievements")
        // A long name shrinks into its box (two lines at the least size) instead of running under its progress and
        // out of the card.
        for (const auto& h : manager.screens.AchievementsScreen()->rows)
            if (const auto* row = h.get(); row && row->activeInHierarchy()) {
                // The name is the first child of a row. Rows without an achievement are inactive
                // and are skipped by the condition above.
                const auto* name = row->transform().children()[0]->gameObject().getComponent<engine::ui::RichText>();
                ASSERT_NE(name, nullptr);
                const auto size = name->preferredSize();
                ASSERT_TRUE(size.has_value());
                const glm::vec2 box = engine::ui::rectOf(name->gameObject()).sizeDelta();
                // One unit of slack absorbs rounding in the measured text.
                EXPECT_LE(size->x, box.x + 1.0f) << name->text();
                EXPECT_LE(size->y, box.y + 1.0f) << name->text();
            }
}

INSTANTIATE_TEST_SUITE_P(Screens, SettingsPictureTest,
                         ::testing::Values(Shot{"settings_portrait.png", "settings", false, "en"},
                                           Shot{"settings_landscape.png", "settings", true, "en"},
                                           Shot{"settings_zh.png", "settings", false, "zh-cn"},
                                           Shot{"settings_controller_landscape.png", "settings", true, "en", true},
                                           Shot{"settings_waiting_zh.png", "waiting", false, "zh-cn"},
                                           Shot{"settings_waiting_controller_landscape.png", "waiting", true, "en", true},
                                           Shot{"leaderboard_portrait.png", "leaderboard", false, "en"},
                                           Shot{"leaderboard_landscape.png", "leaderboard", true, "en"},
                                           Shot{"achievements_portrait.png", "achievements", false, "en"},
                                           Shot{"achievements_landscape.png", "achievements", true, "en"}),
                         [](const auto& info) {
                             // Test names may hold letters, digits and underscores, so the
                             // extension is cut off at the dot: "settings_zh.png" becomes
                             // "settings_zh". The file names must therefore differ before the dot
                             // as well.
                             std::string n = info.param.png;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
} // namespace grove
