#include "scene/SceneryBuilders.h"

#include "scene/BackgroundAnimationObject.h"
#include "scene/BackgroundThemeManager.h"
#include "scene/ForegroundTheme.h"
#include "scene/ForegroundThemeManager.h"
#include "scene/GroundHop.h"
#include "scene/SingleTheme.h"
#include "scene/SpriteBuilders.h"
#include "scene/ThemeBase.h"

#include "engine/log/Log.h"

#include <string>

namespace grove {
namespace {

constexpr const char* TAG = "vell";

// A scenery piece as a child of `parent` at its configured local position: its skeleton looping through a
// BackgroundAnimationObject when it has one, its still sprite otherwise (also when the skeleton fails to load).
engine::GameObject* sceneryPiece(engine::GameObject& parent, VellAssets& assets, const nlohmann::json& piece, int layer,
                                 const std::string& name) {
    const glm::vec3 at = vec2At(piece.value("position", nlohmann::json::array()));
    const int order = piece.value("sortingOrder", 0);
    const std::string skeleton = piece.value("skeleton", "");
    const std::string atlas = piece.contains("sprite") ? piece["sprite"].value("atlas", "") : "";
    if (!skeleton.empty() && !atlas.empty()) {
        auto& o = parent.world().createObject(name, &parent.transform());
        o.transform().setLocalPosition(at);
        try {
            configureIdle(o.addComponent<BackgroundAnimationObject>(),
                          addSceneryAnimation(o, assets, skeleton, atlas, layer, order), piece);
            return &o;
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "{}: {}", name, e.what());
            parent.world().destroy(o);
        }
    }
    if (piece.contains("sprite") && !piece["sprite"].value("region", "").empty())
        return &spriteObject(parent.world(), name, assets, piece["sprite"], at, layer, order, &parent.transform());
    return nullptr;
}

// An effect of the raised modes: its skeleton on a new child of `parent`, looping its idles. Null (logged) when
// the configuration has no such effect or its skeleton does not load.
template <class Fire>
Fire* modeFire(engine::GameObject& parent, VellAssets& assets, const nlohmann::json& effects, const char* key,
               int layer) {
    if (!effects.contains(key))
        return nullptr;
    const auto& e = effects[key];
    auto& o = parent.world().createObject(std::string("Fire_") + key, &parent.transform());
    try {
        auto view = addSceneryAnimation(o, assets, e.at("skeleton").get<std::string>(), e.value("atlas", "fx"), layer,
                                        e.value("sortingOrder", 60));
        auto& fire = o.addComponent<Fire>();
        configureIdle(fire, view, e);
        return &fire;
    } catch (const std::exception& ex) {
        engine::Log::warn(TAG, "fire {}: {}", key, ex.what());
        parent.world().destroy(o);
        return nullptr;
    }
}

} // namespace

engine::Prefab backgroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer) {
    return {"Background theme", [&assets, theme, layer](engine::GameObject& o) {
                o.addComponent<BackgroundTheme>();
                int i = 0;
                for (const auto& l : theme.value("layers", nlohmann::json::array()))
                    spriteObject(o.world(), "Layer_" + std::to_string(i++), assets, l["sprite"],
                                 vec2At(l.value("position", nlohmann::json::array())), layer,
                                 l.value("sortingOrder", 0), &o.transform());
                i = 0;
                for (const auto& a : theme.value("animations", nlohmann::json::array()))
                    sceneryPiece(o, assets, a, layer, "Piece_" + std::to_string(i++));
            }};
}

engine::Prefab foregroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer) {
    return {"Foreground theme", [&assets, theme, layer](engine::GameObject& o) {
                spriteObject(o.world(), "Foreground", assets, theme["sprite"],
                             vec2At(theme.value("position", nlohmann::json::array())), layer,
                             theme.value("sortingOrder", 50), &o.transform());
                if (theme.contains("groundDecoration")) {
                    const auto& g = theme["groundDecoration"];
                    auto* ground = sceneryPiece(o, assets, g, layer, "Ground");
                    auto* idle = ground ? ground->getComponent<BackgroundAnimationObject>() : nullptr;
                    if (idle && g.contains("hopAnimationKey")) {
                        auto& hop = ground->addComponent<GroundHop>();
                        hop.idle = engine::handleOf(*idle);
                        hop.hopAnimationKey = g["hopAnimationKey"].get<std::string>();
                        hop.bounce = &assets.bounce;
                    }
                }
                if (theme.value("kind", "ForegroundTheme") == "SingleTheme") {
                    auto& single = o.addComponent<SingleTheme>();
                    single.bounceMovementStats = &assets.bounce;
                    if (theme.contains("tableImage")) {
                        const auto& t = theme["tableImage"];
                        single.tableImage = spriteObject(o.world(), "Table", assets, t["sprite"],
                                                         vec2At(t.value("position", nlohmann::json::array())), layer,
                                                         t.value("sortingOrder", 45), &o.transform())
                                                .handle();
                    }
                    return;
                }
                auto& fg = o.addComponent<ForegroundTheme>();
                fg.bounceMovementStats = &assets.bounce;
                fg.hiddenYPos = theme.value("hiddenYPos", fg.hiddenYPos);
                fg.hideForeground = theme.value("hideForeground", fg.hideForeground);
            }};
}

void buildScenery(engine::World& world, VellAssets& assets, int layer) {
    const nlohmann::json& effects = assets.character().value("effectAnimations", nlohmann::json::object());
    auto& background = world.createObject("Background").addComponent<BackgroundThemeManager>();
    if (auto* god = modeFire<GodFireBackgroundAnimationObject>(background.gameObject(), assets, effects,
                                                               "godFireRising", layer)) {
        const auto& e = effects["godFireRising"];
        god->startPosY = e.value("startPosY", god->startPosY);
        god->endPosY = e.value("endPosY", god->endPosY);
        god->animDuration = e.value("animDuration", god->animDuration);
        god->transform().setLocalPosition({0.0f, god->endPosY, 0.0f});
        background.animationObject = engine::handleOf(*god);
    }
    auto& foreground = world.createObject("Foreground").addComponent<ForegroundThemeManager>();
    const auto strip = [&](const char* key) -> engine::ComponentHandle<FireBackgroundAnimationObject> {
        auto* fire = modeFire<FireBackgroundAnimationObject>(foreground.gameObject(), assets, effects, key, layer);
        if (!fire)
            return {};
        const auto& e = effects[key];
        fire->hiddenPosY = e.value("hiddenPosY", fire->hiddenPosY);
        fire->shownPositionY = e.value("shownPositionY", fire->shownPositionY);
        fire->transform().setLocalPosition({e.value("x", 0.0f), fire->hiddenPosY, 0.0f});
        fire->gameObject().setActive(false);
        return engine::handleOf(*fire);
    };
    foreground.fireObject = strip("fireStrip");
    foreground.secondFireObject = strip("secondFireStrip");
}

} // namespace grove
