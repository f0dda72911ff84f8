// A scene object's physics body: made from a BodyDef when the component wakes, enabled with it, synced with its
// Transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

// The body exists from awake to onDestroy and takes part in the simulation while the component is enabled on an
// active object. Kinematic bodies follow the Transform; dynamic ones drive it (moving a dynamic body's Transform
// by hand teleports the body at the next step). The def's userId is replaced by the object's instance id, which
// PhysicsSystem::objectOf maps back to the object; its position and rotation by the Transform's.
// Add the Rigidbody before the colliders of its object. Calls made before awake, or without a PhysicsSystem,
// do nothing.
class Rigidbody : public Component {
public:
    static constexpr const char* ERR_NO_SYSTEM = "Rigidbody needs a PhysicsSystem";

    explicit Rigidbody(const physics::BodyDef& def = {}) : def_(def) {}

    physics::BodyId id() const { return body_; }
    // The world the body lives in, or nullptr when it has none (no system, or the system is gone).
    physics::PhysicsWorld* physicsWorld() const;

    bool kinematic() const { return def_.kinematic; }
    void setKinematic(bool kinematic);
    void setUseGravity(bool on);
    void setMass(float mass);
    float angularDrag() const;
    void setAngularDrag(float drag);
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);
    void applyImpulse(glm::vec3 impulse);
    void applyImpulseAtPoint(glm::vec3 impulse, glm::vec3 worldPoint);
    void applyTorqueImpulse(glm::vec3 angularImpulse);
    void addForce(glm::vec3 force);
    void addTorque(glm::vec3 torque);

    // Internal: PhysicsSystem's sync before and after each step; Collider's attachment.
    void pushTransform();
    void pullTransform();
    physics::ColliderId addCollider(const physics::ColliderDef& def);

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    physics::BodyDef def_;
    physics::BodyId body_;
    std::uint64_t system_ = 0; // serial of the PhysicsSystem the body was made in
    std::uint64_t writtenVersion_ = 0;
    bool written_ = false;
};

} // namespace engine
