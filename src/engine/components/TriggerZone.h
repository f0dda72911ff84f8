// A trigger zone that follows its object and raises enter/exit events with the other body's scene object.
#pragma once

#include "engine/core/Component.h"
#include "engine/event/Event.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// The zone exists while the component is enabled on an active object; it follows the Transform's pose before
// each physics step. Events are raised from inside the step (the fixed-step part of the frame), once per entry
// and exit, with the handle of the object whose Rigidbody came in or left (empty for bodies that are not scene
// objects'). Listeners are guarded.
class TriggerZone : public Component {
public:
    struct Shape {
        physics::ShapeKind kind = physics::ShapeKind::Box;
        glm::vec3 halfExtents{0.5f};
        float radius = 0.5f;
        std::uint32_t layerMask = physics::kAllLayers; // layers of the bodies it reports
    };

    TriggerZone() = default;
    explicit TriggerZone(const Shape& shape) : shape_(shape) {}

    Event<ObjectHandle> onTriggerEnter{"trigger enter"};
    Event<ObjectHandle> onTriggerExit{"trigger exit"};

    physics::TriggerId id() const { return id_; }

    // Internal: PhysicsSystem moves the zone with its Transform.
    void followTransform();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    Shape shape_;
    physics::TriggerId id_;
    std::uint64_t system_ = 0;
};

} // namespace engine
