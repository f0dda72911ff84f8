/*
 * Turns pieces of JSON configuration into checked values, and those into sprites and skeletons on
 * objects. The readers all go through memberOr, which makes a missing member and a JSON null look
 * the same, and they rethrow number errors as ConfigValueError with the key in front. The builders
 * differ in how they fail: an unknown atlas or region is logged and the renderer stays, while a
 * skeleton that does not load throws to the caller.
 */
#include "scene/SpriteBuilders.h"

#include "scene/SkeletonAnimationView.h"

#include "engine/components/SkeletonAnimation.h"
#include "engine/core/World.h"
#include "engine/json/Numbers.h"
#include "engine/log/Log.h"

namespace grove {
namespace {
constexpr const char* TAG = "vell";
} // namespace

int integerOr(const nlohmann::json& obj, const char* key, int fallback) {
    const auto& v = memberOr(obj, key);
    try {
        return v.is_null() ? fallback : engine::json::toInteger<int>(v);
    } catch (const engine::json::NumberError& e) {
        throw ConfigValueError(std::string(key) + ": " + e.what());
    }
}

float numberOr(const nlohmann::json& obj, const char* key, float fallback) {
    return memberOr(obj, key).is_null() ? fallback : numberAt(obj, key);
}

// A JSON null counts as missing here, whereas numberOr answers it with the fallback before calling
// this.
float numberAt(const nlohmann::json& obj, const char* key) {
    const auto& v = memberOr(obj, key);
    if (v.is_null())
        throw ConfigValueError(std::string(key) + ": is missing");
    try {
        return engine::json::toFiniteFloat(v);
    } catch (const engine::json::NumberError& e) {
        throw ConfigValueError(std::string(key) + ": " + e.what());
    }
}

const nlohmann::json& memberOr(const nlohmann::json& obj, const char* key) {
    // Returned by reference, so it has to be static. A found member is a reference into obj and is
    // valid only as long as obj keeps it.
    static const nlohmann::json none;
    if (!obj.is_object())
        return none;
    const auto it = obj.find(key);
    return it == obj.end() ? none : *it;
}

const nlohmann::json& arrayOr(const nlohmann::json& obj, const char* key) {
    static const nlohmann::json empty = nlohmann::json::array();
    const auto& v = memberOr(obj, key);
    if (v.is_null())
        return empty;
    // An absent key or a null has already given the empty array, so this rejects a present value
    // of another kind, such as a lone object.
    if (!v.is_array())
        throw ConfigValueError(std::string(key) + ": must be an array");
    return v;
}

glm::vec3 vec2At(const nlohmann::json& j, float z) {
    // [3] gives (0, 0, z), while [1, 2, 9] gives (1, 2, z): elements after the second are ignored.
    if (!j.is_array() || j.size() < 2)
        return {0, 0, z};
    try {
        return {engine::json::toFiniteFloat(j[0]), engine::json::toFiniteFloat(j[1]), z};
    } catch (const engine::json::NumberError& e) {
        throw ConfigValueError(std::string("position: ") + e.what());
    }
}

engine::SpriteRenderer* addSprite(engine::GameObject& o, const VellAssets& assets, const nlohmann::json& ref, int layer,
                                  int order) {
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.sortingLayer = layer;
    s.orderInLayer = order;
    // value() covers an absent key; a member that is present but not a string makes it throw a
    // json type error.
    const std::string atlas = ref.is_object() ? ref.value("atlas", "") : "";
    const std::string region = ref.is_object() ? ref.value("region", "") : "";
    if (const auto* a = assets.findAtlas(atlas)) {
        if (!s.setSprite(*a, region))
            engine::Log::warn(TAG, "no region {} in atlas {}", region, atlas);
    } else {
        engine::Log::warn(TAG, "no atlas {}", atlas);
    }
    return &s;
}

engine::GameObject& spriteObject(engine::World& world, const std::string& name, const VellAssets& assets,
                                 const nlohmann::json& ref, glm::vec3 at, int layer, int order,
                                 engine::Transform* parent) {
    auto& o = world.createObject(name, parent);
    // Without a parent, `at` is a world position.
    if (parent)
        o.transform().setLocalPosition(at);
    else
        o.transform().setPosition(at);
    addSprite(o, assets, ref, layer, order);
    return o;
}

engine::ComponentHandle<SkeletonView> addSceneryAnimation(engine::GameObject& o, VellAssets& assets,
                                                          const std::string& skeleton, const std::string& atlas,
                                                          int layer, int order) {
    // Both assets are fetched before addComponent runs, so a load that throws leaves no skeleton
    // component on the object. The view comes second because it needs a handle to that component.
    auto& anim = o.addComponent<engine::SkeletonAnimation>(assets.skeleton(skeleton), &assets.atlas(atlas));
    anim.sortingLayer = layer;
    anim.orderInLayer = order;
    auto& view = o.addComponent<SkeletonAnimationView>(engine::handleOf(anim));
    return engine::handleOf(static_cast<SkeletonView&>(view));
}

void configureIdle(BackgroundAnimationObject& b, engine::ComponentHandle<SkeletonView> view,
                   const nlohmann::json& piece) {
    b.skeletonAnimation = view;
    b.idleAnimationKey = piece.value("idleAnimationKey", "idle");
    // Needs the line above to have run, as the first key just stored is the default for the
    // second.
    b.idleAnimation2Key = piece.value("idleAnimation2Key", b.idleAnimationKey);
    // The object's present values serve as fallbacks, so a piece overrides just the numbers it
    // names.
    b.timeScale = numberOr(piece, "timeScale", b.timeScale);
    b.animationRationStep = numberOr(piece, "animationRationStep", b.animationRationStep);
    b.startTimePercentage = numberOr(piece, "startTimePercentage", b.startTimePercentage);
}

} // namespace grove
