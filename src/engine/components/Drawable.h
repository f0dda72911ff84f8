// The base of every renderer component: where it sorts, and how it hands its draws to the renderer each frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/gfx/Renderer.h"

#include <glm/mat4x4.hpp>

namespace engine {

// A Drawable is drawn while it is enabled and its object active in the hierarchy: it joins the current
// RenderSystem in onEnable and leaves it in onDisable. The object's layer (GameObject::layer) is tested against
// each camera's culling mask.
class Drawable : public Component {
public:
    int sortingLayer = 0; // an id from the renderer's SortingLayers
    int orderInLayer = 0;
    // Optional world rectangle the drawing is cut to (scroll areas).
    std::optional<glm::vec4> clip;

    gfx::DrawOrder drawOrder() const;
    // Called once a frame by the RenderSystem with the object's local-to-world matrix. Anything the submitted
    // items point to must live until the renderer is cleared (the end of the frame's render).
    virtual void submit(gfx::Renderer& renderer, const glm::mat4& world) = 0;

protected:
    // Joining and leaving the render system is done here; subclasses hear of it through the two hooks below.
    void onEnable() final;
    void onDisable() final;
    virtual void drawableEnabled() {}
    virtual void drawableDisabled() {}
};

} // namespace engine
