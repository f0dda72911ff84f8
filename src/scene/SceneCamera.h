// The render camera as the scene's camera view: the scaler sets its orthographic size.
#pragma once

#include "scene/CameraView.h"

#include "engine/components/CameraComponent.h"

namespace grove {

class SceneCamera : public CameraView {
public:
    explicit SceneCamera(engine::ComponentHandle<engine::CameraComponent> camera) : camera_(camera) {}
    float orthographicSize() const override {
        auto* c = camera_.get();
        return c ? c->orthographicSize : DEFAULT_ORTHOGRAPHIC_SIZE;
    }
    void setOrthographicSize(float size) override {
        if (auto* c = camera_.get())
            c->orthographicSize = size;
    }

private:
    engine::ComponentHandle<engine::CameraComponent> camera_;
};

} // namespace grove
