/*
 * Builds the prefabs the spawner launches: five logs and two barrels, each a name with a function
 * that assembles the object. Both kinds share the flight component, the kinematic body with its
 * box, the view and the look. A log adds the chopping behaviour and two inactive halves, a barrel
 * its TntController. The parts are tied together by handles while the object is built, and
 * pictures come later, when the look is shown at launch.
 */
#include "scene/LogTemplates.h"

#include "scene/CombinedLog.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogGeometry.h"
#include "scene/LogLook.h"
#include "scene/LogView.h"
#include "scene/ReusableSplitCollider.h"
#include "scene/SplitHalfStats.h"
#include "scene/TntController.h"
#include "scene/TuningReader.h"

#include "engine/components/Collider.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/SpriteRenderer.h"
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
    // Kinematic, so the flight sets its path and not gravity; the empty collision mask keeps logs
    // from pushing one another.
    engine::physics::BodyDef body;
    body.kinematic = true;
    body.mass = LOG_MASS;
    body.layer = LOG_LAYER;
    body.collisionMask = 0;
    auto& rb = o.addComponent<engine::Rigidbody>(body);
    // The box is given in half extents: 4 segments of width 1 make LOG_HALF_WIDTH 2. The large
    // depth lets the probe meet logs whatever depth they fly at.
    return {engine::handleOf(rb), engine::handleOf(o.addComponent<engine::BoxCollider>(
                                      glm::vec3(LOG_HALF_WIDTH, LOG_HALF_HEIGHT, DEPTH_REACH)))};
}

// An unreadable or malformed file is logged and replaced by default values, so the templates are
// still built.
SplitHalfStats loadSplitHalfStats(const VellAssets& assets) {
    try {
        const auto file = assets.contentDir() / "data" / SplitHalfStats::FILE_NAME;
        return SplitHalfStats::fromJson(TuningReader::readFile(file.string()), "split_halves.json");
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "{}", e.what());
        return {};
    }
}

// A piece the look dresses at each launch; until then it shows nothing.
engine::SpriteRenderer& lookPiece(engine::GameObject& o, LogLook& look, std::string suffix, int layer, int order) {
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sortingLayer = layer;
    r.orderInLayer = order;
    r.color.a = 0.0f;
    // The look finds the piece again through this entry; a renderer left out of the list would
    // stay transparent.
    look.pieces.push_back({engine::handleOf(r), std::move(suffix)});
    return r;
}

// The flight of a log or barrel of the given model.
CombinedLog& flight(engine::GameObject& o, VellAssets& assets, const std::string& id, bool barrel) {
    auto& cl = o.addComponent<CombinedLog>();
    cl.logID = id;
    cl.isTNTBox = barrel;
    // These point into assets, which must therefore outlive every object built from the templates.
    cl.logMovementStats = &assets.logMovement;
    cl.bounceStats = &assets.bounce;
    return cl;
}

// After the log's own behaviour: the body the probe and the pass zones find, the view that draws it, its look.
std::pair<LogView&, LogLook&> viewAndLook(engine::GameObject& o, VellAssets& assets, CombinedLog& cl) {
    auto c = flyingCollider(o);
    auto& view = o.addComponent<LogView>();
    view.log = engine::handleOf(cl);
    view.body = c.first;
    view.collider = c.second;
    auto& look = o.addComponent<LogLook>();
    look.assets = &assets;
    return {view, look};
}

// Puts the piece on a child object, so it moves with its parent and at is a local position.
engine::SpriteRenderer& lookPieceObject(engine::GameObject& parent, const char* name, LogLook& look,
                                        std::string suffix, glm::vec3 at, int layer, int order) {
    auto& o = parent.world().createObject(name, &parent.transform());
    o.transform().setLocalPosition(at);
    return lookPiece(o, look, std::move(suffix), layer, order);
}

