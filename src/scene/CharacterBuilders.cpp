/*
 * Translates a character's JSON document into prefabs and numbers. The work has two phases: assets
 * and texts are resolved while the configuration is built, whereas a figure's components are
 * created by a stored lambda each time its prefab is instantiated. Errors thrown in the first
 * phase end in one catch, so the caller gets a complete configuration or null.
 */
#include "scene/CharacterBuilders.h"

#include "scene/CombinedLog.h"
#include "scene/LogGeometry.h"
#include "scene/Player.h"
#include "scene/SceneryBuilders.h"
#include "scene/SkeletonAnimationView.h"
#include "scene/SpriteBuilders.h"

#include "engine/components/SkeletonAnimation.h"
#include "engine/log/Log.h"

namespace grove {
namespace {

constexpr const char* TAG = "vell";

// A chopper figure: its skeleton drawn from its parts' atlas, driven by a Player.
engine::Prefab figurePrefab(VellAssets& assets, PlayerStats* stats, const nlohmann::json& figure, int layer,
                            std::string name) {
    // Checked here, so a figure that cannot be drawn fails the configuration instead of its instances.
    const auto skeleton = assets.skeleton(figure.at("skeleton").get<std::string>());
    // The first part's atlas serves the whole figure. Its address is stored in the prefab, so the
    // atlas must outlive the prefab and the figures made from it.
    const auto* atlas = &assets.atlas(figure.at("parts").at(0).at("atlas").get<std::string>());
    // Read now, so that a text of the wrong kind fails the configuration, not a frame that instantiates the figure.
    struct Keys {
        std::string idle, idle2, hit, hitStart, hitDie, lateHit;
    };
    // A missing key takes the default given here, so a figure without hitAnimationKey swings with
    // "swing".
    const Keys keys{figure.value("idleAnimationKey", "idle"),    figure.value("idleAnimation2Key", "idle2"),
                    figure.value("hitAnimationKey", "swing"),    figure.value("hitStartEvent", "strike"),
                    figure.value("hitDieEvent", "freeze"),       figure.value("lateHitEvent", "late")};
    // The keys are captured by value because the JSON may be gone when a figure is instantiated;
    // stats is captured as a pointer and must stay alive.
    return {std::move(name), [stats, keys, layer, skeleton, atlas](engine::GameObject& o) {
                auto& anim = o.addComponent<engine::SkeletonAnimation>(skeleton, atlas);
                anim.sortingLayer = layer;
                anim.orderInLayer = vell::FIGURE_ORDER;
                auto& view = o.addComponent<SkeletonAnimationView>(engine::handleOf(anim));
                auto& player = o.addComponent<Player>();
                player.playerStats = stats;
                // The cast gives the handle the base type, which is how Player refers to its view.
                player.skeletonAnimation = engine::handleOf(static_cast<SkeletonView&>(view));
                player.idleAnimationKey = keys.idle;
                player.idleAnimation2Key = keys.idle2;
                player.hitAnimationKey = keys.hit;
                player.hitStartEvent = keys.hitStart;
                player.hitDieEvent = keys.hitDie;
                player.lateHitEvent = keys.lateHit;
            }};
}

} // namespace

std::unique_ptr<CharacterConfigurationData> buildCharacterConfiguration(VellAssets& assets, int layer,
                                                                        const std::string& key,
                                                                        const CharacterConfigAsset& asset) {
    try {
        const auto& config = asset.document();
        auto data = std::make_unique<CharacterConfigurationData>();
        data->characterAxeOffset = numberAt(config, "characterAxeOffset");
        data->logStats = ThemeLogStats::fromJson(config.at("logStats"), key + ": logStats");
        data->characterSpineObj =
            figurePrefab(assets, &assets.playerStats, config.at("characterSpineObj"), layer, "Chopper");
        // Both figures point to the same playerStats, so a change to it reaches the normal and the
        // rage chopper alike.
        data->characterRageSpineObj =
            figurePrefab(assets, &assets.playerStats, config.at("characterRageSpineObj"), layer, "Chopper rage");
        data->backgroundTheme = backgroundThemePrefab(assets, config.at("backgroundTheme"), layer);
        data->foregroundTheme = foregroundThemePrefab(assets, config.at("foregroundTheme"), layer);
        // The effects section is optional and defaults to an empty object, while the sections read
        // with at throw when they are missing.
        data->effects =
            characterEffects(assets, config.value("effectAnimations", nlohmann::json::object()), layer);
        // The height comes from a default-constructed CombinedLog, so figures and logs share one
        // source for it. The positions are set after both prefabs are assigned, since assigning a
        // prefab replaces its position too.
        const glm::vec3 strikePoint{data->characterAxeOffset, CombinedLog{}.yOffset, 0.0f};
        data->characterSpineObj.position = strikePoint;
        data->characterRageSpineObj.position = strikePoint;
        return data;
    } catch (const std::exception& e) {
        // The partly filled configuration has already been freed by its unique_ptr here, and the
        // key tells which character failed.
        engine::Log::error(TAG, "character {}: {}", key, e.what());
        return nullptr;
    }
}

} // namespace grove
