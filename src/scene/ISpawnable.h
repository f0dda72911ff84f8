// The part of a pooled object that wants to know when the pool hands it out and takes it back.
#pragma once

namespace QMK {

// Implemented by a component (alongside engine::Component) of a pooled object.
class ISpawnable {
public:
    virtual ~ISpawnable() = default;
    // After the object was activated by a spawn.
    virtual void OnSpawn() = 0;
    // Before the object is deactivated by a despawn (also when an already inactive object is despawned).
    virtual void OnDespawn() = 0;
};

} // namespace QMK
