// The frame hook that steps the physics world on the engine's fixed step and keeps bodies and transforms in step.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/components/ComponentList.h"
#include "engine/core/Handle.h"
#include "engine/physics/PhysicsWorld.h"

#include <memory>
#include <unordered_map>

namespace engine {

class World;
class Rigidbody;
class TriggerZone;

// Owns the PhysicsWorld, made with the clock's fixed step. Each fixedStep: kinematic bodies take their
// Transform's pose (so they push with the velocity of that motion), dynamic bodies whose Transform was moved by
// hand since the last step are teleported there, trigger zones follow their Transform; then one physics step
// (trigger events are raised inside it); then every dynamic body writes its pose to its Transform.
// Register with engine.addHook(physics). Destroy every object (Engine::shutdown) before destroying it.
class PhysicsSystem : public FrameHook {
public:
    explicit PhysicsSystem(World& world, physics::PhysicsSettings settings = {});
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The most recently created live physics system, which physics components use; or nullptr.
    static PhysicsSystem* current();
    // Tells systems apart even when one is made where an old one was freed.
    std::uint64_t serial() const { return serial_; }

    physics::PhysicsWorld& physics() { return *physics_; }

    // The scene object a body or trigger user id names (bodies made by Rigidbody carry their object's instance
    // id); an empty handle for anything else.
    ObjectHandle objectOf(std::uint64_t userId) const;

    void fixedStep(float dt) override;

    // Internal: used by the physics components.
    void add(Rigidbody& body);
    void remove(Rigidbody& body);
    void add(TriggerZone& zone);
    void remove(TriggerZone& zone);
    void mapObject(std::uint64_t userId, ObjectHandle object) { objects_[userId] = object; }
    void unmapObject(std::uint64_t userId) { objects_.erase(userId); }

private:
    World& world_;
    std::unique_ptr<physics::PhysicsWorld> physics_;
    ComponentList<Rigidbody> bodies_;
    ComponentList<TriggerZone> zones_;
    std::unordered_map<std::uint64_t, ObjectHandle> objects_;
    std::uint64_t serial_;
};

} // namespace engine
