/*
 * Plays the swing on one animation track and turns the swing's named events into game events. A
 * hit request puts a fresh swing on the track and attaches two handlers to it: the event handler
 * reports the strike and deals with game over, the completion handler goes back to an idle.
 * update() carries what takes several frames, each behind its own flag: the speed recovery, the
 * fade-in and the move to the death frame. Without a skeleton view these steps do nothing, and
 * without a stats record the speeds fall back to 1.
 */
#include "scene/Player.h"

#include "scene/EventsController.h"
#include "scene/PlayerStats.h"

#include "engine/core/World.h"

#include <cmath>

namespace grove {

namespace skel = engine::skeleton;

skel::AnimationState* Player::state() const {
    auto* view = skeletonAnimation.get();
    return view ? view->animationState() : nullptr;
}

skel::Skeleton* Player::skeleton() const {
    auto* view = skeletonAnimation.get();
    return view ? view->skeleton() : nullptr;
}

float Player::defaultSpeed() const {
    return playerStats ? playerStats->defaultPlayerTimeScale : 1.0f;
}

void Player::setSpeed(float speed) const {
    if (auto* s = state())
        s->timeScale = speed;
}

void Player::setDepthReorder(bool on) const {
    if (auto* sk = skeleton())
        sk->depthReorder = on;
}

// [SECTION] Lifecycle

void Player::onEnable() {
    followings_.follow(*this, OnPlayerHitStart, [this] { OnPlayerHitMeth(); });
    followings_.follow(*this, EventsController::OnPlayerChangeTimeScale, [this](float ts) { ChangeTimeScale(ts); });
    followings_.follow(*this, EventsController::OnGameStart, [this] { OnGameStartEvent(); });
    followings_.follow(*this, EventsController::OnPreGameOver, [this](const std::string& m) { OnPreGameOverEvent(m); });
    followings_.follow(*this, EventsController::OnChangeScreen, [this] { OnChangeScreenEvent(); });
}

void Player::onDisable() {
    followings_.clear();
    setSpeed(defaultSpeed());
}

void Player::start() {
    setSpeed(defaultSpeed());
}

void Player::update() {
    auto* s = state();
    if (!s)
        return;
    const auto& clock = world().clock();
    // Recovers the speed by about one per second up to 1, so ChangeTimeScale(0.4) wears off in
    // roughly 0.6 seconds. A speed above 1 is cut to 1 on the next update.
    if (slowIncrease) {
        s->timeScale += clock.smoothDeltaTime();
        if (s->timeScale >= 1.0f) {
            s->timeScale = 1.0f;
            slowIncrease = false;
        }
    }
    // InitPlayerSkeleton leaves alpha at 0 and the game start sets this flag. At a showSpeed of
    // 1.5 the fade takes about 0.67 seconds.
    if (showCharacter) {
        if (auto* sk = skeleton()) {
            sk->alpha += clock.deltaTime() * showSpeed;
            if (sk->alpha >= 1.0f) {
                sk->alpha = 1.0f;
                showCharacter = false;
            }
        }
    }
    // HandleGameOverEvent sets the speed to 0 together with this flag, so the track time is moved
    // by hand, from either side of the target. With a target of 0.52, a time of 0.50 and steps of
    // 0.016, the first frame reaches 0.516; the next finds that within the tolerance of 0.01 and
    // sets exactly 0.52.
    if (moveToStopFrame) {
        const auto current = s->current(SWING_TRACK);
        const auto* entry = s->entry(current);
        if (!entry) {
            moveToStopFrame = false;
            return;
        }
        const float t = entry->trackTime();
        const float step = clock.deltaTime();
        bool arrived = std::fabs(t - deathEndTime) <= FREEZE_TOLERANCE;
        if (!arrived && t > deathEndTime) {
            s->setTrackTime(current, t - step);
            arrived = t - step <= deathEndTime;
        } else if (!arrived) {
            s->setTrackTime(current, t + step);
            arrived = t + step >= deathEndTime;
        }
        if (arrived) {
            s->setTrackTime(current, deathEndTime);
            moveToStopFrame = false;
        }
    }
}

// [SECTION] The swing

void Player::detachSwing() {
    if (auto* s = state())
        if (auto* e = s->entry(trackEntry)) {
            e->onComplete = nullptr;
            e->onEvent = nullptr;
        }
    trackEntry = {};
}

// Needs an animation state; the caller has already checked for one.
void Player::attachSwing(skel::TrackEntryId id) {
    auto* e = state()->entry(id);
    if (!e)
        return;
    // The animation state may outlive this behaviour (it sits on the skeleton's object).
    const auto self = engine::handleOf(*this);
    e->onComplete = [self](skel::TrackEntryId entry) {
        if (auto* p = self.get(); p && self.alive())
            p->HandleAttackComplete(entry);
    };
    e->onEvent = [self](skel::TrackEntryId entry, const skel::Event& ev) {
        if (auto* p = self.get(); p && self.alive())
            p->HandleGameOverEvent(entry, ev);
    };
}

void Player::OnPlayerHitMeth() {
    auto* s = state();
    if (!s)
        return;
    // The old swing loses its handlers before it is replaced, because a late completion from it
    // would put an idle over the new swing.
    detachSwing();
    trackEntry = s->setAnimation(SWING_TRACK, hitAnimationKey, false);
    UpdateDeathTime(trackEntry);
    // The pace goes on this swing's entry alone, while setSpeed changes the scale of the whole
    // animation state.
    if (auto* e = s->entry(trackEntry))
        e->timeScale = playerStats ? playerStats->playerTimeScale : 1.0f;
    attachSwing(trackEntry);
}

// Reads the freeze time from the animation itself. If several events carry the name the last one
// counts, and if none does the earlier value stays.
void Player::UpdateDeathTime(skel::TrackEntryId id) {
    auto* s = state();
    const auto* e = s ? s->entry(id) : nullptr;
    if (!e || !e->animation())
        return;
    for (const auto& ev : e->animation()->events)
        if (ev.name == hitDieEvent)
            deathEndTime = ev.time;
}

void Player::HandleGameOverEvent(skel::TrackEntryId, const skel::Event& e) {
    if (e.name == hitStartEvent) {
        // A reset still pending from the previous swing would switch the depth order back in the
        // middle of this one.
        stopRoutine(resetZRoutine);
        setDepthReorder(true);
        EventsController::TriggerOnPlayerProperHit();
    } else if (e.name == hitDieEvent) {
        // The flag is read when the swing reaches this event, so a strike that ends the run must
        // have set it by then. Otherwise the swing plays on and the depth order returns 15 frames
        // later.
        if (playerStats && playerStats->isGameOver) {
            setSpeed(0.0f);
            moveToStopFrame = true;
        } else {
            stopRoutine(resetZRoutine);
            resetZRoutine = startRoutine(ResetZOrder(), "ResetZOrder");
        }
    } else if (e.name == lateHitEvent) {
        EventsController::TriggerOnPlayerLateHit();
    }
}

engine::Routine Player::ResetZOrder() {
    for (int i = 0; i < RESET_Z_FRAMES; ++i)
        co_await engine::nextFrame();
    setDepthReorder(false);
}

void Player::HandleAttackComplete(skel::TrackEntryId) {
    auto* s = state();
    if (!s)
        return;
    setSpeed(defaultSpeed());
    // Either idle is equally likely.
    const bool second = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
    s->setAnimation(SWING_TRACK, second ? idleAnimation2Key : idleAnimationKey, true);
}

// [SECTION] Run and mode changes

void Player::OnGameStartEvent() {
    setDepthReorder(false);
    showCharacter = true;
    setSpeed(defaultSpeed());
}

void Player::OnPreGameOverEvent(const std::string&) {
    setSpeed(GAME_OVER_TIME_SCALE);
}

void Player::OnChangeScreenEvent() {
    setSpeed(defaultSpeed());
}

void Player::ChangeTimeScale(float ts) {
    setSpeed(ts);
    slowIncrease = true;
}

void Player::InitPlayerSkeleton() {
    if (auto* sk = skeleton())
        sk->alpha = 0.0f;
    if (auto* s = state())
        s->setAnimation(SWING_TRACK, idleAnimationKey, true);
}

// Drops everything on the tracks and ends in an idle. The swing set here gets no handlers: it
// supplies the death time, and the direct call to HandleAttackComplete then puts an idle on the
// track in its place.
void Player::OnRageModeChange() {
    auto* s = state();
    if (!s || !skeleton())
        return;
    detachSwing();
    s->clearTracks();
    s->setEmptyAnimation(SWING_TRACK, MODE_SWITCH_MIX);
    trackEntry = s->setAnimation(SWING_TRACK, hitAnimationKey, false);
    UpdateDeathTime(trackEntry);
    if (auto* e = s->entry(trackEntry))
        e->timeScale = defaultSpeed();
    HandleAttackComplete(trackEntry);
}

} // namespace grove
