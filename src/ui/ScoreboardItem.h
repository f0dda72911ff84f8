// One tile of the scoreboard: dark until its log is chopped, then lit with a flash, a swell and a puff of chips.
#pragma once

#include "scene/ISpawnable.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIParticleSystem.h"

#include <functional>

namespace grove {

// Pooled: a despawned tile goes back to dark at once. While AnimateActive runs, the flash image is shown;
// the callback runs once, at the end of the second half, and never when the tile is reset or despawned first.
class ScoreboardItem : public engine::Behaviour, public QMK::ISpawnable {
public:
    static constexpr float END_SCALE = 1.5f;
    static constexpr float DEFAULT_DURATION = 0.1f;

    engine::ComponentHandle<engine::ui::RectTransform> rectTransform; // its own when not set
    engine::ComponentHandle<engine::ui::Image> activeImage;
    engine::ComponentHandle<engine::ui::Image> inactiveImage;
    engine::ComponentHandle<engine::ui::Image> animateImage;
    engine::ComponentHandle<engine::ui::UIParticleSystem> succParticleSystem;

    void SetScoreItemActive(bool active, bool animated, engine::InlineFunction<void()> cb = {});
    void AnimateActive(bool active, float duration = DEFAULT_DURATION, engine::InlineFunction<void()> cb = {});

    bool animating() const { return sequence_.alive(); }

    void OnSpawn() override {}
    void OnDespawn() override;

protected:
    void awake() override;
    void onDisable() override;

private:
    void stopAnimation();

    engine::TweenRef sequence_;
    engine::InlineFunction<void()> done_; // the running animation's callback; dropped when it is stopped
};

} // namespace grove
