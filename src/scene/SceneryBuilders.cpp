/*
 * Turns JSON settings for themes and effects into templates whose build functions add sprites,
 * skeleton animations and behaviour components to a new object. Most of the work happens when a
 * template is instantiated, not when it is made. The build functions therefore copy the settings
 * they need but hold the assets by reference, so the assets must outlive the templates and the
 * objects that point into them. Effects also request their skeleton and atlas up front, so one
 * that cannot load is left out instead of failing at each use.
 */
#include "scene/SceneryBuilders.h"

#include "scene/BackgroundAnimationObject.h"
#include "scene/BackgroundThemeManager.h"
#include "scene/ForegroundTheme.h"
#include "scene/ForegroundThemeManager.h"
#include "scene/GroundHop.h"
#include "scene/LogGeometry.h"
#include "scene/SceneryWings.h"
#include "scene/SingleTheme.h"
#include "scene/SpriteBuilders.h"
#include "scene/ThemeBase.h"

#include "engine/log/Log.h"

#include <optional>
#include <string>

namespace grove {
namespace {

constexpr const char* TAG = "vell";

// A scenery piece as a child of `parent` at its configured local position: its skeleton looping through a
// BackgroundAnimationObject when it has one, its still sprite otherwise (also when the skeleton fails to load).
engine::GameObject* sceneryPiece(engine::GameObject& parent, VellAssets& assets, const nlohmann::json& piece, int layer,
                                 const std::string& name) {
    const glm::vec3 at = vec2At(memberOr(piece, "position"));
    const int order = integerOr(piece, "sortingOrder", 0);
    const std::string skeleton = piece.value("skeleton", "");
    // The sprite entry names the atlas for the skeleton as well, so a piece with a skeleton but no
    // sprite atlas is not animated and goes straight to the still sprite.
    const auto& sprite = memberOr(piece, "sprite");
    const std::string atlas = sprite.is_object() ? sprite.value("atlas", "") : "";
    if (!skeleton.empty() && !atlas.empty()) {
        auto& o = parent.world().createObject(name, &parent.transform());
        o.transform().setLocalPosition(at);
        try {
            configureIdle(o.addComponent<BackgroundAnimationObject>(),
                          addSceneryAnimation(o, assets, skeleton, atlas, layer, order), piece);
            return &o;
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "{}: {}", name, e.what());
            // Discards the half-built object. Control then falls through to the sprite below,
            // which makes its own object under the same name.
            parent.world().destroy(o);
        }
    }
    if (sprite.is_object() && !sprite.value("region", "").empty())
        return &spriteObject(parent.world(), name, assets, sprite, at, layer, order, &parent.transform());
    // Neither a working skeleton nor a sprite region: callers that use the result must check for
    // null.
    return nullptr;
}

// An effect of the raised modes as a template: its skeleton on the object, looping its idles through a Fire. None
// (logged) when its skeleton or atlas does not load; the scenery managers keep what they had.
template <class Fire, class Tune>
std::optional<engine::Prefab> modeFire(VellAssets& assets, const nlohmann::json& effects, const char* key, int layer,
                                       Tune tune) {
    // In nlohmann::json, contains is also false for a value that is not an object, so absent
    // effect settings end here without an exception.
    if (!effects.contains(key))
        return std::nullopt;
    const nlohmann::json e = effects[key];
    try {
        // at throws when the key is missing, so an effect without a skeleton name ends in the
        // catch below; only the atlas has a default.
        const std::string skeleton = e.at("skeleton").get<std::string>();
        const std::string atlas = e.value("atlas", "fx");
        // The results are dropped on purpose: asking for both now brings a load failure to this
        // catch, where it can still prevent the template, and not to an object being built later.
        assets.skeleton(skeleton);
        assets.atlas(atlas);
        engine::Prefab fire{std::string("Fire_") + key, [&assets, e, skeleton, atlas, layer, tune](engine::GameObject& o) {
                                builtSafely("fire", [&] {
                                    auto view = addSceneryAnimation(o, assets, skeleton, atlas, layer,
                                                                    integerOr(e, "sortingOrder", 60));
                                    auto& f = o.addComponent<Fire>();
                                    configureIdle(f, view, e);
                                    // Runs after configureIdle, so the effect's own settings are
                                    // applied to a component whose idles are already set up.
                                    tune(f, e);
                                });
                            }};
        fire.active = false;
        return fire;
    } catch (const std::exception& ex) {
        engine::Log::warn(TAG, "fire {}: {}", key, ex.what());
        return std::nullopt;
    }
}

// A fire strip in front of the scenery, hidden below the screen until a raised mode shows it.
std::optional<engine::Prefab> fireStrip(VellAssets& assets, const nlohmann::json& effects, const char* key, int layer) {
    auto fire = modeFire<FireBackgroundAnimationObject>(
        assets, effects, key, layer, [](FireBackgroundAnimationObject& f, const nlohmann::json& e) {
            // The component's current value is the fallback, so a key left out of the settings
            // keeps the default from its class.
            f.hiddenPosY = numberOr(e, "hiddenPosY", f.hiddenPosY);
            f.shownPositionY = numberOr(e, "shownPositionY", f.shownPositionY);
        });
    if (fire) {
        // The const operator[] requires the key to exist. A filled `fire` proves that it does,
        // because modeFire returns nothing otherwise.
        const auto& e = effects[key];
        // The starting height must match the hiddenPosY the component receives when built, so both
        // read the same key and share one default, taken here from a temporary component. With a
        // hiddenPosY of -9, the template is placed at -9 and the component's field is -9 too.
        fire->position = {numberOr(e, "x", 0.0f), numberOr(e, "hiddenPosY", FireBackgroundAnimationObject{}.hiddenPosY),
                          0.0f};
    }
    return fire;
}

// What a wide view's mirrored copies of the picture lay over themselves; without its picture they go bare (logged).
void addWingPatch(engine::GameObject& picture, const VellAssets& assets, const nlohmann::json& patch) {
    const auto& ref = memberOr(patch, "sprite");
    const auto& atlasName = memberOr(ref, "atlas");
    const auto& regionName = memberOr(ref, "region");
    // Names are checked to be strings before get, which throws on other types. A missing name, an
    // unknown atlas and an unknown region thus all end in the same empty sprite and one warning.
    const auto* atlas = atlasName.is_string() ? assets.findAtlas(atlasName.get<std::string>()) : nullptr;
    const auto sprite =
        atlas && regionName.is_string() ? atlas->sprite(regionName.get<std::string>()) : std::nullopt;
    if (!sprite) {
        engine::Log::warn(TAG, "{}: no wing patch picture {}", picture.name(), ref.dump());
        return;
    }
    auto& p = picture.addComponent<SceneryWingPatch>();
    p.sprite = *sprite;
    p.offset = glm::vec2(vec2At(memberOr(patch, "position")));
}

} // namespace

