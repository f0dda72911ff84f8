// Draws a flying log or barrel and, once a log is chopped, throws its two halves and bursts splinters.
#pragma once

#include "scene/CombinedLog.h"
#include "scene/LogBreakDownMovement.h"
#include "scene/LogGeometry.h"
#include "scene/SplitHalfStats.h"
#include "scene/TntController.h"

#include "engine/components/Collider.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/components/SpriteRenderer.h"
#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"

#include <optional>
#include <vector>

namespace grove {

// One half of a chopped log: a body carrying the segments it took and the cut face drawn where it was cut.
struct HalfParts {
    engine::ComponentHandle<engine::Rigidbody> body;
    std::vector<engine::ComponentHandle<engine::SpriteRenderer>> segments;
    engine::ComponentHandle<engine::SpriteRenderer> cutFace;
};

// The halves are thrown one frame after the chop (a half shown for the first time is calmed at its first frame,
// which would cancel a throw made in the chop's frame); the splinters burst SPLINTER_DELAY later where the log was
// chopped. After a loss, a log or barrel left in flight drops once its break-down begins: its body turns dynamic
// with gravity at half its mass, is thrown outward and up, pulled down for one step and pushed away from the
// viewer. Each launch makes the body kinematic again at its full mass.
class LogView : public engine::Behaviour {
public:
    engine::ComponentHandle<CombinedLog> log;
    engine::ComponentHandle<LogBreakDownMovement> breakdown;
    engine::ComponentHandle<TntController> tnt;
    engine::ComponentHandle<engine::BoxCollider> collider;
    engine::ComponentHandle<engine::Rigidbody> body;
    engine::ComponentHandle<engine::ParticleSystem> splinters;
    std::vector<engine::ComponentHandle<engine::SpriteRenderer>> whole;
    HalfParts halves[2];
    SplitHalfStats halfStats;
    // The whole body's mass in flight; it drops at half of it.
    float initMass = vell::LOG_MASS;
    // The automatic player's marks for the current flight, cleared at each launch.
    bool decided = false;
    bool centred = false;
    bool pressed = false;

protected:
    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

private:
    void reset();
    // The slot's movement for one half as impulses on its body, scaled from the generator's units to the body's.
    void ApplyLogMovement(const LogBreakDownMovement& b, const std::optional<LogMovement>& m, engine::Rigidbody& body,
                          bool isRight) const;
    void split(LogBreakDownMovement& b);
    void drop(engine::Rigidbody& r);
    void setWholeOrder(int order);
    engine::Routine burstSplinters(glm::vec3 at, int count);

    bool wasFlying_ = false;
    bool split_ = false;
    bool launchPending_ = false;
    bool dropped_ = false;
    int wholeOrder_ = vell::FLYING_ORDER;
};

// Every log view of the scene in the order made (a scene service, world.services().get<LogViews>()); the pool keeps
// them until the scene goes, so the automatic player can walk them.
struct LogViews {
    std::vector<engine::ComponentHandle<LogView>> all;
};

} // namespace grove
