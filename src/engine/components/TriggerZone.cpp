/*
 * Registers a trigger volume with the current PhysicsSystem while the component is enabled, and
 * turns the user ids reported by physics into object handles for the two events. Enabling creates
 * the trigger and remembers the system's serial. Moving and disabling compare that serial first,
 * so the id is only used with the system that issued it.
 */
#include "engine/components/TriggerZone.h"

#include "engine/components/PhysicsSystem.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"

namespace engine {

void TriggerZone::onEnable() {
    PhysicsSystem* ps = PhysicsSystem::current();
    if (!ps) {
        Log::error("physics", "TriggerZone needs a PhysicsSystem ('{}')", debugName());
        return;
    }
    physics::TriggerDef def;
    def.userId = gameObject().instanceId();
    def.kind = shape_.kind;
    def.halfExtents = shape_.halfExtents;
    def.radius = shape_.radius;
    def.layerMask = shape_.layerMask;
    def.position = transform().position();
    def.rotation = transform().rotation();
    // The callbacks reach the zone through its handle: the physics world may outlive the component.
    const ComponentHandle<TriggerZone> self = handleOf(*this);
    const std::uint64_t serial = ps->serial();
    // Looks ids up only in the system the zone registered with; once that one is gone or replaced,
    // listeners get an empty handle.
    auto other = [serial](std::uint64_t userId) {
        PhysicsSystem* s = PhysicsSystem::current();
        return s && s->serial() == serial ? s->objectOf(userId) : ObjectHandle{};
    };
    def.onEnter = [self, other](physics::BodyId, std::uint64_t userId) {
        if (TriggerZone* z = self.get())
            z->onTriggerEnter.raise(other(userId));
    };
    def.onExit = [self, other](physics::BodyId, std::uint64_t userId) {
        if (TriggerZone* z = self.get())
            z->onTriggerExit.raise(other(userId));
    };
    id_ = ps->physics().createTrigger(std::move(def));
    system_ = serial;
    ps->add(*this);
}

void TriggerZone::onDisable() {
    PhysicsSystem* ps = PhysicsSystem::current();
    if (ps && ps->serial() == system_) {
        ps->physics().destroyTrigger(id_);
        ps->remove(*this);
    }
    // Cleared even when the system has gone or changed, because the id means nothing to another
    // one.
    id_ = {};
}

void TriggerZone::followTransform() {
    PhysicsSystem* ps = PhysicsSystem::current();
    if (ps && ps->serial() == system_)
        ps->physics().setTriggerTransform(id_, {transform().position(), transform().rotation()});
}

} // namespace engine
