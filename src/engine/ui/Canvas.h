// The root of a screen-space UI tree: sized to the screen through its scaler, laid out and drawn over the world.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/UiTypes.h"

#include <optional>
#include <vector>

namespace engine::gfx {
class Renderer;
}

namespace engine::ui {

class RectTransform;

// A root object with a RectTransform. Its rectangle is the screen divided by the scaler's scale factor
// (canvas units), centred on the screen; UI world space is screen pixels with the origin bottom-left and
// y up, so a canvas unit is scaleFactor pixels. Canvases draw in ascending sortOrder, each over the world
// (see UIPass). Joins the world's canvas list while enabled.
class Canvas : public Component {
public:
    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // The screen in pixels: the one set here, else the engine's screen, else the 1080 x 1920 design screen.
    glm::ivec2 screenSize() const;
    void setScreenSize(std::optional<glm::ivec2> size) { screenOverride_ = size; }
    // Pixels per canvas unit (the scaler's, or 1 without one).
    float scaleFactor() const;
    // The root's size in canvas units as the screen and the scaler give it now; its rectangle takes it only when
    // laid out, which a frame that draws nothing skips.
    glm::vec2 size() const;

    RectTransform& rectTransform() const;
    // A canvas under another canvas is an ordinary part of that one's tree (its sortOrder and scaler unused).
    bool isRootCanvas() const;

    // Layout groups and fitters run on the next rebuildLayout (once a frame before drawing).
    void markLayoutDirty() {
        if (!rebuilding_)
            layoutDirty_ = true;
    }
    bool layoutDirty() const { return layoutDirty_; }
    // Sizes the root to the screen, picks up transforms moved from outside, and runs layout when dirty.
    void rebuildLayout();
    // Runs the layout now even when nothing was marked.
    void forceRebuildLayout();

    // Submits this canvas's graphics in hierarchy order (later siblings over earlier ones).
    void submit(gfx::Renderer& renderer) const;

    // Enabled root canvases of a world, by ascending sortOrder (creation order between equals).
    static std::vector<Canvas*> all(const World& world);
    // The same into out (cleared first), for callers that keep a list from frame to frame.
    static void all(const World& world, std::vector<Canvas*>& out);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    int sortOrder_ = 0;
    std::optional<glm::ivec2> screenOverride_;
    bool layoutDirty_ = true;
    bool rebuilding_ = false;
};

// A new root object with a RectTransform, a Canvas, a CanvasScaler and a GraphicRaycaster.
GameObject& createCanvas(World& world, const std::string& name, glm::vec2 referenceResolution = {1080, 1920},
                         float matchWidthOrHeight = 0.0f);
// A new UI object (a RectTransform on it) under parent.
GameObject& createUIObject(GameObject& parent, const std::string& name);

} // namespace engine::ui
