/*
 * Runs one physics step between two passes over the joined bodies: the first carries scene poses
 * into the physics world, the second carries simulated poses back. Components reach the system
 * through a file-wide pointer that the constructor sets, and recognise it by a serial number.
 */
#include "engine/components/PhysicsSystem.h"

#include "engine/components/Rigidbody.h"
#include "engine/components/TriggerZone.h"
#include "engine/core/World.h"

namespace engine {
namespace {

PhysicsSystem* g_current = nullptr;
// Starts at 1, so a component can keep 0 for "no system yet".
std::uint64_t g_nextSerial = 1;

physics::PhysicsSettings withClockStep(physics::PhysicsSettings s, const World& world) {
    s.fixedStep = world.clock().fixedDeltaTime();
    return s;
}

} // namespace

PhysicsSystem::PhysicsSystem(World& world, physics::PhysicsSettings settings)
    : world_(world), physics_(std::make_unique<physics::PhysicsWorld>(withClockStep(settings, world))),
      serial_(g_nextSerial++) {
    g_current = this;
}

PhysicsSystem::~PhysicsSystem() {
    // With a newer system already current, destroying the older one must leave the pointer alone.
    if (g_current == this)
        g_current = nullptr;
}

PhysicsSystem* PhysicsSystem::current() {
    return g_current;
}

void PhysicsSystem::add(Rigidbody& body) {
    bodies_.add(body);
}

void PhysicsSystem::remove(Rigidbody& body) {
    bodies_.remove(body);
}

void PhysicsSystem::add(TriggerZone& zone) {
    zones_.add(zone);
}

void PhysicsSystem::remove(TriggerZone& zone) {
    zones_.remove(zone);
}

ObjectHandle PhysicsSystem::objectOf(std::uint64_t userId) const {
    const auto it = objects_.find(userId);
    return it == objects_.end() ? ObjectHandle{} : it->second;
}

void PhysicsSystem::fixedStep(float /*dt*/) {
    bodies_.forEach([](Rigidbody& b) { b.pushTransform(); });
    zones_.forEach([](TriggerZone& z) { z.followTransform(); });
    physics_->step();
    bodies_.forEach([](Rigidbody& b) { b.pullTransform(); });
}

} // namespace engine
