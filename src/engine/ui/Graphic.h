// The base of everything a canvas draws: a colour, a tint driven by selectables, and whether pointers hit it.
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Renderer.h"
#include "engine/ui/UiTypes.h"

#include <optional>

namespace engine::ui {

class RectTransform;

// A graphic draws inside its RectTransform. Its drawn colour is color * tint, with alpha further multiplied
// by the canvas groups above it. It is hit by pointers when raycastTarget is set and the point is inside
// its rectangle (and inside every RectMask above it).
class Graphic : public Component {
public:
    glm::vec4 color() const { return color_; }
    void setColor(glm::vec4 c) { color_ = c; }
    float alpha() const { return color_.a; }
    void setAlpha(float a) { color_.a = a; }
    // Multiplies color; the colour transition of a Selectable fades it.
    glm::vec4 tint() const { return tint_; }
    void setTint(glm::vec4 t) { tint_ = t; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    RectTransform& rectTransform() const;

    // Submits this graphic's geometry; groupAlpha comes from the canvas groups above it.
    virtual void submit(gfx::Renderer& renderer, const gfx::DrawOrder& order, float groupAlpha) const = 0;
    // The size the content wants (a sprite's native size, a text's laid-out size), if it has one.
    virtual std::optional<glm::vec2> preferredSize() const { return std::nullopt; }

protected:
    void onEnable() override;
    void onDisable() override;
    // The straight-alpha colour to draw with.
    glm::vec4 drawColor(float groupAlpha) const {
        glm::vec4 c = color_ * tint_;
        c.a *= groupAlpha;
        return c;
    }
    void layoutChanged() const;

private:
    glm::vec4 color_{1.0f};
    glm::vec4 tint_{1.0f};
    bool raycastTarget_ = true;
};

} // namespace engine::ui
