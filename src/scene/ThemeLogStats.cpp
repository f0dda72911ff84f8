/*
 * Loads a character's log textures and asset key from JSON. The texture list is turned into a map
 * on the first lookup, and later lookups use the map alone.
 */
#include "scene/ThemeLogStats.h"

#include "scene/TuningReader.h"

namespace grove {

void ThemeLogStats::Initialize() {
    // Pairs added to the list after the first lookup are not found while this flag stays set.
    if (initialized)
        return;
    for (const auto& t : textures)
        formatedTextures[t.logID] = t.logTexture;
    initialized = true;
}

const std::string* ThemeLogStats::GetLogTexture(const std::string& logID) {
    Initialize();
    auto it = formatedTextures.find(logID);
    // Points into the map, so it must not outlive this object.
    return it == formatedTextures.end() ? nullptr : &it->second;
}

ThemeLogStats ThemeLogStats::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    ThemeLogStats s;
    s.character = r.character("character");
    const auto& list = r.array("textures");
    for (std::size_t i = 0; i < list.size(); ++i) {
        TuningReader e(list[i], r.elementName("textures", i));
        s.textures.push_back({e.text("logID"), e.text("logTexture")});
        // Checked per element, because the outer finish() sees top-level keys only.
        e.finish();
    }
    s.splinterMaterial = r.text("splinterMaterial", "");
    r.finish();
    return s;
}

AssetCharacterConfig AssetCharacterConfig::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    AssetCharacterConfig c;
    c.character = r.character("character");
    c.assetKey = r.text("assetKey");
    r.finish();
    return c;
}

} // namespace grove
