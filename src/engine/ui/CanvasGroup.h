// Alpha, interactivity and raycast blocking for a whole subtree of UI objects.
#pragma once

#include "engine/core/Component.h"

namespace engine::ui {

// Groups multiply down the hierarchy: a graphic's alpha is the product of the groups above it up to (and
// including) the first with ignoreParentGroups. The same walk decides interactable and blocksRaycasts
// (every group on the way must allow it). Changing interactable or being enabled/disabled tells the
// selectables below at once (their canvas-group hook).
class CanvasGroup : public Component {
public:
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }
    bool interactable() const { return interactable_; }
    void setInteractable(bool on);
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void setBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
    bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void setIgnoreParentGroups(bool on);

    // The alpha, interactable and blocking that the groups on object and its parents give it.
    static float effectiveAlpha(const GameObject& object);
    static bool allowsInteraction(const GameObject& object);
    static bool allowsRaycasts(const GameObject& object);

protected:
    void onEnable() override { notify(); }
    void onDisable() override { notify(); }

private:
    void notify();

    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

} // namespace engine::ui
