// libFuzzer target: any bytes as a character's configuration (out of a content bundle) are turned into the
// character's templates or refused with a logged error, and the sceneries' templates are instantiated; nothing may
// crash, show undefined behaviour or throw while a template is instantiated (that happens inside a frame).
#include "scene/CharacterBuilders.h"
#include "scene/SceneryBuilders.h"

#include "engine/core/World.h"
#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The shipped sources: tuning and skeletons load, atlases are not baked there, so figures stop at their atlas.
    static grove::VellAssets assets = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return grove::VellAssets(GROVE_CONTENT_DIR);
    }();
    const auto doc =
        engine::json::parseOrDiscard<nlohmann::json>(std::string(reinterpret_cast<const char*>(data), size));
    if (!doc.is_object())
        return 0;
    const grove::CharacterConfigAsset asset("fuzz", doc);
    grove::buildCharacterConfiguration(assets, 3, "fuzz", asset);
    engine::World world;
    for (const char* key : {"backgroundTheme", "foregroundTheme"}) {
        const auto it = doc.find(key);
        if (it == doc.end())
            continue;
        const auto prefab = key[0] == 'b' ? grove::backgroundThemePrefab(assets, *it, 3)
                                          : grove::foregroundThemePrefab(assets, *it, 3);
        world.instantiate(prefab);
    }
    if (const auto it = doc.find("effectAnimations"); it != doc.end() && it->is_object()) {
        const auto effects = grove::characterEffects(assets, *it, 3);
        for (const auto* fire : {&effects.godFireRising, &effects.fireStrip, &effects.secondFireStrip, &effects.explosion})
            if (*fire)
                world.instantiate(**fire);
    }
    return 0;
}
