/*
 * Builds and serves a scene's shared interface resources. UiResources::load copies the source
 * pointers, picks the language, then reads the screen timings and the character data, sending
 * failures to the report and carrying on with what it has. The other methods are lookups on the
 * finished set, and a missing atlas, region or timing gives an empty or null result.
 */
#include "ui/UiResources.h"

#include "ui/StringUtils.h"

#include "scene/ContentResult.h"

#include "engine/gfx/TextureAtlas.h"
#include "engine/log/Log.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace grove {
namespace {

constexpr const char* TAG = "ui";

// The first match wins: the Chinese edition overrides lang, and a non-empty lang overrides the
// environment.
engine::locale::LocaleRequest requestFor(const UiSources& s) {
    if (s.chineseEdition)
        return {"zh-cn", "CN"};
    if (!s.lang.empty())
        return engine::locale::parseLocaleName(s.lang);
    return engine::locale::requestFromEnvironment(std::getenv);
}

} // namespace

const engine::gfx::TextureAtlas* UiResources::atlas(const std::string& name) const {
    return atlases ? atlases(name) : nullptr;
}

UISprite UiResources::sprite(const std::string& atlasName, const std::string& region) const {
    UISprite s;
    if (!atlases)
        return s; // a set without pictures (the logic alone)
    const auto* a = atlas(atlasName);
    if (!a) {
        engine::Log::warn(TAG, "no atlas {} for {}", atlasName, region);
        return s;
    }
    // The size is taken from the region along with the picture, so a sprite whose region is
    // missing keeps its default size too.
    if (const auto* r = a->find(region)) {
        s.sprite = a->sprite(region);
        s.size = r->size;
    } else {
        engine::Log::warn(TAG, "no region {} in atlas {}", region, atlasName);
    }
    return s;
}

// Fonts are set only when both the chain and the glyph atlas are present; with one missing the
// text keeps its own. The raycast flag is cleared either way.
void UiResources::setFonts(engine::ui::RichText& text) const {
    if (fonts && glyphs)
        text.setFonts(fonts, glyphs);
    text.setRaycastTarget(false);
}

std::string UiResources::localize(std::string_view key) const {
    return StringUtils::Localize(localization, key);
}

bool UiResources::isLocaleChinese() const {
    return StringUtils::IsLocaleChinese(localization);
}

std::shared_ptr<const ScreenTweenAnimationInfo> UiResources::screenAnimation(std::string_view name) const {
    // The map's std::less<> lets find take the string_view directly, without building a
    // std::string.
    const auto it = screenAnimations.find(name);
    return it == screenAnimations.end() ? nullptr : it->second;
}

std::string UiResources::formatNumber(long long value) const {
    return engine::ui::formatNumber(value, 0, *numberFormat);
}

// The language has to be selected before the character data is read, because isLocaleChinese looks
// at r.localization.
UiResources UiResources::load(const UiSources& sources, LoadReport& report) {
    UiResources r;
    r.contentDir = sources.contentDir;
    r.atlases = sources.atlases;
    r.fonts = sources.fonts;
    r.glyphs = sources.glyphs;

    r.localization.loadDirectory(sources.contentDir / LOCALE_FOLDER);
    if (!r.localization.select(requestFor(sources)))
        report.add("texts", {LOCALE_FOLDER, "", "no locale table could be read; texts show their keys"});
    engine::Log::info(TAG, "language {} ({})", r.localization.languageName(), r.localization.languageCode());

    // In name order, so the report lists them the same way on every machine.
    std::vector<std::filesystem::path> timings;
    // With an error code, a folder that can't be opened yields an empty loop rather than an
    // exception, and the check after the loop reports it.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(sources.contentDir / SCREEN_ANIMATIONS_FOLDER, ec))
        if (e.path().extension() == ".json")
            timings.push_back(e.path());
    if (ec)
        report.add("screen timings", {SCREEN_ANIMATIONS_FOLDER, "", "cannot be listed: " + ec.message()});
    std::sort(timings.begin(), timings.end());
    for (const auto& path : timings) {
        // The path relative to the content folder is what readContent is given to name the file,
        // while the reading itself uses the full path.
        const std::string file = std::string(SCREEN_ANIMATIONS_FOLDER) + "/" + path.filename().string();
        auto info = readContent(file, [&] { return ScreenTweenAnimationInfo::readFile(path.string()); });
        // A record that fails is reported and skipped, so one bad file doesn't cost the others.
        // Stems can't clash, as the names come from one folder and share the extension.
        if (info)
            r.screenAnimations.emplace(path.stem().string(), std::move(info.value()));
        else
            report.add("screen timings", info.error());
    }

    auto characters = readContent(UICharacters::LIST_FILE, [&] {
        return UICharacters::readFiles(sources.contentDir, sources.core, r.isLocaleChinese());
    });
    // On failure r.characters stays null, which users of the set must allow for.
    if (characters)
        r.characters = std::move(characters.value());
    else
        report.add("character display data", characters.error());
    return r;
}

} // namespace grove
