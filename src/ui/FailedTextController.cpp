/*
 * Drives one failure word between a hidden pose, a bouncing entrance and a fade out, on events
 * followed while the component is enabled. The pre-game-over event brings the message and starts
 * the entrance, the opening of the game over screen starts the fade, and a game start or the
 * fade's end goes back to the hidden pose through Reset. Entrance and fade share one sequence
 * handle, so whichever comes next kills the running one before it stores its own.
 */
#include "ui/FailedTextController.h"

#include "scene/AccessibilitySettings.h"

#include "scene/EventsController.h"
#include "ui/HudTweens.h"
#include "ui/UIGameOverScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"

namespace grove {

void FailedTextController::start() {
    Reset();
}

void FailedTextController::onEnable() {
    followings_.follow(*this, EventsController::OnGameStart, [this] { Reset(); });
    followings_.follow(*this, EventsController::OnPreGameOver,
                       [this](const std::string& msg) { ShowTextWithAnimation(msg); });
    followings_.follow(*this, UIGameOverScreen::OnUIGameOverScreenOpened, [this] { HideTextWithoutAnimation(); });
}

void FailedTextController::onDisable() {
    followings_.clear();
    sequence_.kill();
}

void FailedTextController::Reset() {
    sequence_.kill();
    auto* g = group.get();
    if (!g)
        return;
    // The entrance that follows starts from this pose: scale 1.3 down to 1, alpha 0 up to 1.
    g->transform().setLocalScale(glm::vec3(START_SCALE));
    g->setAlpha(0.0f);
    if (auto* t = text.get())
        t->setColor(textColor);
    g->gameObject().setActive(false);
}

void FailedTextController::ShowTextWithAnimation(const std::string& msg) {
    auto* g = group.get();
    auto* t = text.get();
    if (!g || !t)
        return;
    t->setText(msg);
    g->gameObject().setActive(true);
    auto& tweens = world().tweens();
    auto& tr = g->transform();
    sequence_.kill();
    sequence_ = tweens.sequence();
    sequence_
        .insert(0.0f, tweens
                          .to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                         glm::vec3(1.0f), accessibilityOf(world()).motionDuration(0.3f))
                          .setEase(accessibilityOf(world()).motionEase(engine::Ease::OutBounce)))
        .insert(0.0f, alphaTo(tweens, group, 1.0f, 0.06f))
        .bindTo(g->gameObject().handle());
}

void FailedTextController::HideTextWithoutAnimation() {
    sequence_.kill();
    // Bound to this object rather than the word's, since Reset switches the word's object off at
    // the end.
    sequence_ =
        alphaTo(world().tweens(), group, 0.0f, 0.15f).onComplete([this] { Reset(); }).bindTo(gameObject().handle());
}

} // namespace grove
