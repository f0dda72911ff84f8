/*
 * Checks the small UI components and the string helpers on a headless engine. The tests that need
 * a scene build their own UiEngine, fill the component's public fields by hand, run frames where
 * the component needs them, and then read rectangles, enabled flags or sprites. localeOf supplies
 * a one-table Localization to the string tests and to the picture swap. Where a test loops over
 * cases with a new engine in each turn, no state passes from one case to the next.
 */
#include "UiPictures.h"
#include "../engine/ui/UiEngine.h"

#include "ui/SoundTweenButton.h"
#include "ui/StringUtils.h"
#include "ui/UIButtonResizer.h"
#include "ui/UIChinaButtonSwither.h"
#include "ui/UIOrientationPair.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/locale/Localization.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace grove::test {
namespace {

using engine::ui::rectOf;
using engine::ui::testing::box;
using engine::ui::testing::UiEngine;

// A 300 x 80 label area between two graphics: the backdrop widens to the label plus its margins, the frame wider
// than that keeps its width; heights stay.
TEST(UIButtonResizer, WidensEachGraphicToTheFittedButtonOneFrameLater) {
    // Covers both orders: a request made while the object is inactive has to wait and be served
    // once it is active again.
    for (const bool startInactive : {false, true}) {
        SCOPED_TRACE(startInactive ? "asked while inactive" : "asked while active");
        UiEngine ui;
        engine::GameObject& button = box(*ui.canvas, "button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {10, 10});
        // Inactive while it is put together, so the rectangles and margins are filled in before
        // the resizer first becomes active.
        button.setActive(false);
        button.addComponent<engine::ui::LayoutElement>().setPreferredSize({300, 80});
        engine::GameObject& backdrop = box(*ui.canvas, "backdrop", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
        engine::GameObject& frame = box(*ui.canvas, "frame", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {500, 90});
        auto& resizer = button.addComponent<UIButtonResizer>();
        resizer.graphicRects = {engine::handleOf(rectOf(backdrop)), engine::handleOf(rectOf(frame))};
        // One margin for two graphics: it belongs to the backdrop at index 0, and the frame at
        // index 1 has none.
        resizer.graphicMargins = {20};
        if (startInactive) {
            // Switched on and off once, so the resizer has already been active when the request
            // reaches it in the inactive state.
            button.setActive(true);
            button.setActive(false);
            resizer.UpdateButtonSize();
            // However many frames pass while it is inactive, the request must stay pending and the
            // backdrop untouched.
            ui.frames(3);
            EXPECT_TRUE(resizer.resizePending());
            EXPECT_EQ(rectOf(backdrop).size(), glm::vec2(200, 100));
            button.setActive(true);
        } else {
            button.setActive(true);
            ui.frame();
            // The call only files the request; the size read straight after it must still be the
            // old one.
            resizer.UpdateButtonSize();
            EXPECT_EQ(rectOf(backdrop).size(), glm::vec2(200, 100));
        }
        // Two frames, because the button must first be fitted to its 300 x 80 label before the
        // graphics can be widened to it.
        ui.frame();
        ui.frame();
        EXPECT_FALSE(resizer.resizePending());
        EXPECT_EQ(rectOf(button).size(), glm::vec2(300, 80));
        // 300 for the label plus a margin of 20 on both sides gives 340; the frame is already
        // wider at 500 and is left alone.
        EXPECT_EQ(rectOf(backdrop).size(), glm::vec2(340, 100));
        EXPECT_EQ(rectOf(frame).size(), glm::vec2(500, 90));
        // The recorded sizes are those from before the widening: the backdrop's entry stays 200
        // although it is now 340 wide.
        EXPECT_EQ(resizer.graphicOriginalSizes, (std::vector<glm::vec2>{{200, 100}, {500, 90}}));
    }
}

TEST(SoundTweenButton, TheKnobSlidesAndTheLitBackgroundShowsWithSoundOn) {
    UiEngine ui;
    engine::GameObject& sw = box(*ui.canvas, "sound", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {240, 120});
    engine::GameObject& lit = engine::ui::createUIObject(sw, "lit");
    auto& litImage = lit.addComponent<engine::ui::Image>();
    engine::GameObject& knob = box(sw, "knob", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100});
    auto& button = sw.addComponent<SoundTweenButton>();
    // Half the knob's travel, which runs from -60 to 60. It differs from the default of 50, so the
    // check also proves that the field is used.
    button.buttonStateOffset = 60;
    button.buttonRectTransform = engine::handleOf(rectOf(knob));
    // The cast makes handleOf yield a handle to the base class Graphic, not to Image.
    button.activeBgrImage = engine::handleOf(static_cast<engine::ui::Graphic&>(litImage));
    // Off, on and off again tests both directions. No frame runs in between, so knob and
    // background must change within the call itself.
    for (const bool on : {false, true, false}) {
        button.SetSoundEnabled(on);
        EXPECT_EQ(rectOf(knob).anchoredPosition(), glm::vec2(on ? 60 : -60, 0));
        EXPECT_EQ(litImage.enabled(), on);
    }
    EXPECT_FLOAT_EQ(SoundTweenButton().buttonStateOffset, 50.0f);
}

// Builds a table with one real text, PLAY, and one empty text, EMPTY, and selects it by its code.
// The arguments are pasted into the JSON without escaping, so they must not contain quotes or
// backslashes.
engine::locale::Localization localeOf(const char* language, const char* code, const char* region) {
    engine::locale::Localization texts;
    const std::string json = std::string(R"({"language": ")") + language + R"(", "code": ")" + code +
                             R"(", "region": ")" + region + R"(", "entries": {"PLAY": "Play", "EMPTY": ""}})";
    texts.addTable(engine::locale::LocaleTable::parse(json, "test.json"));
    texts.select({code, ""});
    return texts;
}

