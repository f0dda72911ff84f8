#include "ui/ScoreCounter.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/NumberFormat.h"

namespace grove {

void ScoreCounter::onDisable() {
    if (bump_.alive())
        transform().setLocalScale(restScale_);
    bump_.kill();
}

void ScoreCounter::show(long long points, bool bump) {
    auto* t = text.get();
    if (!t)
        return;
    const bool changed = shown_ >= 0 && points != shown_;
    shown_ = points;
    engine::ui::formatInto(formatted_, SCORE_FORMAT, points);
    t->setText(formatted_);
    if (!changed || !bump)
        return;
    // A quick swell and back, restarted by every change so fast chops never leave it swollen. It swells from the
    // scale the layout gave it (half size in landscape), read while no swell runs.
    auto& tr = transform();
    if (!bump_.alive())
        restScale_ = tr.localScale();
    bump_.kill();
    auto& tweens = world().tweens();
    tr.setLocalScale(restScale_);
    const glm::vec3 rest = restScale_;
    bump_ = tweens.sequence();
    bump_
        .append(tweens.to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                     rest * glm::vec3(BUMP_SCALE, BUMP_SCALE, 1.0f), BUMP_DURATION))
        .append(tweens.to<glm::vec3>([&tr] { return tr.localScale(); }, [&tr](glm::vec3 s) { tr.setLocalScale(s); },
                                     rest, BUMP_DURATION))
        .setUnscaled()
        .bindTo(gameObject().handle());
}

} // namespace grove
