// The small pulsing badge on the game-over screen's watch-video button: it starts pulsing once the count-up ends.
#pragma once

#include "scene/ContentResult.h"
#include "scene/EventFollowings.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/curve/AnimationCurve.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>

#include <filesystem>

namespace engine::ui {
class Image;
}

namespace grove {

// The icon's authored look: data/ui/video_warning_icon.json.
struct VideoWarningIconData {
    static constexpr const char* FILE = "data/ui/video_warning_icon.json";
    engine::AnimationCurve scaleCurve;
    float speed = 1.0f;

    // Errors name the file and the field.
    static ContentResult<VideoWarningIconData> read(const std::filesystem::path& contentDir);
};

// From enabling to disabling it follows OnStartVideoWarning. The first raise starts a pulse START_DELAY later
// (scaled time); each pulse runs t over 0..1 (smoothed frame time x speed), scaling the image by scaleCurve(t),
// and the next one starts NEXT_PULSE_DELAY after it ends, until the icon is disabled. A raise while a start is
// pending or a pulse runs starts no second chain. Disabling stops the pulse, drops a pending start and hides the
// image again, so the next showing waits for its own count-up. Keep the image on another object than the icon's.
class VideoWarningIcon : public engine::Behaviour {
public:
    static constexpr float START_DELAY = 1.0f;
    static constexpr float NEXT_PULSE_DELAY = 0.5f;

    static inline engine::Event<> OnStartVideoWarning{"OnStartVideoWarning"};

    engine::AnimationCurve scaleCurve;
    float speed = 1.0f;
    engine::ComponentHandle<engine::ui::Image> animationImage;
    bool scaleAnimStarted = false;
    float t = 0.0f;
    glm::vec3 initScale{1.0f};

    void AnimateImage(engine::ui::Image* image);
    void OnStartVideoWarningMethod();
    // A delayed start is waiting.
    bool startPending() const;

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;

private:
    void startLater(float seconds);
    engine::Routine delayedStart(float seconds);

    EventFollowings followings_;
    engine::RoutineHandle pending_;
};

} // namespace grove
