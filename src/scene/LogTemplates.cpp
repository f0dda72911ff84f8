#include "scene/LogTemplates.h"

#include "scene/CombinedLog.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogGeometry.h"
#include "scene/LogView.h"
#include "scene/ReusableSplitCollider.h"
#include "scene/SkeletonAnimationView.h"
#include "scene/SplitHalfStats.h"
#include "scene/SpriteBuilders.h"
#include "scene/TntController.h"
#include "scene/TuningReader.h"

#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/SkeletonAnimation.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <string>
#include <utility>

namespace grove {
namespace {

constexpr const char* TAG = "vell";
using namespace vell;

// The kinematic body and box the axe's probe and the pass zones find a flying log or barrel by.
std::pair<engine::ComponentHandle<engine::Rigidbody>, engine::ComponentHandle<engine::BoxCollider>>
flyingCollider(engine::GameObject& o) {
    engine::physics::BodyDef body;
    body.kinematic = true;
    body.mass = LOG_MASS;
    body.layer = LOG_LAYER;
    body.collisionMask = 0;
    auto& rb = o.addComponent<engine::Rigidbody>(body);
    return {engine::handleOf(rb), engine::handleOf(o.addComponent<engine::BoxCollider>(
                                      glm::vec3(LOG_HALF_WIDTH, LOG_HALF_HEIGHT, DEPTH_REACH)))};
}

SplitHalfStats loadSplitHalfStats(const VellAssets& assets) {
    try {
        const auto file = assets.contentDir() / "data" / SplitHalfStats::FILE_NAME;
        return SplitHalfStats::fromJson(TuningReader::readFile(file.string()), "split_halves.json");
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "{}", e.what());
        return {};
    }
}

nlohmann::json segmentRef(const std::string& model, int i) {
    return {{"atlas", "logs_c1"}, {"region", model + "_seg" + std::to_string(i)}};
}

void buildLog(engine::GameObject& o, VellAssets& assets, int layer, PlayerStats* stats,
              engine::ComponentHandle<engine::ParticleSystem> splinters, const std::string& model,
              const SplitHalfStats& halfStats) {
    auto& world = o.world();
    auto& cl = o.addComponent<CombinedLog>();
    cl.logID = model;
    cl.logMovementStats = &assets.logMovement;
    cl.bounceStats = &assets.bounce;
    auto& b = o.addComponent<LogBreakDownMovement>();
    b.playerStats = stats;
    b.bounceStats = &assets.bounce;
    b.combinedLog = engine::handleOf(cl);
    cl.logBreakDownMovement = engine::handleOf(b);
    auto c = flyingCollider(o);
    auto& view = o.addComponent<LogView>();
    view.log = engine::handleOf(cl);
    view.breakdown = engine::handleOf(b);
    view.body = c.first;
    view.collider = c.second;
    view.splinters = splinters;
    for (int i = 0; i < SEGMENTS; ++i) {
        auto& seg = spriteObject(world, "Segment", assets, segmentRef(model, i), {segmentCentre(i), 0, 0}, layer,
                                 FLYING_ORDER, &o.transform());
        view.whole.push_back(engine::handleOf(*seg.getComponent<engine::SpriteRenderer>()));
    }
    view.halfStats = halfStats;
    for (int h = 0; h < 2; ++h) {
        auto& half = world.createObject(h == 0 ? "Half_L" : "Half_R", &o.transform());
        engine::physics::BodyDef body;
        body.layer = HALF_LAYER;
        body.collisionMask = 0;
        body.mass = halfStats.mass;
        view.halves[h].body = engine::handleOf(half.addComponent<engine::Rigidbody>(body));
        half.addComponent<engine::BoxCollider>(glm::vec3(0.5f, LOG_HALF_HEIGHT, 0.5f));
        half.addComponent<ReusableSplitCollider>().rb = view.halves[h].body;
        for (int i = 0; i < SEGMENTS; ++i) {
            auto& seg =
                spriteObject(world, "Piece", assets, segmentRef(model, i), {0, 0, 0}, layer, HALF_ORDER, &half.transform());
            view.halves[h].segments.push_back(engine::handleOf(*seg.getComponent<engine::SpriteRenderer>()));
        }
        const nlohmann::json cut = {{"atlas", "logs_c1"}, {"region", model + "_cut"}};
        auto& face =
            spriteObject(world, "Cut face", assets, cut, {0, 0, 0}, layer, CUT_FACE_ORDER, &half.transform());
        view.halves[h].cutFace = engine::handleOf(*face.getComponent<engine::SpriteRenderer>());
        half.setActive(false);
    }
}

void buildBarrel(engine::GameObject& o, VellAssets& assets, int layer, PlayerStats* stats, const std::string& barrel,
                 const nlohmann::json& fxAnim) {
    auto& world = o.world();
    auto& cl = o.addComponent<CombinedLog>();
    cl.logID = barrel;
    cl.isTNTBox = true;
    cl.logMovementStats = &assets.logMovement;
    cl.bounceStats = &assets.bounce;
    auto& boom = world.createObject("Explosion", &o.transform());
    boom.transform().setLocalPosition({0, 0, 0});
    engine::ComponentHandle<SkeletonView> boomView;
    try {
        auto& anim = boom.addComponent<engine::SkeletonAnimation>(
            assets.skeleton(fxAnim.value("skeleton", "skeletons/fx/tnt_boom.json")), &assets.atlas("fx"));
        anim.sortingLayer = layer;
        anim.orderInLayer = EXPLOSION_ORDER;
        boomView = engine::handleOf(
            static_cast<SkeletonView&>(boom.addComponent<SkeletonAnimationView>(engine::handleOf(anim))));
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "explosion: {}", e.what());
    }
    auto& t = o.addComponent<TntController>();
    t.playerStats = stats;
    t.bounceStats = &assets.bounce;
    t.combinedLog = engine::handleOf(cl);
    t.skeletonAnimation = boomView;
    t.boomAnimationKey = fxAnim.value("boomAnimationKey", "boom");
    auto c = flyingCollider(o);
    auto& view = o.addComponent<LogView>();
    view.log = engine::handleOf(cl);
    view.tnt = engine::handleOf(t);
    view.body = c.first;
    view.collider = c.second;
    auto* s = addSprite(o, assets, {{"atlas", "fx"}, {"region", barrel}}, layer, FLYING_ORDER);
    view.whole.push_back(engine::handleOf(*s));
}

} // namespace

std::vector<engine::Prefab> logTemplates(VellAssets& assets, int layer, PlayerStats* stats,
                                         engine::ComponentHandle<engine::ParticleSystem> splinters) {
    std::vector<engine::Prefab> out;
    const SplitHalfStats halfStats = loadSplitHalfStats(assets);
    for (int n = 1; n <= 5; ++n) {
        const std::string model = "log" + std::to_string(n);
        out.push_back({"Log_" + std::to_string(n), [&assets, layer, stats, splinters, model,
                                                     halfStats](engine::GameObject& o) {
                           buildLog(o, assets, layer, stats, splinters, model, halfStats);
                       }});
    }
    const nlohmann::json& fxAnim = assets.character()["effectAnimations"]["explosion"];
    for (int n = 1; n <= 2; ++n) {
        const std::string barrel = "tnt" + std::to_string(n);
        out.push_back({"TNT_" + std::to_string(n), [&assets, layer, stats, barrel, &fxAnim](engine::GameObject& o) {
                           buildBarrel(o, assets, layer, stats, barrel, fxAnim);
                       }});
    }
    return out;
}

} // namespace grove
