/*
 * Pulses an image's scale in a chain that keeps itself going: a raised event starts a delay, the
 * delay starts a pulse, and update() ends the pulse and starts the next delay. pending_ marks the
 * delay and scaleAnimStarted the pulse, so a raise during either is ignored. Disabling clears both
 * and breaks the chain.
 */
#include "startup/VideoWarningIcon.h"

#include "scene/TuningReader.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"

#include <algorithm>

namespace grove {

ContentResult<VideoWarningIconData> VideoWarningIconData::read(const std::filesystem::path& contentDir) {
    return readContent(FILE, [&] {
        const nlohmann::json json = TuningReader::readFile((contentDir / FILE).string());
        const TuningReader r(json, FILE);
        VideoWarningIconData data;
        data.scaleCurve = r.curve("scaleCurve");
        data.speed = r.number("speed", 1.0f);
        return data;
    });
}

void VideoWarningIcon::onEnable() {
    followings_.follow(*this, OnStartVideoWarning, [this] { OnStartVideoWarningMethod(); });
}

void VideoWarningIcon::onDisable() {
    followings_.clear();
    stopRoutine(pending_);
    pending_ = {};
    scaleAnimStarted = false;
    if (auto* image = animationImage.get()) {
        // The scale goes back before hiding, so a pulse cut short leaves no odd size behind.
        image->transform().setLocalScale(initScale);
        image->gameObject().setActive(false);
    }
}

void VideoWarningIcon::OnStartVideoWarningMethod() {
    if (startPending() || scaleAnimStarted)
        return;
    startLater(START_DELAY);
}

bool VideoWarningIcon::startPending() const {
    return pending_.id != 0 && routineRunning(pending_);
}

void VideoWarningIcon::startLater(float seconds) {
    pending_ = startRoutine(delayedStart(seconds), "video warning");
}

engine::Routine VideoWarningIcon::delayedStart(float seconds) {
    co_await engine::waitSeconds(seconds);
    // Cleared while the routine still runs, so startPending() is false once the pulse begins.
    pending_ = {};
    AnimateImage(animationImage.get());
}

void VideoWarningIcon::AnimateImage(engine::ui::Image* image) {
    if (!image)
        return;
    image->gameObject().setActive(true);
    initScale = glm::vec3(1.0f);
    t = 0.0f;
    scaleAnimStarted = true;
}

void VideoWarningIcon::update() {
    if (!scaleAnimStarted)
        return;
    // At speed 2 a pulse lasts about 0.5 s, and with the 0.5 s delay pulses begin about 1 s apart.
    t += world().clock().smoothDeltaTime() * speed;
    // A long frame can take t past 1, say to 1.03; the cap makes the last step land on the curve's
    // value at 1.
    if (auto* image = animationImage.get())
        image->transform().setLocalScale(scaleCurve.evaluate(std::min(t, 1.0f)) * initScale);
    if (t < 1.0f)
        return;
    scaleAnimStarted = false;
    if (!startPending())
        startLater(NEXT_PULSE_DELAY);
}

} // namespace grove
