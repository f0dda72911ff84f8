// The interface's shared resources for one scene: what the HUD, the scoreboard and every screen draw and speak with.
#pragma once

#include "ui/GameModeInterface.h"
#include "ui/ScreenTweenAnimationInfo.h"
#include "ui/UICharacters.h"

#include "engine/locale/Localization.h"
#include "engine/ui/NumberFormat.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {
namespace gfx {
class TextureAtlas;
}
namespace text {
class FontChain;
class GlyphAtlas;
} // namespace text
namespace ui {
class RichText;
}
} // namespace engine

namespace grove {

class LoadReport;
struct CoreLink;

// Where a scene's resource set comes from.
struct UiSources {
    std::filesystem::path contentDir;
    // Finds a baked atlas by name, null when there is none.
    std::function<const engine::gfx::TextureAtlas*(const std::string& name)> atlases;
    const engine::text::FontChain* fonts = nullptr;
    engine::text::GlyphAtlas* glyphs = nullptr;
    // The language asked for (--lang: "en", "zh-cn", "zh"); empty: the environment's (LC_ALL, LC_MESSAGES, LANG).
    std::string lang;
    // The Chinese edition speaks Chinese whatever was asked.
    bool chineseEdition = false;
    // The scene's core link, for the display data's current character; may be null, else outlives the set.
    const CoreLink* core = nullptr;
};

// One per scene, a scene service (world.services()), built once by the scene's assembly before the interface and
// read-only from then on: build a screen against it rather than passing atlases, fonts or texts of its own. The
// atlases and fonts are not owned and outlive the scene. Movable, not copyable: a scene has one set, and its
// objects keep pointers into it.
struct UiResources {
    // Screen timing records, each file's name without ".json" as its key ("panels").
    static constexpr const char* SCREEN_ANIMATIONS_FOLDER = "data/ui/screen_animations";
    static constexpr const char* LOCALE_FOLDER = "locale";

    UiResources() = default;
    UiResources(UiResources&&) = default;
    UiResources& operator=(UiResources&&) = default;
    UiResources(const UiResources&) = delete;
    UiResources& operator=(const UiResources&) = delete;

    // Where the set was read from; screens read their own content files (and clips) below it.
    std::filesystem::path contentDir;
    // Null or a null answer: no atlas of that name (pictures from it are left empty).
    std::function<const engine::gfx::TextureAtlas*(const std::string& name)> atlases;
    // Null fonts leave texts to RichText's defaults.
    const engine::text::FontChain* fonts = nullptr;
    engine::text::GlyphAtlas* glyphs = nullptr;
    // The scene's language, chosen once when the set is built.
    engine::locale::Localization localization;
    std::map<std::string, std::shared_ptr<const ScreenTweenAnimationInfo>, std::less<>> screenAnimations;
    // The format of every number text.
    const engine::ui::NumberFormatInfo* numberFormat = &engine::ui::NUMBER_FORMAT_INFO;
    // Null when the display data could not be read: texts keep their own colour, screens show no portraits.
    std::shared_ptr<const UICharacters> characters;

    const engine::gfx::TextureAtlas* atlas(const std::string& name) const;
    // The region of the named atlas with its size; empty when the set has no atlases, and empty and logged when the
    // atlas or the region is missing.
    UISprite sprite(const std::string& atlasName, const std::string& region) const;
    // Gives the text the set's fonts (when there are any); interface texts never catch the pointer.
    void setFonts(engine::ui::RichText& text) const;
    // The text of key in the scene's language, or the key itself (StringUtils::Localize).
    std::string localize(std::string_view key) const;
    // Null when there is no record of that name.
    std::shared_ptr<const ScreenTweenAnimationInfo> screenAnimation(std::string_view name) const;
    std::string formatNumber(long long value) const;
    // The scene speaks Chinese (StringUtils::IsLocaleChinese; the Chinese edition always does).
    bool isLocaleChinese() const;

    // Reads the locale tables, the screen timings and the display data; each problem goes to report and that part
    // is left out. Never throws.
    static UiResources load(const UiSources& sources, LoadReport& report);
};

} // namespace grove
