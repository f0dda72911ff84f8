#include "ui/ScoreCounter.h"

#include "scene/EventsController.h"
#include "scene/GameController.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/NumberFormat.h"
#include "game/GCore.h"

namespace grove {

long long ScoreCounter::current() const {
    if (scoreSource)
        return scoreSource();
    if (!GCore::hasInstance())
        return 0;
    auto* gc = GameController::Instance();
    return gc && gc->isGameSessionActive ? GCore::get().getCurrentScore() : GCore::get().getTotalScore();
}

void ScoreCounter::onEnable() {
    followings_.follow(*this, EventsController::OnPointsChange, [this] { show(current()); });
    followings_.follow(*this, EventsController::OnUpdateTotalPoints, [this](long long points) { show(points); });
    // At the first enable the text is not wired yet; start shows the first value then.
    if (text.get())
        show(current());
}

void ScoreCounter::start() {
    show(current());
}

void ScoreCounter::onDisable() {
    followings_.clear();
    bump_.kill();
    transform().setLocalScale(glm::vec3(1.0f));
}

void ScoreCounter::show(long long points) {
    auto* t = text.get();
    if (!t)
        return;
    const bool changed = shown_ >= 0 && points != shown_;
    shown_ = points;
    t->setText(engine::ui::format(SCORE_FORMAT, points));
    if (!changed)
        return;
    // A quick swell and back, restarted by every change so fast chops never leave it swollen.
    bump_.kill();
    auto& tweens = world().tweens();
    auto& tr = transform();
    tr.setLocalScale(glm::vec3(1.0f));
    bump_ = tweens.sequence();
    bump_
        .append(tweens.to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                     glm::vec3(BUMP_SCALE), BUMP_DURATION))
        .append(tweens.to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                     glm::vec3(1.0f), BUMP_DURATION))
        .setUnscaled()
        .bindTo(gameObject().handle());
}

} // namespace grove
