/*
 * Stretches a button's graphics to the width its content asks for. UpdateButtonSize starts the
 * Resize routine at once on an active object; on an inactive one it leaves a flag that onEnable
 * turns into the same routine.
 */
#include "ui/UIButtonResizer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>

namespace grove {

void UIButtonResizer::awake() {
    if (auto* own = gameObject().getComponent<engine::ui::RectTransform>())
        rectTransform = engine::handleOf(*own);
    // An empty handle still stores a zero size, so index i means the same graphic in both vectors.
    graphicOriginalSizes.clear();
    for (const auto& h : graphicRects)
        graphicOriginalSizes.push_back(h.get() ? h->size() : glm::vec2(0.0f));
    auto* fitter = gameObject().getComponent<engine::ui::ContentSizeFitter>();
    if (!fitter)
        fitter = &gameObject().addComponent<engine::ui::ContentSizeFitter>();
    fitter->setFit(engine::ui::FitMode::PreferredSize, engine::ui::FitMode::PreferredSize);
}

void UIButtonResizer::onEnable() {
    if (!pending_)
        return;
    // Cleared first, so a later enable does not resize again without a new request.
    pending_ = false;
    startRoutine(Resize(), "Resize");
}

void UIButtonResizer::UpdateButtonSize() {
    if (gameObject().activeInHierarchy()) {
        startRoutine(Resize(), "Resize");
        return;
    }
    pending_ = true;
}

engine::Routine UIButtonResizer::Resize() {
    co_await engine::nextFrame();
    engine::ui::RectTransform* own = rectTransform.get();
    if (!own)
        co_return;
    // A request made between frames resumes before that frame's layout pass; size the button now either way.
    engine::ui::LayoutRebuilder::forceRebuildLayoutImmediate(*own);
    const float width = own->size().x;
    for (std::size_t i = 0; i < graphicRects.size(); ++i) {
        engine::ui::RectTransform* g = graphicRects[i].get();
        if (!g)
            continue;
        const float margin = i < graphicMargins.size() ? graphicMargins[i] : 0.0f;
        const float remembered = i < graphicOriginalSizes.size() ? graphicOriginalSizes[i].x : 0.0f;
        // With an own width of 200 and a margin of 10 the graphic gets 220, or 240 if that was its
        // remembered width. Comparing with the remembered width, not the current one, lets it
        // shrink again after a shorter text.
        g->setSizeDelta({std::max(width + 2.0f * margin, remembered), g->size().y});
    }
}

} // namespace grove