engine::Prefab backgroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer) {
    return {"Background theme", [&assets, theme, layer](engine::GameObject& o) {
                // Added before any layer or piece is built, so one that throws cannot leave the
                // object without its theme component.
                o.addComponent<BackgroundTheme>();
                builtSafely("background theme", [&] {
                    int i = 0;
                    for (const auto& l : arrayOr(theme, "layers")) {
                        auto& picture = spriteObject(o.world(), "Layer_" + std::to_string(i++), assets,
                                                     memberOr(l, "sprite"), vec2At(memberOr(l, "position")), layer,
                                                     integerOr(l, "sortingOrder", 0), &o.transform());
                        if (l.contains("wingPatch"))
                            addWingPatch(picture, assets, l["wingPatch"]);
                    }
                    // Pieces are numbered separately from layers. The number advances even when
                    // sceneryPiece returns null, so names follow positions in the settings: if the
                    // second of three yields nothing, the objects are Piece_0 and Piece_2.
                    i = 0;
                    for (const auto& a : arrayOr(theme, "animations"))
                        sceneryPiece(o, assets, a, layer, "Piece_" + std::to_string(i++));
                });
            }};
}

engine::Prefab foregroundThemePrefab(VellAssets& assets, const nlohmann::json& theme, int layer) {
    return {"Foreground theme", [&assets, theme, layer](engine::GameObject& o) {
                builtSafely("foreground theme", [&] {
                    spriteObject(o.world(), "Foreground", assets, memberOr(theme, "sprite"),
                                 vec2At(memberOr(theme, "position")), layer, integerOr(theme, "sortingOrder", 50),
                                 &o.transform());
                    if (const auto& g = memberOr(theme, "groundDecoration"); !g.is_null()) {
                        auto* ground = sceneryPiece(o, assets, g, layer, "Ground");
                        // Only a piece whose skeleton loaded carries this component. A ground that
                        // fell back to its still sprite gives null and gets no hop, even when the
                        // settings name a hop animation.
                        auto* idle = ground ? ground->getComponent<BackgroundAnimationObject>() : nullptr;
                        if (idle && g.contains("hopAnimationKey")) {
                            auto& hop = ground->addComponent<GroundHop>();
                            hop.idle = engine::handleOf(*idle);
                            hop.hopAnimationKey = g["hopAnimationKey"].get<std::string>();
                            // Points at the shared values without copying them, so the assets must
                            // live as long as this component uses them.
                            hop.bounce = &assets.bounce;
                        }
                    }
                });
                // A missing kind counts as ForegroundTheme. The default is wrapped in a json value
                // so that a kind of another type simply compares unequal instead of throwing, and
                // is_object comes first because value throws on anything but an object.
                if (theme.is_object() && theme.value("kind", nlohmann::json("ForegroundTheme")) == "SingleTheme") {
                    auto& single = o.addComponent<SingleTheme>();
                    single.bounceMovementStats = &assets.bounce;
                    builtSafely("foreground theme", [&] {
                        if (const auto& t = memberOr(theme, "tableImage"); !t.is_null())
                            single.tableImage = spriteObject(o.world(), "Table", assets, memberOr(t, "sprite"),
                                                             vec2At(memberOr(t, "position")), layer,
                                                             integerOr(t, "sortingOrder", 45), &o.transform())
                                                    .handle();
                    });
                    // Leaves before the ForegroundTheme below is added, so an object carries one
                    // of the two theme components, not both.
                    return;
                }
                auto& fg = o.addComponent<ForegroundTheme>();
                fg.bounceMovementStats = &assets.bounce;
                builtSafely("foreground theme", [&] {
                    fg.hiddenYPos = numberOr(theme, "hiddenYPos", fg.hiddenYPos);
                    // A value that is not a boolean throws here, after the component was added and
                    // its height set, so the flag keeps its class default.
                    fg.hideForeground = theme.value("hideForeground", fg.hideForeground);
                });
            }};
}

