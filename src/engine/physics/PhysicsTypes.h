// Plain value types of the physics facility: ids, definitions and query results.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

// A body or collider id: a slot index and the slot's generation when the id was issued. An id whose body is gone
// no longer matches its slot's generation and is rejected, never dereferenced. The default id is never valid.
struct BodyId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(const BodyId&, const BodyId&) = default;
};

struct ColliderId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(const ColliderId&, const ColliderId&) = default;
};

struct TriggerId {
    uint32_t index = 0;
    uint32_t generation = 0;
    friend bool operator==(const TriggerId&, const TriggerId&) = default;
};

inline constexpr int kLayerCount = 32;
inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Layer bit of a layer index 0..31, for building masks.
constexpr uint32_t layerBit(int layer) {
    return 1u << static_cast<unsigned>(layer);
}

// What a body is made from. Fill the fields that differ from the defaults, then createBody().
struct BodyDef {
    uint64_t userId = 0;     // handed back in trigger and query results; the glue maps it to a scene object
    float mass = 1.0f;       // > 0 for a dynamic body; 0 for a static one (ignored when kinematic)
    bool kinematic = false;  // moved only by setTransform(); pushes dynamic bodies, is never pushed
    bool useGravity = true;  // off: the body floats until forces move it
    float linearDrag = 0.0f; // per second: each step scales velocity by 1 / (1 + step * drag)
    float angularDrag = 0.05f;
    int layer = 0;                       // 0..31
    uint32_t collisionMask = kAllLayers; // layers this body collides with (both sides must agree)
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

enum class ShapeKind { Box, Sphere };

// A collider in its body's frame. Box uses halfExtents, sphere uses radius.
struct ColliderDef {
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    glm::vec3 localPosition{0.0f};
    glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool enabled = true;
};

// A trigger zone: a box or sphere fixed in the world that reports bodies entering and leaving it.
struct TriggerDef {
    uint64_t userId = 0;
    ShapeKind kind = ShapeKind::Box;
    glm::vec3 halfExtents{0.5f};
    float radius = 0.5f;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t layerMask = kAllLayers; // layers of the bodies it reports
    // Called from step(), after the simulation, with the other body's id and user id.
    std::function<void(BodyId, uint64_t otherUserId)> onEnter;
    std::function<void(BodyId, uint64_t otherUserId)> onExit;
};

// One collider found by an overlap query.
struct OverlapHit {
    ColliderId collider;
    BodyId body;
    uint64_t userId = 0;
};

} // namespace engine::physics
