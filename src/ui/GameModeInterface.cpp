/*
 * Runs a mode banner in two chained sequences held by one handle: the entrance, started by a mode
 * change, and from its completion the stay and exit. The moment between them, in shown, also
 * starts the background sound and slows the world clock. A separate delayed call restores the
 * clock, so the slow motion can end before the banner leaves.
 */
#include "ui/GameModeInterface.h"

#include "scene/AccessibilitySettings.h"

#include "scene/EventsController.h"
#include "startup/AudioManager.h"
#include "ui/HudTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace grove {

void GameModeInterface::start() {
    if (auto* i = modeImage.get())
        i->gameObject().setActive(false);
}

void GameModeInterface::onEnable() {
    followings_.follow(*this, EventsController::OnGameplayModeChange, [this](GameMode m) { OnGameplayModeChange(m); });
}

void GameModeInterface::onDisable() {
    followings_.clear();
    sequence_.kill();
    // A live call means the clock is still slowed and the restore is pending; killing it alone
    // would leave the world at half speed.
    if (slowMotion_.alive()) {
        slowMotion_.kill();
        world().clock().setTimeScale(1.0f);
    }
}

void GameModeInterface::OnGameplayModeChange(GameMode mode) {
    if (mode == GameMode::Normal)
        return;
    auto* image = modeImage.get();
    if (!image)
        return;
    // Normal has returned above, so whatever is not God takes the rage picture.
    const UISprite& s = mode == GameMode::God ? godModeSprite : rageModeSprite;
    image->setSprite(s.sprite, s.size);
    image->setNativeSize();
    image->gameObject().setActive(true);
    image->transform().setLocalScale(glm::vec3(1.6f));
    image->setAlpha(0.0f);
    auto& tweens = world().tweens();
    const auto& a11y = accessibilityOf(world());
    sequence_.kill();
    sequence_ = tweens.sequence();
    sequence_.insert(0.0f, alphaTo(tweens, modeImage, 1.0f, 0.1f))
        .insert(0.0f, scaleTo(tweens, modeImage, 1.0f, a11y.motionDuration(SHOW_ANIM_DURATION))
                          .setEase(a11y.motionEase(engine::Ease::OutBounce)))
        .setTimeScale(SPEED)
        .onComplete([this] { shown(); })
        .bindTo(gameObject().handle());
}

void GameModeInterface::shown() {
    if (auto* audio = AudioManager::Instance())
        audio->StartBackgroundSound();
    world().clock().setTimeScale(SLOW_MOTION);
    auto& tweens = world().tweens();
    const auto image = modeImage;
    sequence_ = tweens.sequence();
    // At SPEED 1.4 the 3 s stay and the 0.5 s exit last 3.5 / 1.4 = 2.5 s.
    sequence_.appendInterval(IMAGE_STAY_DURATION)
        .append(alphaTo(tweens, modeImage, 0.0f, 0.5f))
        .join(scaleTo(tweens, modeImage, 1.2f, 0.5f))
        .setTimeScale(SPEED)
        .onComplete([image] {
            if (auto* i = image.get())
                i->gameObject().setActive(false);
        })
        .bindTo(gameObject().handle());
    // A restore still pending from an earlier banner would cut this slow motion short.
    slowMotion_.kill();
    slowMotion_ = tweens.delayedCall(SLOW_MOTION_TIME, [this] { world().clock().setTimeScale(1.0f); })
                      .bindTo(gameObject().handle());
}

} // namespace grove
