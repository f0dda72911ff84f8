#include "scene/SpriteBuilders.h"

#include "scene/SkeletonAnimationView.h"

#include "engine/components/SkeletonAnimation.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {
namespace {
constexpr const char* TAG = "vell";
} // namespace

glm::vec3 vec2At(const nlohmann::json& j, float z) {
    if (!j.is_array() || j.size() < 2)
        return {0, 0, z};
    return {j[0].get<float>(), j[1].get<float>(), z};
}

engine::SpriteRenderer* addSprite(engine::GameObject& o, const VellAssets& assets, const nlohmann::json& ref, int layer,
                                  int order) {
    auto& s = o.addComponent<engine::SpriteRenderer>();
    s.sortingLayer = layer;
    s.orderInLayer = order;
    const std::string atlas = ref.value("atlas", "");
    const std::string region = ref.value("region", "");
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
    b.idleAnimation2Key = piece.value("idleAnimation2Key", b.idleAnimationKey);
    b.timeScale = piece.value("timeScale", b.timeScale);
    b.animationRationStep = piece.value("animationRationStep", b.animationRationStep);
    b.startTimePercentage = piece.value("startTimePercentage", b.startTimePercentage);
}

} // namespace grove
