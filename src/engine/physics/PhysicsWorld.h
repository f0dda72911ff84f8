// A 3D rigid-body world on Bullet, stepped on a fixed step: bodies, colliders, forces, trigger zones, overlap queries.
#pragma once

#include "engine/physics/PhysicsTypes.h"

#include <memory>
#include <vector>

namespace engine::physics {

struct PhysicsSettings {
    float fixedStep = 1.0f / 60.0f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    int maxCatchUpSteps = 5; // advance() never runs more steps than this in one call (no spiral of death)
};

struct Transform {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Ids are checked on every call: a stale or default id makes a mutator do nothing and return false, and a
// getter return a zero value. Nothing here throws for a stale id.
//
// Determinism: the same sequence of calls with the same values gives bit-identical transforms, because every
// step is exactly fixedStep long and bodies are simulated in creation order.
//
// Callbacks (trigger enter/exit) run inside step(), after the simulation step, in trigger creation order and
// for each trigger in body creation order. They may create or destroy bodies and triggers; an exception that
// escapes a callback is logged and the step goes on.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsSettings& settings = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    const PhysicsSettings& settings() const;

    // One fixed step: drag, gravity and the forces added since the last step, integration, contacts, triggers.
    void step();
    // Runs as many fixed steps as fit in the accumulated time (capped at maxCatchUpSteps, the rest dropped);
    // returns the number of steps run.
    int advance(float seconds);
    uint64_t stepCount() const;

    // --- Bodies. A new body has no collider: it moves but touches nothing until one is added.
    BodyId createBody(const BodyDef& def);
    bool destroyBody(BodyId id); // also destroys its colliders
    bool valid(BodyId id) const;
    uint64_t userId(BodyId id) const;
    size_t bodyCount() const;
    // A disabled body leaves the simulation (no motion, contacts, triggers or queries) and keeps its state.
    bool setBodyEnabled(BodyId id, bool enabled);
    bool bodyEnabled(BodyId id) const;

    Transform transform(BodyId id) const;
    // Teleports the body; a kinematic body moved this way pushes the dynamic bodies in its path on the next step.
    bool setTransform(BodyId id, const Transform& t);

    glm::vec3 linearVelocity(BodyId id) const;
    glm::vec3 angularVelocity(BodyId id) const;
    bool setLinearVelocity(BodyId id, glm::vec3 v);
    bool setAngularVelocity(BodyId id, glm::vec3 w);
    bool zeroVelocities(BodyId id);

    float mass(BodyId id) const;
    bool setMass(BodyId id, float mass); // keeps the current inertia shape, scaled to the new mass
    // Puts the centre of mass back at the body's origin and recomputes the inertia from its enabled colliders.
    bool resetMassProperties(BodyId id);
    bool setUseGravity(BodyId id, bool on);
    bool useGravity(BodyId id) const;
    bool setDrag(BodyId id, float linearDrag, float angularDrag);
    float angularDrag(BodyId id) const;
    bool setKinematic(BodyId id, bool kinematic);
    bool setLayer(BodyId id, int layer, uint32_t collisionMask);

    // Impulses change the velocity at once (dv = J / m); a point is in world space.
    bool applyImpulse(BodyId id, glm::vec3 impulse);
    bool applyImpulseAtPoint(BodyId id, glm::vec3 impulse, glm::vec3 worldPoint);
    bool applyTorqueImpulse(BodyId id, glm::vec3 angularImpulse);
    // Forces and torques added here act during the next step only, then are cleared.
    bool addForce(BodyId id, glm::vec3 force);
    bool addForceAtPoint(BodyId id, glm::vec3 force, glm::vec3 worldPoint);
    bool addTorque(BodyId id, glm::vec3 torque);
    // Constant force and torque act on every step until changed (zero to stop).
    bool setConstantForce(BodyId id, glm::vec3 force, glm::vec3 torque = glm::vec3(0.0f));

    // --- Colliders, in their body's frame. Adding, enabling or moving a collider keeps the body's mass
    // properties; call resetMassProperties() to recompute them.
    ColliderId addCollider(BodyId body, const ColliderDef& def);
    bool removeCollider(ColliderId id);
    bool valid(ColliderId id) const;
    BodyId colliderBody(ColliderId id) const;
    bool setColliderEnabled(ColliderId id, bool enabled);
    bool colliderEnabled(ColliderId id) const;
    bool setColliderLocalPose(ColliderId id, glm::vec3 localPosition, glm::quat localRotation);
    std::vector<ColliderId> colliders(BodyId body) const;

    // --- Trigger zones. A body is inside when one of its enabled colliders really intersects the zone's shape
    // (narrow phase, not bounding boxes). Enter fires once when a body comes in, exit once when it leaves, is
    // disabled or loses its last enabled collider. A destroyed body leaves silently.
    TriggerId createTrigger(TriggerDef def);
    bool destroyTrigger(TriggerId id);
    bool valid(TriggerId id) const;
    bool setTriggerTransform(TriggerId id, const Transform& t);

    // --- Queries. Every enabled collider of an enabled body on a layer in layerMask that intersects the sphere
    // (the bodies' own collision masks play no part). Order: collider creation order, which is stable across
    // runs and does not depend on positions or on the broad phase.
    std::vector<OverlapHit> overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask) const;
    // The same into out (cleared first), so a caller that keeps its list probes without allocating.
    void overlapSphere(glm::vec3 centre, float radius, uint32_t layerMask, std::vector<OverlapHit>& out) const;

    // Calls fn(id) for every live body in creation order.
    void forEachBody(const std::function<void(BodyId)>& fn) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine::physics
