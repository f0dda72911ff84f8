#include "ui/UIToastGeneric.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <utility>

namespace grove {

void UIToastGeneric::setAlpha(float a) {
    if (engine::ui::CanvasGroup* group = toastCanvasGroup.get())
        group->setAlpha(a);
}

engine::Routine UIToastGeneric::ShowToastRoutine(std::shared_ptr<ToastData> data) {
    if (!data)
        co_return;
    if (engine::ui::RichText* t = messageText.get())
        t->setText(data->obj);
    currentToastDuration = data->duration;
    currentToast = std::move(data);
    float t = 0.0f;
    while (t < FADE_DURATION) {
        setAlpha(std::clamp(interpolationCurve.evaluate(2.0f * t), 0.0f, 1.0f));
        co_await engine::nextFrame();
        t += world().clock().deltaTime();
    }
    setAlpha(1.0f);
    while (t - FADE_DURATION < currentToastDuration) {
        co_await engine::nextFrame();
        t += world().clock().deltaTime();
    }
    float out = 0.0f;
    while (out < FADE_DURATION) {
        setAlpha(1.0f - std::clamp(interpolationCurve.evaluate(2.0f * out), 0.0f, 1.0f));
        co_await engine::nextFrame();
        out += world().clock().deltaTime();
    }
    setAlpha(0.0f);
    currentToast.reset();
}

void UIToastGeneric::ForceHideToast(const std::shared_ptr<ToastData>& data) {
    if (data && data == currentToast)
        currentToastDuration = 0.0f;
}

} // namespace grove