CharacterEffects characterEffects(VellAssets& assets, const nlohmann::json& effects, int layer) {
    CharacterEffects out;
    out.godFireRising = modeFire<GodFireBackgroundAnimationObject>(
        assets, effects, "godFireRising", layer, [](GodFireBackgroundAnimationObject& god, const nlohmann::json& e) {
            god.startPosY = numberOr(e, "startPosY", god.startPosY);
            god.endPosY = numberOr(e, "endPosY", god.endPosY);
            god.animDuration = numberOr(e, "animDuration", god.animDuration);
        });
    // The template is placed at the end height, not at startPosY. As with the strips, a temporary
    // component supplies the same default that the built one falls back to.
    if (out.godFireRising)
        out.godFireRising->position = {
            0.0f, numberOr(effects["godFireRising"], "endPosY", GodFireBackgroundAnimationObject{}.endPosY), 0.0f};
    out.fireStrip = fireStrip(assets, effects, "fireStrip", layer);
    out.secondFireStrip = fireStrip(assets, effects, "secondFireStrip", layer);
    if (effects.contains("explosion")) {
        // Not made through modeFire, since it has no idle loop to configure: the template holds
        // just the skeleton at a fixed sorting order and, unlike the fires, is not marked
        // inactive.
        const nlohmann::json e = effects["explosion"];
        try {
            const std::string skeleton = e.at("skeleton").get<std::string>();
            const std::string atlas = e.value("atlas", "fx");
            assets.skeleton(skeleton);
            assets.atlas(atlas);
            out.explosion = engine::Prefab{"Explosion", [&assets, skeleton, atlas, layer](engine::GameObject& o) {
                                               addSceneryAnimation(o, assets, skeleton, atlas, layer,
                                                                   vell::EXPLOSION_ORDER);
                                           }};
            out.boomAnimationKey = e.value("boomAnimationKey", "boom");
            // Joins the two names into one label: atlas "fx" and skeleton "blast" give "fx/blast".
            out.explosionSource = atlas + "/" + skeleton;
        } catch (const std::exception& ex) {
            engine::Log::warn(TAG, "explosion: {}", ex.what());
        }
    }
    return out;
}

// Creates just the two manager objects; neither is handed a theme template here.
void buildScenery(engine::World& world) {
    world.createObject("Background").addComponent<BackgroundThemeManager>();
    world.createObject("Foreground").addComponent<ForegroundThemeManager>();
}

} // namespace grove
