/*
 * Plays the game-over score animation in three linked stages. MoveLogImages scatters the log
 * pictures round a spawn point; when that sequence completes, StartMovementTowardsEnd sends each
 * one to the end point in a flight of its own; each finished flight calls arrive, which flashes
 * the stump and adds a share of the session score. The stages share endPoint, the running total
 * and the counters logsMoved and flashesDone_, which StartMovementTowardsEnd resets. The tween
 * callbacks hold a handle to the component and do nothing once it is gone.
 */
#include "ui/MiniLogsContainer.h"

#include "scene/AccessibilitySettings.h"

#include "ui/HudTweens.h"

#include "scene/EventsController.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

#include <algorithm>

namespace grove {
void MiniLogsContainer::awake() {
    if (!rectTransform.get())
        rectTransform = engine::handleOf(engine::ui::rectOf(gameObject()));
}

// Hides what appears only later: the white stump until arrive activates it, the logs until the
// spread fades them in.
void MiniLogsContainer::start() {
    if (auto* w = whiteStumpImage.get())
        w->gameObject().setActive(false);
    for (const auto& h : logImages)
        if (auto* log = h.get())
            if (auto* image = log->image.get())
                image->setAlpha(0.0f);
}

void MiniLogsContainer::onDisable() {
    spread_.kill();
    for (auto& f : flights_)
        f.kill();
    flights_.clear();
}

// The generator is built on the first draw, so a seed set after that has no effect. The draw is
// scaled linearly: 0.5 between 50 and 95 gives 72.5.
float MiniLogsContainer::uniform(float min, float max) {
    if (!random_)
        random_.emplace(seed);
    return min + (max - min) * static_cast<float>(random_->NextDouble());
}

void MiniLogsContainer::MoveLogImages(int count, glm::vec2 spawnPoint, long long totalScore, long long sessionScore) {
    count = std::clamp(count, 0, static_cast<int>(logImages.size()));
    // The target's world position becomes a point in this container's local space, where the
    // pictures are placed. Without endPosImage the endPoint already stored is used.
    if (auto* end = endPosImage.get())
        endPoint = glm::vec2(transform().inverseTransformPoint(end->transform().position()));
    if (auto* p = splitersParticleSystem.get()) {
        p->gameObject().setActive(true);
        p->rectTransform().setAnchoredPosition(spawnPoint);
        p->play();
    }
    auto& tweens = world().tweens();
    auto* audio = AudioManager::Instance();
    spread_.kill();
    spread_ = tweens.sequence();
    for (int i = 0; i < count; ++i) {
        auto* log = logImages[static_cast<std::size_t>(i)].get();
        if (!log)
            continue;
        log->gameObject().setActive(true);
        // Ends a glide still running on the log, which would otherwise move the same picture as
        // the tween below.
        log->isMoving = false;
        if (auto* rt = log->imageRT.get())
            rt->setAnchoredPosition(spawnPoint);
        if (auto* image = log->image.get())
            image->setAlpha(0.0f);
        // Each log draws x, y and delay in this order, and the flights later draw from the same
        // generator, so adding or reordering a draw changes what a seed replays.
        const float dx = i < RIGHT_SIDE_LOGS ? uniform(SPREAD_RADIUS_MIN_X, SPREAD_RADIUS_MAX_Y)
                                             : uniform(-SPREAD_RADIUS_MAX_Y, -SPREAD_RADIUS_MIN_X);
        const float dy = uniform(-SPREAD_RADIUS_MAX_Y, SPREAD_RADIUS_MAX_Y);
        const float d = uniform(SPREAD_MIN_DELAY, SPREAD_MAX_DELAY);
        // The sequence lasts as long as its slowest log: a delay of 0.25 plus the 0.25 move ends
        // the spread at 0.5 s at the latest.
        spread_.insert(d, alphaTo(tweens, log->image, 1.0f, SPREAD_FADE_DURATION))
            .insert(d, moveTo(tweens, log->imageRT, spawnPoint + glm::vec2(dx, dy), SPREAD_ANIMATION_DURATION)
                           .setEase(engine::Ease::OutQuart));
        if (audio)
            audio->PlayMiniLogBubbleSound(d);
    }
    const auto self = engine::handleOf(*this);
    spread_
        .onComplete([self, count, totalScore, sessionScore] {
            if (auto* c = self.get())
                c->StartMovementTowardsEnd(count, SPREAD_MOVE_DELAY, totalScore, sessionScore);
        })
        .setUnscaled()
        .bindTo(gameObject().handle());
}

bool MiniLogsContainer::moving() const {
    if (spread_.alive() || std::any_of(flights_.begin(), flights_.end(), [](const auto& f) { return f.alive(); }))
        return true;
    // No reference to a flash is kept, so flashes are tracked by counting: three arrivals with two
    // finished flashes still count as moving.
    return GameOverScreenOpened && flashesDone_ < logsMoved;
}

void MiniLogsContainer::StartMovementTowardsEnd(int count, float delay, long long totalScore, long long sessionScore) {
    // Clamped again because this method is public and can be called without MoveLogImages.
    count = std::clamp(count, 0, static_cast<int>(logImages.size()));
    logsMoved = 0;
    flashesDone_ = 0;
    runningTotal_ = totalScore;
    auto* target = bigScoreSplitersParticleSystem.get();
    if (target) {
        target->gameObject().setActive(true);
        target->rectTransform().setAnchoredPosition(endPoint);
        // Burst times depend on the delays drawn below, so they are rebuilt for each run; old ones
        // would fire with no log arriving.
        target->emitter().def().bursts.clear();
    }
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    for (auto& f : flights_)
        f.kill();
    flights_.clear();
    float lastBurst = 0.0f;
    for (int i = 0; i < count; ++i) {
        auto* log = logImages[static_cast<std::size_t>(i)].get();
        if (!log)
            continue;
        const float r = uniform(SINGLE_LOG_MIN_DELAY, SINGLE_LOG_MAX_DELAY);
        // The fade takes up the last 0.05 s of the flight. With delay 0 and r 0.2 the move runs
        // from 0.2 to 0.7, and the fade from 0.65 to 0.7.
        const float fadeAt = delay + (MOVE_DURATION - ARRIVAL_FADE_DURATION) + r;
        auto flight = tweens.sequence();
        flight.insert(delay + r, moveTo(tweens, log->imageRT, endPoint, MOVE_DURATION).setEase(engine::Ease::InQuart))
            .insert(fadeAt, alphaTo(tweens, log->image, 0.0f, ARRIVAL_FADE_DURATION))
            .onComplete([self, count, totalScore, sessionScore] {
                if (auto* c = self.get())
                    c->arrive(count, totalScore, sessionScore);
            })
            .setUnscaled()
            .bindTo(gameObject().handle());
        flights_.push_back(flight);
        if (target)
            target->emitter().def().bursts.push_back({fadeAt, ARRIVAL_BURST_COUNT, ARRIVAL_BURST_CYCLES, 0.0f});
        lastBurst = std::max(lastBurst, fadeAt);
    }
    if (target) {
        auto& def = target->emitter().def();
        def.looping = false;
        // The cycle outlasts the last burst, which would otherwise fall at or beyond its end and never fire.
        def.duration = std::max(def.duration, lastBurst + 0.1f);
        // The flights run on unscaled time, so the emitter must too, or its bursts would drift
        // from them whenever game time is slowed or paused.
        target->unscaledTime = true;
        target->stop();
        target->play();
    }
}

void MiniLogsContainer::arrive(int count, long long totalScore, long long sessionScore) {
    if (!GameOverScreenOpened)
        return;
    // Tested before the counter is raised, so the end sounds play for the first arrival of a run
    // and not for the later ones.
    if (logsMoved == 0)
        PlayEndSoundEffects();
    if (auto* w = whiteStumpImage.get()) {
        // Alpha is cleared before the object is activated, so the stump does not appear with a
        // value left from earlier.
        w->setAlpha(0.0f);
        w->gameObject().setActive(true);
    }
    ++logsMoved;
    WhiteStumpFadeInFadeOut(count, STUMP_FLASH_DURATION, totalScore, sessionScore, count);
}

void MiniLogsContainer::PlayEndSoundEffects() {
    auto* audio = AudioManager::Instance();
    if (!audio)
        return;
    for (float delay : {0.0f, 0.1f, 0.2f, 0.32f})
        audio->PlayMiniLogBubbleEndSound(delay);
    audio->StartEndGameWoodEndSoundEndSounds(0.3f);
}

void MiniLogsContainer::WhiteStumpFadeInFadeOut(int times, float duration, long long /*totalScore*/,
                                                long long sessionScore, int totalLogsCount) {
    auto& tweens = world().tweens();
    const auto self = engine::handleOf(*this);
    // The division drops the remainder: 100 points over 7 logs add 14 each, 98 in all, and the
    // last 2 are left to the closing OnPointsChange.
    const long long share = times > 0 ? sessionScore / times : 0;
    // Flashes of logs arriving close together overlap; each one adds its own share, and the exact total waits
    // for the last of them.
    auto flash = tweens.sequence();
    // The white wash comes with every log, far quicker than reduced flashing allows: then only the stump swells.
    const float washAlpha = accessibilityOf(world()).reducedFlashing ? 0.0f : STUMP_FLASH_ALPHA;
    // Alpha and scale rise for one duration and fall back for another, so a flash at 0.04 lasts
    // 0.08 s. The share is added at the peak.
    flash.insert(0.0f, alphaTo(tweens, whiteStumpImage, washAlpha, duration))
        .insert(0.0f, scaleTo(tweens, whiteStumpImage, STUMP_FLASH_SCALE, duration))
        .insert(0.0f, scaleTo(tweens, stumpImage, STUMP_FLASH_SCALE, duration))
        .insertCallback(duration,
                        [self, share] {
                            auto* c = self.get();
                            if (!c || !c->GameOverScreenOpened)
                                return;
                            c->runningTotal_ += share;
                            EventsController::TriggerOnUpdateTotalPoints(c->runningTotal_);
                        })
        .insert(duration, alphaTo(tweens, whiteStumpImage, 0.0f, duration))
        .insert(duration, scaleTo(tweens, whiteStumpImage, 1.0f, duration))
        .insert(duration, scaleTo(tweens, stumpImage, 1.0f, duration))
        .onComplete([self, totalLogsCount] {
            auto* c = self.get();
            if (!c)
                return;
            ++c->flashesDone_;
            // The counter passes this value once in a run, so the event is raised by the last
            // flash alone.
            if (c->flashesDone_ == totalLogsCount && c->GameOverScreenOpened)
                EventsController::TriggerOnPointsChange();
        })
        .setUnscaled()
        .bindTo(gameObject().handle());
}

} // namespace grove
