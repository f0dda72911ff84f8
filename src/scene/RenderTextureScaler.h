// Gives a camera a render target of the screen's size, so what it sees can be shown in the interface.
#pragma once

#include "engine/core/Behaviour.h"

#include <memory>

namespace engine {
class CameraComponent;
}
namespace engine::gfx {
class RenderTarget;
}

namespace grove {

// The target (8-bit RGBA colour, 16-bit depth) lives from creation to destruction; it needs the renderer's GL
// context, so without a live render system none is made and the camera keeps drawing to the screen.
class RenderTextureScaler : public engine::Behaviour {
public:
    RenderTextureScaler();
    ~RenderTextureScaler() override;

    engine::ComponentHandle<engine::CameraComponent> renderCamera;
    std::unique_ptr<engine::gfx::RenderTarget> renderTexture;

protected:
    void awake() override;
    void onDestroy() override;
};

} // namespace grove
