// What the scene needs of a camera: its orthographic size and its position (the object's); the renderer draws it.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

namespace grove {

// The rendering glue's camera component derives from this; CameraDescription is the plain one for headless
// scenes and tests. The view centre is the position of the camera's object.
class CameraView : public engine::Component {
public:
    static constexpr float DEFAULT_ORTHOGRAPHIC_SIZE = 9.6f; // half of a 1920 design-pixel height, 100 px a unit

    // The main camera sees the game; others render into textures. One main camera per scene.
    bool isMain = true;

    virtual float orthographicSize() const = 0;
    virtual void setOrthographicSize(float size) = 0;
    glm::vec3 position() const;

    // The first live main camera of the current world, or nullptr.
    static CameraView* main();
};

class CameraDescription : public CameraView {
public:
    float orthographicSize() const override { return orthographicSize_; }
    void setOrthographicSize(float size) override { orthographicSize_ = size; }

private:
    float orthographicSize_ = DEFAULT_ORTHOGRAPHIC_SIZE;
};

} // namespace grove
