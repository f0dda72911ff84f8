// The running score at the top of the play view: "{0:N0} <sprite=0>" with the log icon, bumped when it changes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/RichText.h"

#include <string>

namespace grove {

// A display only: the gameplay screen decides what it shows (see UIGameplayScreen).
class ScoreCounter : public engine::Behaviour {
public:
    static constexpr const char* SCORE_FORMAT = "{0:N0} <sprite=0>";
    static constexpr float BUMP_SCALE = 1.2f;
    static constexpr float BUMP_DURATION = 0.12f;

    engine::ComponentHandle<engine::ui::RichText> text;

    // A changed number swells the text briefly from its laid-out scale (and back to it) unless bump is false.
    void show(long long points, bool bump = true);
    long long shown() const { return shown_; }

protected:
    void onDisable() override;

private:
    engine::TweenRef bump_;
    long long shown_ = -1;
    glm::vec3 restScale_{1.0f};
    std::string formatted_; // the text's last value, kept for its buffer
};

} // namespace grove
