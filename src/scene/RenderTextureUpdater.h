// Shows a camera's render target in an interface image, at the texture's own size.
#pragma once

#include "engine/core/Behaviour.h"

namespace engine {
class CameraComponent;
}
namespace engine::ui {
class RawImage;
}

namespace grove {

// At its first late update only (by then the camera's target exists); isUpdated stays set afterwards. A camera
// without a target leaves the image as it is and is not tried again.
class RenderTextureUpdater : public engine::Behaviour {
public:
    engine::ComponentHandle<engine::ui::RawImage> rawImage;
    engine::ComponentHandle<engine::CameraComponent> drawCamera;
    bool isUpdated = false;

protected:
    void lateUpdate() override;
};

} // namespace grove
