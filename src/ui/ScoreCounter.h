// The running score at the top of the play view: "{0:N0} <sprite=0>" with the log icon, bumped when it changes.
#pragma once

#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/RichText.h"

#include <functional>

namespace grove {

class ScoreCounter : public engine::Behaviour {
public:
    static constexpr const char* SCORE_FORMAT = "{0:N0} <sprite=0>";
    static constexpr float BUMP_SCALE = 1.2f;
    static constexpr float BUMP_DURATION = 0.12f;

    engine::ComponentHandle<engine::ui::RichText> text;
    // The number to show on a points change; by default the run's score during a run, the all-time total
    // between runs.
    std::function<long long()> scoreSource;

    void show(long long points);
    long long shown() const { return shown_; }

protected:
    void start() override;
    void onEnable() override;
    void onDisable() override;

private:
    long long current() const;

    EventFollowings followings_;
    engine::TweenRef bump_;
    long long shown_ = -1;
};

} // namespace grove
