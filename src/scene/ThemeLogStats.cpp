/*
 * Reads a character's log textures and splinter pictures from JSON, and answers texture lookups by
 * log id. Reading fills the plain list; the map behind the lookup is built at the first
 * GetLogTexture or Initialize.
 */
#include "scene/ThemeLogStats.h"

#include "scene/TuningReader.h"

namespace grove {

void ThemeLogStats::Initialize() {
    // Once built, the map no longer follows the list: entries added to textures later are not
    // found while initialized stays true.
    if (initialized)
        return;
    for (const auto& t : textures)
        formatedTextures[t.logID] = t.logTexture;
    initialized = true;
}

// The pointer leads into the map's own entry, so it must not outlive this object.
const SpriteKey* ThemeLogStats::GetLogTexture(const std::string& logID) {
    Initialize();
    auto it = formatedTextures.find(logID);
    return it == formatedTextures.end() ? nullptr : &it->second;
}

namespace {

SpriteKey spriteOf(const nlohmann::json& json, const std::string& name) {
    TuningReader r(json, name);
    SpriteKey k{r.text("atlas"), r.text("region")};
    r.finish();
    return k;
}

} // namespace

ThemeLogStats ThemeLogStats::fromJson(const nlohmann::json& json, const std::string& file) {
    TuningReader r(json, file);
    ThemeLogStats s;
    s.character = r.character("character");
    const auto& list = r.array("textures");
    for (std::size_t i = 0; i < list.size(); ++i) {
        // The element's name carries its index, so the reader knows which entry of the list it is
        // working on.
        TuningReader e(list[i], r.elementName("textures", i));
        ThemeLogConnection c;
        c.logID = e.text("logID");
        c.logTexture = spriteOf(e.object("logTexture"), e.fieldName("logTexture"));
        s.textures.push_back(std::move(c));
        e.finish();
    }
    // This key may be absent, unlike textures, which is asked for unconditionally. A null still
    // counts as present and goes to the reader.
    if (json.is_object() && json.contains("splinterMaterial")) {
        const auto& splinters = r.array("splinterMaterial");
        for (std::size_t i = 0; i < splinters.size(); ++i)
            s.splinterMaterial.push_back(spriteOf(splinters[i], r.elementName("splinterMaterial", i)));
    }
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
