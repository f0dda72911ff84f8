// The tick that pops over a finished scoreboard, with a white flash and a burst of sparks.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIParticleSystem.h"

#include <functional>

namespace grove {

// Hidden from the first frame until AnimateThick; shown until ResetThick. The callback of AnimateThick runs once,
// cbDelay seconds of unscaled time after the pop ends, unless ResetThick (or the object's end) comes first.
class ScoreboardThick : public engine::Behaviour {
public:
    static constexpr float ANIM_DURATION = 0.3f;
    static constexpr float THICK_MAX_SCLAE = 1.6f;

    engine::ComponentHandle<engine::ui::Image> thick;
    engine::ComponentHandle<engine::ui::Image> whiteThick;
    engine::ComponentHandle<engine::ui::UIParticleSystem> thickParticleSystem;

    void AnimateThick(std::function<void()> cb, float cbDelay = 1.0f);
    void ResetThick();
    // Forgets the callback, whether the pop is still on or its delay is running; the tick stays where it is
    // until ResetThick (the run it belonged to is over).
    void dropCallback() {
        sequence_.kill();
        delayed_.kill();
    }
    // A callback is still to come.
    bool pending() const { return sequence_.alive() || delayed_.alive(); }

protected:
    void start() override;
    void onDisable() override;

private:
    engine::TweenRef sequence_;
    engine::TweenRef delayed_;
};

} // namespace grove
