/*
 * Keeps an ordered list of buttons and the length of the content that holds them, and uses both to
 * work out where to scroll. AddButton gives each button its index and adds its size to totalSize;
 * ScrollFocus turns an index into a distance along the content and then into a normalized scroll
 * position. Which layout group is set decides the axis of every measurement, so it must be set
 * before the first button is added.
 */
#include "ui/ScrollView.h"

#include "ui/TweenButton.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>

namespace grove {

// With neither group set the list counts as vertical, without margins or spacing.
bool ScrollView::horizontal() const {
    return horizontalLayoutGroup.get() != nullptr;
}

float ScrollView::lengthOf(const TweenButton& b) const {
    const auto* rt = b.gameObject().getComponent<engine::ui::RectTransform>();
    if (!rt)
        return 0.0f;
    return horizontal() ? rt->size().x : rt->size().y;
}

float ScrollView::spacing() const {
    if (const auto* h = horizontalLayoutGroup.get())
        return h->spacing();
    if (const auto* v = verticalLayoutGroup.get())
        return v->spacing();
    return 0.0f;
}

void ScrollView::AddButton(TweenButton& tweenButton, bool setParent) {
    // Assigning totalSize here, not adding to it, drops the length of an earlier list. The test
    // for an empty list keeps an object without a ScrollRect from starting the sum again at each
    // button.
    if (!scrollRect.get() && tweenButtons.empty()) {
        if (auto* sr = gameObject().getComponent<engine::ui::ScrollRect>())
            scrollRect = engine::handleOf(*sr);
        engine::ui::Padding p;
        if (const auto* h = horizontalLayoutGroup.get())
            p = h->padding();
        else if (const auto* v = verticalLayoutGroup.get())
            p = v->padding();
        totalSize = horizontal() ? p.left + p.right : p.top + p.bottom;
    }
    if (setParent)
        if (auto* sr = scrollRect.get(); sr && sr->content())
            tweenButton.transform().setParent(&sr->content()->transform(), false);
    tweenButton.ScrollView = engine::handleOf(*this);
    tweenButton.ScrollViewIndex = static_cast<int>(tweenButtons.size());
    tweenButtons.push_back(engine::handleOf(tweenButton));
    // The size is read once, now. With margins of 10 and 10, spacing 5 and buttons of 100,
    // totalSize goes 20, 120, 225, 330.
    totalSize += lengthOf(tweenButton);
    if (tweenButtons.size() > 1)
        totalSize += spacing();
}

engine::TweenRef ScrollView::ScrollFocus(int targetIndex, bool isInstant, float duration) {
    // Killed before the checks, so even a request that cannot scroll stops the movement under way.
    scrollTweener.kill();
    engine::ui::ScrollRect* area = scrollRect.get();
    const int count = static_cast<int>(tweenButtons.size());
    if (!area || !area->viewport() || targetIndex < 0 || targetIndex >= count)
        return {};
    const bool across = horizontal();
    // Vertical positions count from the bottom, the list from the top.
    const int slot = across ? targetIndex : count - 1 - targetIndex;
    engine::ui::Padding p;
    if (const auto* h = horizontalLayoutGroup.get())
        p = h->padding();
    else if (const auto* v = verticalLayoutGroup.get())
        p = v->padding();
    float offset = across ? p.left : p.top;
    const auto length = [&](int i) {
        const TweenButton* b = tweenButtons[static_cast<std::size_t>(i)].get();
        return b ? lengthOf(*b) : 0.0f;
    };
    for (int i = 0; i < slot; ++i)
        offset += length(i) + spacing();
    const glm::vec2 view = area->viewport()->size();
    const float viewLength = across ? view.x : view.y;
    // This also keeps the divisor below above zero.
    if (totalSize <= viewLength)
        return {};
    // The button's centre minus half the viewport, as a share of the scrollable length. In a
    // horizontal list with the sizes above and a viewport of 130, index 1 gives (115 + 50 - 65) /
    // (330 - 130) = 0.5, and index 0 gives a negative value that is clamped to 0.
    const float position = std::clamp((offset + length(slot) * 0.5f - viewLength * 0.5f) / (totalSize - viewLength), 0.0f, 1.0f);
    // The lambdas hold the handle and look it up on each step, since the scroll area may be
    // destroyed while the tween runs.
    const auto target = scrollRect;
    const auto set = [target, across](float v) {
        if (engine::ui::ScrollRect* sr = target.get()) {
            if (across)
                sr->setHorizontalNormalizedPosition(v);
            else
                sr->setVerticalNormalizedPosition(v);
        }
    };
    if (isInstant) {
        set(position);
        return {};
    }
    scrollTweener = world()
                        .tweens()
                        .to<float>([target, across] {
                            const engine::ui::ScrollRect* sr = target.get();
                            return sr ? (across ? sr->horizontalNormalizedPosition() : sr->verticalNormalizedPosition()) : 0.0f;
                        },
                                   set, position, duration)
                        .setEase(engine::Ease::OutCubic)
                        .setUnscaled()
                        .bindTo(target);
    return scrollTweener;
}

// Emptying both the list and the handle makes the next AddButton repeat its setup, which also
// replaces totalSize. The buttons themselves are not destroyed.
void ScrollView::ClearTweenButtons() {
    tweenButtons.clear();
    scrollRect = {};
}

} // namespace grove