// Assembles a log in dependency order: flight and chopping behaviour first, linked both ways, then
// the view and look that need their handles, and last the drawn pieces and halves.
void buildLog(engine::GameObject& o, VellAssets& assets, int layer, PlayerStats* stats,
              engine::ComponentHandle<engine::ParticleSystem> splinters, const std::string& model,
              const SplitHalfStats& halfStats) {
    auto& world = o.world();
    auto& cl = flight(o, assets, model, false);
    auto& b = o.addComponent<LogBreakDownMovement>();
    b.playerStats = stats;
    b.bounceStats = &assets.bounce;
    b.combinedLog = engine::handleOf(cl);
    cl.logBreakDownMovement = engine::handleOf(b);
    auto [view, look] = viewAndLook(o, assets, cl);
    view.breakdown = engine::handleOf(b);
    view.splinters = splinters;
    look.splinters = splinters;
    // Gives the texture suffix: segment 0 of model log1 is looked up as log1_seg0.
    const auto segment = [](int i) { return "_seg" + std::to_string(i); };
    // The four centres come out at -1.5, -0.5, 0.5 and 1.5, so the whole log is centred on its
    // object.
    for (int i = 0; i < SEGMENTS; ++i)
        view.whole.push_back(engine::handleOf(
            lookPieceObject(o, "Segment", look, segment(i), {segmentCentre(i), 0, 0}, layer, FLYING_ORDER)));
    view.halfStats = halfStats;
    // Index 0 is the left half and 1 the right. Both are built with the log and reused, so a chop
    // has no objects to create.
    for (int h = 0; h < 2; ++h) {
        auto& half = world.createObject(h == 0 ? "Half_L" : "Half_R", &o.transform());
        engine::physics::BodyDef body;
        // Unlike the whole log's body, a half's is not made kinematic here, so launch impulses can
        // move it. Its own layer keeps it apart from the logs the axe probes for.
        body.layer = HALF_LAYER;
        body.collisionMask = 0;
        body.mass = halfStats.mass;
        view.halves[h].body = engine::handleOf(half.addComponent<engine::Rigidbody>(body));
        half.addComponent<engine::BoxCollider>(glm::vec3(0.5f, LOG_HALF_HEIGHT, 0.5f));
        half.addComponent<ReusableSplitCollider>().rb = view.halves[h].body;
        // Each half gets pictures for all four segments, stacked at its centre, so it can stand
        // for any share of the log; the cut face is drawn one order above them.
        for (int i = 0; i < SEGMENTS; ++i)
            view.halves[h].segments.push_back(
                engine::handleOf(lookPieceObject(half, "Piece", look, segment(i), {0, 0, 0}, layer, HALF_ORDER)));
        view.halves[h].cutFace =
            engine::handleOf(lookPieceObject(half, "Cut face", look, "_cut", {0, 0, 0}, layer, CUT_FACE_ORDER));
        // Halves start inactive and stay out of sight while the log is whole.
        half.setActive(false);
    }
}

// The explosion is the current character's, built by the look at the barrel's first launch.
void buildBarrel(engine::GameObject& o, VellAssets& assets, int layer, PlayerStats* stats, const std::string& barrel) {
    auto& cl = flight(o, assets, barrel, true);
    auto& t = o.addComponent<TntController>();
    t.playerStats = stats;
    t.bounceStats = &assets.bounce;
    t.combinedLog = engine::handleOf(cl);
    auto [view, look] = viewAndLook(o, assets, cl);
    view.tnt = engine::handleOf(t);
    look.tnt = engine::handleOf(t);
    // A barrel is never split, so one renderer on its own object is enough, without child pieces.
    view.whole.push_back(engine::handleOf(lookPiece(o, look, "", layer, FLYING_ORDER)));
}

} // namespace

// The order of the result is a contract: LogSpawner assigns slot types by index, logs 1 to 5 first
// and then the two barrels.
std::vector<engine::Prefab> logTemplates(VellAssets& assets, int layer, PlayerStats* stats,
                                         engine::ComponentHandle<engine::ParticleSystem> splinters) {
    std::vector<engine::Prefab> out;
    const SplitHalfStats halfStats = loadSplitHalfStats(assets);
    for (int n = 1; n <= 5; ++n) {
        const std::string model = "log" + std::to_string(n);
        // assets is captured by reference and the rest by value, so the build function can run
        // long after this returns as long as assets lives.
        out.push_back({"Log_" + std::to_string(n), [&assets, layer, stats, splinters, model,
                                                     halfStats](engine::GameObject& o) {
                           buildLog(o, assets, layer, stats, splinters, model, halfStats);
                       }});
    }
    for (int n = 1; n <= 2; ++n) {
        const std::string barrel = "tnt" + std::to_string(n);
        out.push_back({"TNT_" + std::to_string(n), [&assets, layer, stats, barrel](engine::GameObject& o) {
                           buildBarrel(o, assets, layer, stats, barrel);
                       }});
    }
    return out;
}

} // namespace grove
