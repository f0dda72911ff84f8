/*
 * Runs a toast as a coroutine that resumes once per frame. ShowToastRoutine has showMessage fit
 * the text, then drives the alpha through setAlpha. It shares currentToast and
 * currentToastDuration with ForceHideToast, and the stay loop reads the duration afresh each
 * frame, so a change from outside takes effect mid-toast.
 */
#include "ui/UIToastGeneric.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"

#include <algorithm>
#include <utility>

namespace grove {

void UIToastGeneric::setAlpha(float a) {
    if (engine::ui::CanvasGroup* group = toastCanvasGroup.get())
        group->setAlpha(a);
}

void UIToastGeneric::showMessage(engine::ui::RichText& text, const std::string& message) const {
    text.setWrap(false);
    text.setText(message);
    auto* element = text.gameObject().getComponent<engine::ui::LayoutElement>();
    // Measured with wrapping off, so natural->x is the full unwrapped width to hold against the
    // limit.
    const auto natural = text.preferredSize();
    if (maxTextWidth <= 0.0f || !natural || natural->x <= maxTextWidth) {
        // Overwrites the fixed size that an earlier, wrapped message may have left on the element.
        if (element)
            element->setPreferredSize(glm::vec2(-1.0f));
        return;
    }
    // Wrapped at the limit: the layout then sizes the panel to the wrapped lines.
    text.setWrap(true);
    // The width goes in before the second measurement, because the wrapped height depends on it;
    // natural->y is only provisional.
    engine::ui::rectOf(text.gameObject()).setSizeDelta({maxTextWidth, natural->y});
    const float height = text.preferredSize().value_or(*natural).y;
    if (!element)
        element = &text.gameObject().addComponent<engine::ui::LayoutElement>();
    element->setPreferredSize({maxTextWidth, height});
}

engine::Routine UIToastGeneric::ShowToastRoutine(std::shared_ptr<ToastData> data) {
    if (!data)
        co_return;
    if (engine::ui::RichText* t = messageText.get())
        showMessage(*t, data->obj);
    currentToastDuration = data->duration;
    // Must follow the read of data->duration, since the move leaves data null.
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

// During the fade-in this doesn't cut the fade short: the stay loop then fails its first test, as
// with t = 0.52, where 0.02 < 0 is false.
void UIToastGeneric::ForceHideToast(const std::shared_ptr<ToastData>& data) {
    if (data && data == currentToast)
        currentToastDuration = 0.0f;
}

} // namespace grove
