// The button of every screen: it scales and recolours its label per state, plays its click sound and keeps
// keyboard/controller navigation tidy.
#pragma once

#include "engine/core/Handle.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Button.h"

#include <glm/glm.hpp>

namespace engine::ui {
class RectTransform;
class RichText;
} // namespace engine::ui

namespace grove {

class ScrollView;

enum class TweenButtonSound { None = 0, Click = 1, Fault = 2 };

// Everything of engine::ui::Button stays (colour tint, click event, submit feedback); on top, each state change
// tweens the local scale and the label colour over colors().fadeDuration of unscaled time:
//   Normal      initialScale,                          textObjectColorScheme.normalColor
//   Highlighted initialScale * highlightedStateScale,  highlightedColor
//   Pressed     initialScale * pressedStateScale,      pressedColor
//   Selected    initialScale * highlightedStateScale,  selectedColor
//   Disabled    initialScale,                          disabledColor
// initialScale is the local scale at awake. The click sound plays before the click actions run, only while the
// button is active and interactable. A pointer release under touch or mouse clears the UI selection, so a tapped
// button does not stay selected; the hovered button is written to the screen manager's HoveredObject.
class TweenButton : public engine::ui::Button {
public:
    static constexpr const char* UNKNOWN_SELECTION_STATE = "Unknown SelectionState: ";
    static constexpr const char* TAG = "TweenButton";
    // Squared distance under which a running scale tween already heads for the asked scale.
    static constexpr float SAME_SCALE_EPSILON = 1e-10f;

    float highlightedStateScale = 1.1f;
    float pressedStateScale = 0.9f;
    engine::ComponentHandle<engine::ui::RichText> textObject;
    engine::ui::ColorBlock textObjectColorScheme;
    TweenButtonSound onClickSound = TweenButtonSound::Click;
    engine::ComponentHandle<engine::ui::RectTransform> rectTransform;
    engine::TweenRef scaleTweener;
    engine::TweenRef textColorTweener;
    glm::vec3 initialScale{1.0f};
    glm::vec3 currentStateScale{1.0f};
    // The scroll list the button belongs to and its index there (set by the list's AddButton).
    engine::ComponentHandle<grove::ScrollView> ScrollView;
    int ScrollViewIndex = 0;

    TweenButtonSound OnClickSound() const { return onClickSound; }
    void SetOnClickSound(TweenButtonSound s) { onClickSound = s; }
    // The own rectangle, found on first use.
    engine::ui::RectTransform* RectTransform();

    virtual void StartScaleTween(glm::vec3 scale, bool instant);
    virtual void PlayClickSound();
    void StartTextColorTween(glm::vec4 c, bool instant);

protected:
    void awake() override;
    void doStateTransition(engine::ui::SelectionState state, bool instant) override;
    void instantClearState() override;
    void onSelect() override;
    void onPointerUp(const engine::ui::PointerEventData& e) override;
    void onPointerEnter(const engine::ui::PointerEventData& e) override;
    void onPointerExit(const engine::ui::PointerEventData& e) override;
    void onCanvasGroupChanged() override;
    void onPointerClick(const engine::ui::PointerEventData& e) override;
    void onSubmit() override;
};

} // namespace grove
