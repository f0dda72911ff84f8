// Keeps instances of scene objects for reuse, grouped by their template's name: spawn reuses or creates, despawn keeps.
#pragma once

#include "scene/ISpawnable.h"

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/routine/Routine.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace QMK {

// The pool object lives across scenes (dontDestroyOnLoad). An instance is in at most one of its name's two
// sets: active (in use, a root object) or inactive (kept, a child of the pool object). Moving between the sets
// allocates nothing once a name's sets have grown to their working size, so a steady run of spawns and
// despawns creates no objects and no memory. Objects destroyed from outside drop out of the sets the next
// time their name is touched. Main thread only; delayed despawns are routines of the pool object.
class PoolManager : public engine::Behaviour {
public:
    static constexpr const char* OBJECT_NAME = "Pool Manager";

    bool dontDestroyOnLoad = true;

    // The pool in use; without one, a new object "Pool Manager" with a PoolManager is made in the current world.
    static PoolManager& Instance();
    static bool HasInstance();

    static std::vector<std::string> PoolNames();

    static engine::GameObject& Spawn(const engine::Prefab& prefab);
    static engine::GameObject& Spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation);
    // Spawns an object of the template and returns its component of type T (nullptr when missing).
    template <class T> static T* Spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation) {
        return Spawn(prefab, position, rotation).template getComponent<T>();
    }
    template <class T> static T* Spawn(const engine::Prefab& prefab) {
        return Spawn(prefab).template getComponent<T>();
    }

    // A new instance named like the template, not yet in any set.
    static engine::GameObject& Create(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation);
    static void SetObjectActive(engine::GameObject& object, bool isActive);

    static void ExpandPoolToSize(const engine::Prefab& prefab, int toSize);
    static void ExpandPoolWithSize(const engine::Prefab& prefab, int size);
    static void AddToPool(engine::GameObject& object);

    static void Despawn(engine::GameObject& object);
    // delay > 0: despawns after that many seconds of game time, unless one is already pending for the object
    // (the later request is ignored); the object's deactivation cancels a pending one.
    static void Despawn(engine::GameObject& object, float delay);

    static int GetPoolSize(const std::string& name);
    static int GetActivePoolSize(const std::string& name);
    static int GetInactivePoolSize(const std::string& name);

    static void ClearInactiveObjects();
    static void ClearActiveObjects();
    static void ClearObjects();

protected:
    void awake() override;
    void onDestroy() override;

private:
    using Objects = std::vector<engine::ObjectHandle>;
    struct Sets {
        Objects active;
        Objects inactive;
        // Cleared by ClearActiveObjects (a despawn then destroys) and ClearInactiveObjects (PoolNames leaves the
        // name out) until the name's next spawn or despawn.
        bool despawnKeeps = true;
        bool listed = true;
    };
    // Where an instance is: its name's sets, which of the two, and its index there.
    struct Entry {
        Sets* sets = nullptr;
        bool active = false;
        std::size_t index = 0;
        // The spawn-aware component; an empty handle for none.
        engine::ComponentHandle<engine::Component> spawnable;
    };

    ISpawnable* spawnableOf(const engine::GameObject& object) const;
    void recordSpawnable(engine::GameObject& object);
    Sets& setsOf(const std::string& name);
    void place(engine::ObjectHandle h, Entry& entry, bool active);
    void unplace(Entry& entry);
    void forget(engine::ObjectHandle h);
    void purgeDead(Objects& objects);
    engine::GameObject& spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation);
    void setActive(engine::GameObject& object, bool isActive);
    void despawn(engine::GameObject& object);
    void cancelDelayed(std::uint64_t instanceId);
    engine::Routine despawnAfter(engine::ObjectHandle object, std::uint64_t instanceId, float delay);
    void clear(bool active);
    int count(const std::string& name, bool active);

    static inline engine::ComponentHandle<PoolManager> instance_{};

    // Node-based: the entries point at their name's sets, which never move.
    std::unordered_map<std::string, Sets> setsByName_;
    // Every instance the pool created or adopted.
    std::unordered_map<engine::ObjectHandle, Entry> entryByObject_;
    std::unordered_map<std::uint64_t, engine::RoutineHandle> despawnRoutineByInstanceId_;
    // Map nodes of finished delayed despawns, reused so a chop's delayed despawn allocates nothing once warm.
    std::vector<std::unordered_map<std::uint64_t, engine::RoutineHandle>::node_type> spareDespawnNodes_;
    void forgetDelayed(std::unordered_map<std::uint64_t, engine::RoutineHandle>::iterator it);
};

} // namespace QMK
