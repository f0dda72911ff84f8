/*
 * Keeps a physics body and its object's Transform in agreement. awake() creates the body switched
 * off, onEnable() places it and joins the system's list, and from then on the system calls
 * pushTransform() before each step and pullTransform() after it. The two share a remembered
 * Transform version, which tells the body's own writes from moves made elsewhere. Calls that touch
 * the body first go through physicsWorld(), so they are skipped once its system is gone.
 */
#include "engine/components/Rigidbody.h"

#include "engine/components/PhysicsSystem.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

// Compares serials, not pointers: body ids made in one system mean nothing in another, even if the
// new one sits at the old address. A system created later also makes this null, since the body
// does not live there.
physics::PhysicsWorld* Rigidbody::physicsWorld() const {
    PhysicsSystem* ps = PhysicsSystem::current();
    return ps && system_ != 0 && ps->serial() == system_ ? &ps->physics() : nullptr;
}

void Rigidbody::awake() {
    PhysicsSystem* ps = PhysicsSystem::current();
    if (!ps) {
        Log::error("physics", "{} ('{}')", ERR_NO_SYSTEM, debugName());
        return;
    }
    physics::BodyDef def = def_;
    def.userId = gameObject().instanceId();
    def.position = transform().position();
    def.rotation = transform().rotation();
    body_ = ps->physics().createBody(def);
    system_ = ps->serial();
    ps->mapObject(def.userId, gameObject().handle());
    ps->physics().setBodyEnabled(body_, false); // until onEnable
}

void Rigidbody::onEnable() {
    if (physics::PhysicsWorld* w = physicsWorld()) {
        // The Transform may have moved while the body was off, so the pose is set before the body
        // rejoins the simulation.
        w->setTransform(body_, {transform().position(), transform().rotation()});
        w->setBodyEnabled(body_, true);
        PhysicsSystem::current()->add(*this);
        // Forgets the last pulled version, so the next pushTransform() sends the pose whatever the
        // version says.
        written_ = false;
    }
}

void Rigidbody::onDisable() {
    if (physics::PhysicsWorld* w = physicsWorld()) {
        w->setBodyEnabled(body_, false);
        PhysicsSystem::current()->remove(*this);
    }
}

void Rigidbody::onDestroy() {
    if (physics::PhysicsWorld* w = physicsWorld()) {
        w->destroyBody(body_);
        PhysicsSystem::current()->unmapObject(gameObject().instanceId());
    }
    body_ = {};
}

void Rigidbody::pushTransform() {
    physics::PhysicsWorld* w = physicsWorld();
    if (!w)
        return;
    const Transform& t = transform();
    // If the last pull left version 7 and it is still 7, nobody moved the object and the body
    // keeps its simulated pose; any other number means a move by hand.
    if (def_.kinematic || !written_ || t.version() != writtenVersion_)
        w->setTransform(body_, {t.position(), t.rotation()});
}

void Rigidbody::pullTransform() {
    physics::PhysicsWorld* w = physicsWorld();
    // Bodies without positive mass are not pulled, so their Transform stays in charge.
    if (!w || def_.kinematic || def_.mass <= 0.0f)
        return;
    const physics::Transform p = w->transform(body_);
    Transform& t = transform();
    t.setPosition(p.position);
    t.setRotation(p.rotation);
    // Read after both setters; an earlier reading would make this write look like a move by hand
    // and teleport the body at the next step.
    writtenVersion_ = t.version();
    written_ = true;
}

physics::ColliderId Rigidbody::addCollider(const physics::ColliderDef& def) {
    physics::PhysicsWorld* w = physicsWorld();
    if (!w)
        return {};
    const physics::ColliderId id = w->addCollider(body_, def);
    w->resetMassProperties(body_);
    return id;
}

void Rigidbody::setKinematic(bool kinematic) {
    // Stored even when there is no body yet, because awake() builds the body from def_.
    def_.kinematic = kinematic;
    if (physics::PhysicsWorld* w = physicsWorld())
        w->setKinematic(body_, kinematic);
}

void Rigidbody::setUseGravity(bool on) {
    def_.useGravity = on;
    if (physics::PhysicsWorld* w = physicsWorld())
        w->setUseGravity(body_, on);
}

void Rigidbody::setMass(float mass) {
    def_.mass = mass;
    if (physics::PhysicsWorld* w = physicsWorld())
        w->setMass(body_, mass);
}

float Rigidbody::angularDrag() const {
    const physics::PhysicsWorld* w = physicsWorld();
    return w ? w->angularDrag(body_) : def_.angularDrag;
}

void Rigidbody::setAngularDrag(float drag) {
    def_.angularDrag = drag;
    // The world sets both drags in one call, so the linear one is passed again unchanged.
    if (physics::PhysicsWorld* w = physicsWorld())
        w->setDrag(body_, def_.linearDrag, drag);
}

glm::vec3 Rigidbody::velocity() const {
    const physics::PhysicsWorld* w = physicsWorld();
    return w ? w->linearVelocity(body_) : glm::vec3(0.0f);
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->setLinearVelocity(body_, v);
}

glm::vec3 Rigidbody::angularVelocity() const {
    const physics::PhysicsWorld* w = physicsWorld();
    return w ? w->angularVelocity(body_) : glm::vec3(0.0f);
}

void Rigidbody::setAngularVelocity(glm::vec3 v) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->setAngularVelocity(body_, v);
}

void Rigidbody::applyImpulse(glm::vec3 impulse) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->applyImpulse(body_, impulse);
}

void Rigidbody::applyImpulseAtPoint(glm::vec3 impulse, glm::vec3 worldPoint) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->applyImpulseAtPoint(body_, impulse, worldPoint);
}

void Rigidbody::applyTorqueImpulse(glm::vec3 angularImpulse) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->applyTorqueImpulse(body_, angularImpulse);
}

void Rigidbody::addForce(glm::vec3 force) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->addForce(body_, force);
}

void Rigidbody::addTorque(glm::vec3 torque) {
    if (physics::PhysicsWorld* w = physicsWorld())
        w->addTorque(body_, torque);
}

} // namespace engine
