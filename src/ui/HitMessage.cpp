/*
 * Rates the end of a log group, feeds the rating to the run and slides its picture across the
 * screen. OnLogGroupEnd asks rate for the rating and picture name, applies the bonus and delay
 * when drivesRun is set, places the picture off the left edge and calls show; the sequence built
 * there ends in hidden, which lets the next group go. messageShown_ is the gate: from show until
 * hidden or a disable, further group ends are dropped without a rating.
 */
#include "ui/HitMessage.h"

#include "scene/AccessibilitySettings.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/LogSpawner.h"
#include "scene/PlayerStats.h"
#include "startup/AudioManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "game/GCore.h"

namespace grove {

void HitMessage::start() {
    auto* i = image.get();
    if (!i)
        return;
    i->gameObject().setActive(false);
}

void HitMessage::onEnable() {
    followings_.follow(*this, EventsController::OnLogGroupEnd,
                       [this](LogDirection d, int count) { OnLogGroupEnd(d, count); });
}

void HitMessage::onDisable() {
    followings_.clear();
    sequence_.kill();
    // The killed sequence no longer reaches hidden, so the gate is opened here; left shut, it
    // would drop the group ends that follow a new enable.
    messageShown_ = false;
}

std::pair<Awesomeness, std::string> HitMessage::rate(int count, int multiplier) const {
    // Good with no picture name stands when no row covers count. The steps below run in order:
    // rows, then the forced flag, then the Godlike limit, which a forced Amazing does not meet.
    Awesomeness rating = Awesomeness::Good;
    std::string sprite;
    const auto lastOf = [this](Awesomeness a) {
        std::string s;
        for (const auto& m : messages)
            if (m.awesomeness == a)
                s = m.sprite;
        return s;
    };
    // Every matching row overrides the one before: the later row decides overlaps.
    for (const auto& m : messages)
        if (m.CheckInRange(count)) {
            rating = m.awesomeness;
            sprite = m.sprite;
        }
    if (world().services().get<ForcedRating>().forceEpic) {
        rating = Awesomeness::Amazing;
        sprite = lastOf(Awesomeness::Amazing);
    }
    // Godlike holds only at multiplier 3; at 2 the same count becomes Epic with the last Epic
    // row's picture.
    if (rating == Awesomeness::Godlike && multiplier != 3) {
        rating = Awesomeness::Epic;
        sprite = lastOf(Awesomeness::Epic);
    }
    return {rating, sprite};
}

void HitMessage::OnLogGroupEnd(LogDirection, int count) {
    if (messageShown_)
        return;
    auto* i = image.get();
    if (!i)
        return;
    i->gameObject().setActive(true);
    auto* gc = GameController::Instance();
    const int multiplier = gc ? gc->Multiplier : 1;
    const auto [rating, region] = rate(count, multiplier);
    // Spent by the rating just made; a group end dropped by the gate above leaves it set.
    world().services().get<ForcedRating>().forceEpic = false;
    lastRating_ = rating;
    if (drivesRun) {
        // At multiplier 3 a rating other than Good sets 3 * 0.35 = 1.05; Good leaves the delay as
        // it was.
        if (rating != Awesomeness::Good)
            if (auto* spawner = LogSpawner::Instance())
                spawner->ExtraDelay = static_cast<float>(multiplier) * EXTRA_DELAY_PER_MULTIPLIER;
        if (GCore::hasInstance())
            GCore::get().onAwesomeness(rating);
        EventsController::TriggerOnPointsChange();
    }
    const auto it = sprites.find(region);
    if (it != sprites.end()) {
        i->setSprite(it->second.sprite, it->second.size);
        i->setNativeSize();
    } else {
        i->setSprite(std::nullopt);
        i->setAlpha(0.0f);
    }
    // Just beyond the left edge; measured here, since the canvas is sized by the first layout after start.
    const float canvasWidth = canvasRT.get() ? canvasRT.get()->size().x : 1080.0f;
    // For a known picture the width is its native one, set just above: 400 wide on a 1080 canvas,
    // it starts at -(540 + 200) = -740.
    initAnchorPosX = -(canvasWidth * 0.5f + i->rectTransform().size().x * 0.5f);
    const glm::vec2 p = i->rectTransform().anchoredPosition();
    i->rectTransform().setAnchoredPosition({initAnchorPosX, p.y});
    if (playerStats && drivesRun)
        playerStats->messageTimeDelay = messageDelay;
    show(rating);
}

void HitMessage::show(Awesomeness rating) {
    messageShown_ = true;
    auto& tweens = world().tweens();
    const auto rt = image.get() ? engine::handleOf(image.get()->rectTransform())
                                : engine::ComponentHandle<engine::ui::RectTransform>{};
    const engine::Ease ease = accessibilityOf(world()).motionEase(engine::Ease::OutBounce);
    const auto slideX = [&tweens, rt, ease](float x, float duration) {
        return tweens
            .to<float>([rt] { return rt.get() ? rt.get()->anchoredPosition().x : 0.0f; },
                       [rt](float v) {
                           if (auto* r = rt.get())
                               r->setAnchoredPosition({v, r->anchoredPosition().y});
                       },
                       x, duration)
            .setEase(ease);
    };
    sequence_.kill();
    sequence_ = tweens.sequence();
    // With messageDelay 2 the steps take 0.5 + 0.6 + 1.5 + 0.4 = 3 s, unscaled, so slow motion
    // does not stretch them. From a start of -740 the exit runs to 1110, well past the right edge.
    sequence_.appendInterval(SHOW_WAIT)
        .appendCallback([rating] {
            if (auto* audio = AudioManager::Instance()) {
                audio->PlayAwesomenessSound(rating);
                audio->PlayGenericAwesomenessSound(0.25f);
            }
        })
        .append(slideX(0.0f, SLIDE_IN))
        .appendInterval(messageDelay * 0.75f)
        .append(slideX(initAnchorPosX * -1.5f, SLIDE_OUT))
        .onComplete([this] { hidden(); })
        .setUnscaled()
        .bindTo(gameObject().handle());
}

void HitMessage::hidden() {
    messageShown_ = false;
    if (auto* i = image.get())
        i->gameObject().setActive(false);
    if (!drivesRun)
        return;
    world().clock().setTimeScale(1.0f);
    world()
        .tweens()
        .delayedCall(RELEASE_DELAY,
                     [] {
                         if (auto* spawner = LogSpawner::Instance())
                             spawner->WaitForLastLog = false;
                     })
        .bindTo(gameObject().handle());
}

} // namespace grove
