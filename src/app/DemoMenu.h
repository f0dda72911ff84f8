// A small menu for the demonstration scene: a panel, a scroll list of buttons, a number and a Chinese line.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/gfx/Texture.h"
#include "engine/locale/Localization.h"
#include "engine/text/FontChain.h"
#include "engine/text/GlyphAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"

#include <memory>
#include <string>
#include <vector>

namespace grove {

// Fonts and pictures of the menu. Needs a current GL context to create and to destroy; keep it alive while
// the menu is drawn.
struct DemoMenuAssets {
    static constexpr const char* LATIN_FONT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Regular.ttf";
    static constexpr const char* FALLBACK_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* CJK_FONT = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

    // Throws (Font::ERR_LOAD) when a font is missing. Texts start in English.
    static std::unique_ptr<DemoMenuAssets> create();
    // The menu's language: lang (from --lang) or else the environment (LC_ALL, LC_MESSAGES, LANG); tables from
    // contentDir/locale when there are any, over the built-in English and Chinese ones.
    void chooseLanguage(const std::string& lang, const std::filesystem::path& contentDir);

    engine::locale::Localization locale;

    engine::text::FontLibrary library;
    std::unique_ptr<engine::text::FontChain> fonts;
    std::unique_ptr<engine::text::GlyphAtlas> atlas;
    std::shared_ptr<engine::gfx::Texture> panel; // 32 x 32 with rounded 8 px borders, sliced
    std::shared_ptr<engine::gfx::Texture> coin;
    std::shared_ptr<engine::ui::TextSpriteSet> sprites;
};

// Lives on the menu's canvas. Switches the canvas scaler with the orientation (portrait 1080 x 1920 matching
// width, landscape 1920 x 1080 matching height), scrolls the list so that a button selected by keys or a
// controller is shown, and shows the last click in the status line.
class DemoMenuController : public engine::Behaviour {
public:
    static constexpr int BUTTON_COUNT = 8;

    std::vector<engine::ComponentHandle<engine::ui::Button>> buttons;
    engine::ComponentHandle<engine::ui::RichText> status;
    engine::ComponentHandle<engine::ui::ScrollRect> scroll;
    int clicks = 0;
    std::string lastClicked;
    std::string levelFormat = "Level {0}"; // localised, "{0}" the level number

    void clicked(int index);

protected:
    void start() override;
    void update() override;
    void onDestroy() override { selection_.reset(); }

private:
    void follow(engine::GameObject* selected);
    std::optional<engine::Subscription> selection_;
    int orientation_ = -1;
};

// Adds the menu (a canvas with an EventSystem) to the world; the first button is the first selected.
DemoMenuController& addDemoMenu(engine::World& world, DemoMenuAssets& assets);

} // namespace grove
