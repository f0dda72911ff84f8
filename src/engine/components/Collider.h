// Box and sphere colliders: shapes attached to the Rigidbody of their object, enabled with the component.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

// Attaches in awake to the Rigidbody of the same object (add that first) and recomputes its mass properties;
// without one it logs ERR_NO_BODY and does nothing. Removed with the component.
class Collider : public Component {
public:
    static constexpr const char* ERR_NO_BODY = "Collider needs a Rigidbody on its object";

    physics::ColliderId id() const { return id_; }
    const physics::ColliderDef& def() const { return def_; }

protected:
    explicit Collider(const physics::ColliderDef& def) : def_(def) {}
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    physics::ColliderDef def_;
    physics::ColliderId id_;
    std::uint64_t system_ = 0; // serial of the PhysicsSystem the collider was made in
};

class BoxCollider : public Collider {
public:
    explicit BoxCollider(glm::vec3 halfExtents = glm::vec3(0.5f), glm::vec3 centre = glm::vec3(0.0f))
        : Collider(box(halfExtents, centre)) {}

private:
    static physics::ColliderDef box(glm::vec3 halfExtents, glm::vec3 centre) {
        physics::ColliderDef d;
        d.kind = physics::ShapeKind::Box;
        d.halfExtents = halfExtents;
        d.localPosition = centre;
        return d;
    }
};

class SphereCollider : public Collider {
public:
    explicit SphereCollider(float radius = 0.5f, glm::vec3 centre = glm::vec3(0.0f))
        : Collider(sphere(radius, centre)) {}

private:
    static physics::ColliderDef sphere(float radius, glm::vec3 centre) {
        physics::ColliderDef d;
        d.kind = physics::ShapeKind::Sphere;
        d.radius = radius;
        d.localPosition = centre;
        return d;
    }
};

} // namespace engine