TEST(StringUtils, ChineseByNameRegionOrOneOfTheFourCodes) {
    struct Case {
        const char *language, *code, *region;
        bool chinese;
    };
    // The code "zh" alone does not decide: with region HK and the name Cantonese the answer is no,
    // while region CN or the name ChineseSimplified turns the same code into a yes.
    const Case cases[] = {
        {"Traditional", "ZH-TW", "TW", true},
        {"Cantonese", "zh", "HK", false},
        {"Mandarin", "zh", "CN", true},
        {"ChineseSimplified", "zh", "", true},
        {"English", "en", "US", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StringUtils::IsLocaleChinese(localeOf(c.language, c.code, c.region)), c.chinese) << c.code;
}

// Two ways of having no text: EMPTY is in the table with an empty string, SIGN_IN_FAILED is not in
// it at all. Both give back the key.
TEST(StringUtils, AKeyWithoutATextShowsTheKey) {
    const auto texts = localeOf("English", "en", "US");
    EXPECT_EQ(StringUtils::Localize(texts, "PLAY"), "Play");
    EXPECT_EQ(StringUtils::Localize(texts, "EMPTY"), "EMPTY");
    EXPECT_EQ(StringUtils::Localize(texts, "SIGN_IN_FAILED"), "SIGN_IN_FAILED");
}

TEST(UIOrientationPair, TheCurrentOrientationsObjectIsTheSameOne) {
    for (const bool portrait : {true, false}) {
        UiEngine ui;
        // The orientation follows from the screen size, so it is set before the pair is asked:
        // 1080 x 1920 is portrait, 1920 x 1080 landscape.
        ui.engine.platform().setScreenSize(portrait ? 1080 : 1920, portrait ? 1920 : 1080);
        UIOrientationPair pair;
        engine::GameObject& p = ui.world().createObject("portrait");
        engine::GameObject& l = ui.world().createObject("landscape");
        pair.SetPortraitObject(p.handle());
        pair.SetLandscapeObject(l.handle());
        EXPECT_EQ(pair.SameOrientationObject(), portrait ? &p : &l);
        EXPECT_EQ(pair.DifferentOrientationObject(), portrait ? &l : &p);
    }
}

TEST(UIChinaButtonSwither, ShowsTheChinesePictureForTheLocaleOrTheEdition) {
    // Made before the atlas is loaded, since textures can only be created once a GL context
    // exists.
    engine::gfx::testing::headlessWindow(270, 480);
    const auto atlas = engine::gfx::TextureAtlas::load(builtHudAtlas());
    // Dereferences the sprite directly, so the names in the table below must be regions of the
    // baked atlas.
    const auto uvOf = [&](const char* region) { return atlas->sprite(region)->uv; };
    struct Case {
        const char* name;
        const char* code;
        bool edition;
        const char* shown;
    };
    const Case cases[] = {
        {"english", "en", false, "logo"},
        {"chinese locale", "zh-cn", false, "logo_zh"},
        {"chinese edition", "en", true, "logo_zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UiEngine ui;
        // The language name "Test" and the empty region say nothing about Chinese, so only the
        // code can make this locale Chinese.
        const auto texts = localeOf("Test", c.code, "");
        engine::GameObject& o = engine::ui::createUIObject(*ui.canvas, "logo");
        auto& image = o.addComponent<engine::ui::Image>();
        auto& swap = o.addComponent<UIChinaButtonSwither>();
        swap.image = engine::handleOf(image);
        swap.atlas = atlas.get();
        swap.normalSprite = "logo";
        swap.chinaSprite = "logo_zh";
        swap.localization = &texts;
        swap.chineseVersionSource = [&] { return c.edition; };
        // The fields are complete before this first frame, after which the chosen sprite is read.
        ui.frame();
        // Ends the test here if there is no sprite, because the next check dereferences it.
        ASSERT_TRUE(image.sprite());
        // Regions lie at different places in the atlas, so equal uv rectangles mean the same
        // picture.
        EXPECT_EQ(image.sprite()->uv, uvOf(c.shown));
    }
}

} // namespace
} // namespace grove::test
