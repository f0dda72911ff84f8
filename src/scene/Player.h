// The chopping character: its swing animation decides when a strike happens, at a named event inside the swing.
#pragma once

#include "scene/EventFollowings.h"
#include "scene/SkeletonView.h"

#include "engine/core/Behaviour.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"

#include <random>
#include <string>

namespace grove {

class PlayerStats;

// There is no timing window in code: the strike resolves whatever lies under the axe when the swing reaches
// hitStartEvent, and the swing plays at the group's pace (playerStats->playerTimeScale). Follows its events
// while enabled. trackEntry names the swing whose handlers are attached, from the tap until the next tap or
// mode switch replaces it.
class Player : public engine::Behaviour {
public:
    static constexpr int SWING_TRACK = 0;
    static constexpr float GAME_OVER_TIME_SCALE = 0.5f;
    static constexpr int RESET_Z_FRAMES = 15;
    static constexpr float FREEZE_TOLERANCE = 0.01f;
    static constexpr float MODE_SWITCH_MIX = 0.01f;

    // Asks every enabled player for a swing; raised by the spawner.
    static inline engine::Event<> OnPlayerHitStart{"OnPlayerHitStart"};
    // Please swing (not EventsController::TriggerOnPlayerHitEvent, which announces a strike).
    static void TriggerOnPlayerHitEvent() { OnPlayerHitStart.raise(); }

    PlayerStats* playerStats = nullptr;
    engine::ComponentHandle<SkeletonView> skeletonAnimation;
    std::string idleAnimationKey;
    std::string idleAnimation2Key;
    std::string hitAnimationKey;
    std::string hitStartEvent;
    std::string hitDieEvent;
    std::string lateHitEvent;
    float showSpeed = 1.5f;
    float deathEndTime = 0.0f;
    engine::RoutineHandle resetZRoutine;
    bool slowIncrease = false;
    bool showCharacter = false;
    bool moveToStopFrame = false;
    engine::skeleton::TrackEntryId trackEntry;

    void InitPlayerSkeleton();
    void OnRageModeChange();
    void OnPlayerHitMeth();
    void UpdateDeathTime(engine::skeleton::TrackEntryId entry);
    void HandleGameOverEvent(engine::skeleton::TrackEntryId entry, const engine::skeleton::Event& e);
    void HandleAttackComplete(engine::skeleton::TrackEntryId entry);
    void OnGameStartEvent();
    void OnChangeScreenEvent();
    void OnPreGameOverEvent(const std::string& message);
    void ChangeTimeScale(float ts);
    engine::Routine ResetZOrder();

protected:
    void onEnable() override;
    void onDisable() override;
    void start() override;
    void update() override;

private:
    engine::skeleton::AnimationState* state() const;
    engine::skeleton::Skeleton* skeleton() const;
    void setSpeed(float speed) const;
    float defaultSpeed() const;
    void detachSwing();
    void attachSwing(engine::skeleton::TrackEntryId entry);
    void setDepthReorder(bool on) const;

    EventFollowings followings_;
    // Which idle follows a swing: a fixed sequence, so a seeded headless run draws the same pictures every time.
    std::minstd_rand random_{IDLE_CHOICE_SEED};
    static constexpr std::uint32_t IDLE_CHOICE_SEED = 20160;
};

} // namespace grove
