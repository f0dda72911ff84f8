// A scroll list of buttons that keeps the keyboard's or controller's selection in view.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenScheduler.h"

#include <vector>

namespace engine::ui {
class HorizontalLayoutGroup;
class VerticalLayoutGroup;
class ScrollRect;
} // namespace engine::ui

namespace grove {

class TweenButton;

// One of horizontalLayoutGroup or verticalLayoutGroup is set (the layout of the scroll content); the scroll area
// is the ScrollRect on the own object, found at the first AddButton after creation or ClearTweenButtons.
// totalSize is the content's length along the list: the layout's inner margins, every button's size and the
// spacing between them.
class ScrollView : public engine::Behaviour {
public:
    static constexpr float SCROLL_DURATION = 0.5f;

    engine::ComponentHandle<engine::ui::HorizontalLayoutGroup> horizontalLayoutGroup;
    engine::ComponentHandle<engine::ui::VerticalLayoutGroup> verticalLayoutGroup;
    engine::ComponentHandle<engine::ui::ScrollRect> scrollRect;
    engine::TweenRef scrollTweener;
    float totalSize = 0.0f;
    std::vector<engine::ComponentHandle<TweenButton>> tweenButtons;

    const std::vector<engine::ComponentHandle<TweenButton>>& TweenButtons() const { return tweenButtons; }

    // setParent moves the button under the scroll content, keeping its local placement.
    void AddButton(TweenButton& tweenButton, bool setParent);
    // Scrolls so that button targetIndex sits in the middle of the viewport as far as the content allows
    // (out-cubic over duration seconds of unscaled time), or at once. Returns the tween, none when instant or
    // when there is nothing to scroll (no such button, no scroll area, content no longer than the viewport).
    engine::TweenRef ScrollFocus(int targetIndex, bool isInstant, float duration = SCROLL_DURATION);
    void ClearTweenButtons();

private:
    bool horizontal() const;
    float lengthOf(const TweenButton& b) const;
    float spacing() const;
};

} // namespace grove
