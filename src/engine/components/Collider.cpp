#include "engine/components/Collider.h"

#include "engine/components/PhysicsSystem.h"
#include "engine/components/Rigidbody.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

void Collider::awake() {
    Rigidbody* body = gameObject().getComponent<Rigidbody>();
    if (!body) {
        Log::error("physics", "{} ('{}')", ERR_NO_BODY, debugName());
        return;
    }
    // Enabled while the mass properties are computed, so the body's inertia comes from this shape.
    physics::ColliderDef d = def_;
    d.enabled = true;
    id_ = body->addCollider(d);
    if (PhysicsSystem* ps = PhysicsSystem::current()) {
        system_ = ps->serial();
        if (!enabled())
            ps->physics().setColliderEnabled(id_, false);
    }
}

void Collider::onEnable() {
    if (Rigidbody* body = gameObject().getComponent<Rigidbody>())
        if (physics::PhysicsWorld* w = body->physicsWorld())
            w->setColliderEnabled(id_, true);
}

void Collider::onDisable() {
    if (Rigidbody* body = gameObject().getComponent<Rigidbody>())
        if (physics::PhysicsWorld* w = body->physicsWorld())
            w->setColliderEnabled(id_, false);
}

void Collider::onDestroy() {
    // A body destroyed first took its colliders with it; the stale id is then refused.
    if (PhysicsSystem* ps = PhysicsSystem::current(); ps && ps->serial() == system_)
        ps->physics().removeCollider(id_);
}

} // namespace engine
