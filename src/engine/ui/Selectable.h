// A UI element that can be hovered, pressed, selected and navigated to, with a colour transition per state.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenScheduler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIEventTarget.h"

#include <optional>
#include <vector>

namespace engine::ui {

enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
const char* selectionStateName(SelectionState s);

struct ColorBlock {
    glm::vec4 normalColor{1.0f};
    glm::vec4 highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 selectedColor{0.96f, 0.96f, 0.96f, 1.0f};
    glm::vec4 disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    float colorMultiplier = 1.0f;
    float fadeDuration = 0.1f; // seconds of unscaled time
};

enum class Transition { None, ColorTint };
enum class NavigationMode { None, Automatic, Explicit };

class Selectable;
struct Navigation {
    NavigationMode mode = NavigationMode::Automatic;
    // Explicit mode: the neighbour in each direction (empty: none).
    ComponentHandle<Selectable> up, down, left, right;
};

// State, from the first that applies: Disabled (not interactable), Pressed (a pointer is down on it),
// Selected (the EventSystem's selection), Highlighted (a pointer is over it), Normal. Each change runs
// doStateTransition, which tints the target graphic over colors.fadeDuration (instant when asked).
// Interactable means its own flag and every canvas group above it allowing interaction.
// Joins the world's list of selectables while enabled; automatic navigation picks, among the enabled and
// interactable ones whose centre lies in the asked direction, the nearest edge to edge of those in line (their
// rectangle overlaps this one's across the direction), else the best by centres in world space (distance along the
// direction over squared distance).
class Selectable : public Behaviour, public UIEventTarget {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool isInteractable() const;

    Graphic* targetGraphic() const { return targetGraphic_.get(); }
    void setTargetGraphic(Graphic* g);
    const ColorBlock& colors() const { return colors_; }
    void setColors(const ColorBlock& c);
    Transition transition() const { return transition_; }
    void setTransition(Transition t) { transition_ = t; }
    const Navigation& navigation() const { return navigation_; }
    void setNavigation(const Navigation& n) { navigation_ = n; }

    SelectionState currentSelectionState() const;
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }
    bool hasSelection() const { return hasSelection_; }

    Selectable* findSelectableOnLeft() const;
    Selectable* findSelectableOnRight() const;
    Selectable* findSelectableOnUp() const;
    Selectable* findSelectableOnDown() const;
    Selectable* findSelectable(glm::vec2 direction) const;
    // Makes it the current EventSystem's selection.
    void select();

    static std::vector<Selectable*> allSelectables(const World& world);

    // Told by a CanvasGroup above it that interactable or blocking may have changed.
    void canvasGroupChanged();

    unsigned handledEvents() const override { return ENTER_EXIT | DOWN_UP | SELECT; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    // The visual change for a state. Base: the colour tint.
    virtual void doStateTransition(SelectionState state, bool instant);
    // Forgets pointer and selection state and shows Normal at once (on disable).
    virtual void instantClearState();
    virtual void onCanvasGroupChanged();

    void onPointerEnter(const PointerEventData& e) override;
    void onPointerExit(const PointerEventData& e) override;
    void onPointerDown(const PointerEventData& e) override;
    void onPointerUp(const PointerEventData& e) override;
    void onSelect() override;
    void onDeselect() override;
    void onMove(MoveDirection d) override;

    // Runs doStateTransition when the state differs from the last one shown.
    void evaluateAndTransitionToSelectionState(bool instant = false);

private:
    bool interactable_ = true;
    bool groupsAllow_ = true;
    ComponentHandle<Graphic> targetGraphic_;
    bool targetSet_ = false;
    ColorBlock colors_;
    Transition transition_ = Transition::ColorTint;
    Navigation navigation_;
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
    std::optional<SelectionState> shown_;
    TweenRef tint_;
};

} // namespace engine::ui
