// A TNT barrel's behaviour: struck, it explodes and loses the run with "FAILED"; passing the player does no harm.
#pragma once

#include "scene/EventFollowings.h"
#include "scene/ISpawnable.h"
#include "scene/SkeletonView.h"

#include "engine/core/Behaviour.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/routine/Routine.h"

#include <string>

namespace grove {

class BounceMovementStats;
class CombinedLog;
class PlayerStats;

// Follows OnAxeHit and OnPreGameOver while enabled. The explosion is a skeleton animation on its own object
// (hidden until used); meshVisible is what the barrel's renderer shows.
class TntController : public engine::Behaviour, public QMK::ISpawnable {
public:
    static constexpr float BOOM_START_TIME = 0.02f;
    // The barrel's mesh disappears at this share of the explosion's duration (1 / 2.5).
    static constexpr float HIDE_MESH_DIVISOR = 2.5f;
    static constexpr float BREAK_DOWN_DELAY = 0.5f;
    static constexpr float DESPAWN_AFTER_BREAK_DOWN = 2.5f;

    PlayerStats* playerStats = nullptr;
    engine::ComponentHandle<SkeletonView> skeletonAnimation;
    std::string boomAnimationKey;
    engine::ComponentHandle<CombinedLog> combinedLog;
    BounceMovementStats* bounceStats = nullptr;
    // The shape the axe finds; set by the physics glue.
    engine::physics::ColliderId barrelCollider;
    bool meshVisible = true;

    void OnAxeHit(engine::physics::ColliderId shape);
    void HitOccured();
    void PlayBoomAnimation();
    void OnGameOver(const std::string& message);
    void ResetData();
    void OnSpawn() override { ResetData(); }
    void OnDespawn() override {}

    engine::Routine HideObjectAfterDelay(float delay);
    engine::Routine LogBreakDown(float delay);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    void showExplosion(bool shown);
    CombinedLog* log();

    EventFollowings followings_;
};

} // namespace grove
