#include "scene/CharacterBuilders.h"

#include "scene/CombinedLog.h"
#include "scene/LogGeometry.h"
#include "scene/Player.h"
#include "scene/SceneryBuilders.h"
#include "scene/SkeletonAnimationView.h"

#include "engine/components/SkeletonAnimation.h"
#include "engine/log/Log.h"

namespace grove {
namespace {

constexpr const char* TAG = "vell";

// A chopper figure: its skeleton drawn from its parts' atlas, driven by a Player.
engine::Prefab figurePrefab(VellAssets& assets, PlayerStats* stats, const nlohmann::json& figure, int layer,
                            std::string name) {
    return {std::move(name), [&assets, stats, figure, layer](engine::GameObject& o) {
                const auto& parts = figure.value("parts", nlohmann::json::array());
                const std::string atlas = parts.empty() ? "chopper_c1" : parts[0].value("atlas", "chopper_c1");
                auto& anim = o.addComponent<engine::SkeletonAnimation>(
                    assets.skeleton(figure.value("skeleton", "skeletons/character1_normal.json")),
                    &assets.atlas(atlas));
                anim.sortingLayer = layer;
                anim.orderInLayer = vell::FIGURE_ORDER;
                auto& view = o.addComponent<SkeletonAnimationView>(engine::handleOf(anim));
                auto& player = o.addComponent<Player>();
                player.playerStats = stats;
                player.skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(view));
                player.idleAnimationKey = figure.value("idleAnimationKey", "idle");
                player.idleAnimation2Key = figure.value("idleAnimation2Key", "idle2");
                player.hitAnimationKey = figure.value("hitAnimationKey", "swing");
                player.hitStartEvent = figure.value("hitStartEvent", "strike");
                player.hitDieEvent = figure.value("hitDieEvent", "freeze");
                player.lateHitEvent = figure.value("lateHitEvent", "late");
            }};
}

} // namespace

std::unique_ptr<CharacterConfigurationData> buildCharacterConfiguration(VellAssets& assets, int layer,
                                                                        const std::string& key,
                                                                        const CharacterConfigAsset& asset) {
    try {
        const auto& config = asset.document();
        auto data = std::make_unique<CharacterConfigurationData>();
        data->characterAxeOffset = config.value("characterAxeOffset", 0.0f);
        data->characterSpineObj =
            figurePrefab(assets, &assets.playerStats, config["characterSpineObj"], layer, "Chopper");
        data->characterRageSpineObj =
            figurePrefab(assets, &assets.playerStats, config["characterRageSpineObj"], layer, "Chopper rage");
        data->backgroundTheme = backgroundThemePrefab(assets, config.at("backgroundTheme"), layer);
        data->foregroundTheme = foregroundThemePrefab(assets, config.at("foregroundTheme"), layer);
        const glm::vec3 strikePoint{data->characterAxeOffset, CombinedLog{}.yOffset, 0.0f};
        data->characterSpineObj.position = strikePoint;
        data->characterRageSpineObj.position = strikePoint;
        return data;
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "character {}: {}", key, e.what());
        return nullptr;
    }
}

} // namespace grove
