/*
 * Keeps instances of prefabs for reuse, grouped by object name into an active and an inactive
 * list. The static calls go through a single instance, made on demand, and setActive is where
 * objects enter a list or change lists. entryByObject_ records for each pooled object its list,
 * its index there and its spawn hook, so the lists and the entries must change together. Delayed
 * despawns run as routines recorded by instance id, and putting an object away cancels the one
 * still pending for it.
 */
#include "scene/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/guard/Guard.h"

#include <algorithm>
#include <stdexcept>

namespace QMK {

namespace {

bool live(engine::ObjectHandle h) {
    return h.get() != nullptr && h.alive();
}

} // namespace

void PoolManager::awake() {
    if (instance_.alive() && instance_.get() != this) {
        // A second pool takes its whole game object down with it, and the first stays in charge.
        world().destroy(gameObject());
        return;
    }
    instance_ = engine::handleOf(*this);
    if (dontDestroyOnLoad)
        world().dontDestroyOnLoad(gameObject());
}

void PoolManager::onDestroy() {
    // The check keeps a destroyed duplicate from clearing the handle of the pool in charge.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

bool PoolManager::HasInstance() {
    return instance_.alive();
}

// Creates the pool if there is none, so even a size query can bring one into being; HasInstance
// asks without that effect. Throws std::logic_error when no world is current.
PoolManager& PoolManager::Instance() {
    if (instance_.alive())
        return *instance_.get();
    auto* world = engine::World::current();
    if (!world)
        throw std::logic_error("PoolManager: no world");
    auto& object = world->createObject(OBJECT_NAME);
    auto& pool = object.addComponent<PoolManager>();
    return pool;
}

std::vector<std::string> PoolManager::PoolNames() {
    std::vector<std::string> names;
    for (const auto& [name, sets] : Instance().setsByName_)
        if (sets.listed)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

ISpawnable* PoolManager::spawnableOf(const engine::GameObject& object) const {
    auto it = entryByObject_.find(object.handle());
    if (it == entryByObject_.end())
        return nullptr;
    return dynamic_cast<ISpawnable*>(it->second.spawnable.get());
}

// Remembers the first component that implements ISpawnable, which spares a search on each spawn;
// further ones on the same object get no calls. Without one the handle stays empty and spawnableOf
// returns null.
void PoolManager::recordSpawnable(engine::GameObject& object) {
    engine::ComponentHandle<engine::Component> part;
    for (const auto& c : object.components())
        if (!c->isDestroying() && dynamic_cast<ISpawnable*>(c.get())) {
            part = c->handle();
            break;
        }
    entryByObject_[object.handle()].spawnable = part;
}

PoolManager::Sets& PoolManager::setsOf(const std::string& name) {
    return setsByName_[name];
}

void PoolManager::place(engine::ObjectHandle h, Entry& entry, bool active) {
    Objects& objects = active ? entry.sets->active : entry.sets->inactive;
    entry.active = active;
    entry.index = objects.size();
    objects.push_back(h);
}

// Removes in constant time: taking B out of [A, B, C] moves C to index 1, updates C's entry and
// shortens the list to [A, C]. An entry whose sets is null is in no list and is left alone.
void PoolManager::unplace(Entry& entry) {
    if (!entry.sets)
        return;
    Objects& objects = entry.active ? entry.sets->active : entry.sets->inactive;
    // Order inside a set carries no meaning: the last one takes the freed place.
    if (entry.index + 1 < objects.size()) {
        const engine::ObjectHandle moved = objects.back();
        objects[entry.index] = moved;
        entryByObject_[moved].index = entry.index;
    }
    objects.pop_back();
    entry.sets = nullptr;
}

void PoolManager::forget(engine::ObjectHandle h) {
    auto it = entryByObject_.find(h);
    if (it == entryByObject_.end())
        return;
    unplace(it->second);
    entryByObject_.erase(it);
}

void PoolManager::purgeDead(Objects& objects) {
    // From the back: what forget moves into a freed place has been looked at already.
    for (std::size_t i = objects.size(); i-- > 0;)
        if (!live(objects[i]))
            forget(objects[i]);
}

engine::GameObject& PoolManager::Spawn(const engine::Prefab& prefab) {
    return Spawn(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::GameObject& PoolManager::Spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation) {
    return Instance().spawn(prefab, position, rotation);
}

engine::GameObject& PoolManager::spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation) {
    Objects& inactive = setsOf(prefab.name).inactive;
    // Instances destroyed elsewhere may still be listed. Clearing them off the back is enough
    // here, because the back is the one place an instance is taken from.
    while (!inactive.empty() && !live(inactive.back()))
        forget(inactive.back());
    engine::GameObject* object = nullptr;
    if (!inactive.empty()) {
        // The most recently kept instance comes back first: its data is the warmest and the order reproducible.
        object = inactive.back().get();
        // The pose is set before activation, so whatever runs on enabling finds the object in its
        // new place.
        object->transform().setPosition(position);
        object->transform().setRotation(rotation);
    } else {
        object = &Create(prefab, position, rotation);
    }
    setActive(*object, true);
    if (auto* part = spawnableOf(*object))
        engine::guardedCall(
            "OnSpawn", [part] { part->OnSpawn(); }, object->name());
    return *object;
}

engine::GameObject& PoolManager::Create(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation) {
    auto& pool = Instance();
    auto& object = pool.world().instantiate(prefab, position, rotation);
    // The name is the key to the pool: setActive and despawn look the sets up by it, so an
    // instance renamed later is filed under its new name.
    object.setName(prefab.name);
    pool.recordSpawnable(object);
    return object;
}

void PoolManager::SetObjectActive(engine::GameObject& object, bool isActive) {
    Instance().setActive(object, isActive);
}

// Switches the object and files it under its current name. A new entry has no sets and is placed
// for the first time; a repeated call with the same state leaves the lists as they are.
void PoolManager::setActive(engine::GameObject& object, bool isActive) {
    object.setActive(isActive);
    const auto h = object.handle();
    Entry& entry = entryByObject_[h];
    Sets& sets = setsOf(object.name());
    sets.despawnKeeps = sets.listed = true;
    if (entry.sets != &sets || entry.active != isActive) {
        // Has to come before the two lines below, since it finds the old list through the entry's
        // old sets and active values.
        unplace(entry);
        entry.sets = &sets;
        place(h, entry, isActive);
    }
    if (isActive) {
        object.transform().setParent(nullptr);
    } else {
        object.transform().setParent(&transform());
        // Otherwise a despawn still waiting from this use would put the object away in the middle
        // of its next one.
        cancelDelayed(object.instanceId());
    }
}

// Active and inactive instances both count: with three present and toSize 5, two are added, and a
// larger pool is not cut down. The new ones go straight to the inactive list without OnSpawn.
void PoolManager::ExpandPoolToSize(const engine::Prefab& prefab, int toSize) {
    auto& pool = Instance();
    const int n = GetPoolSize(prefab.name);
    for (int i = n; i < toSize; ++i)
        pool.setActive(Create(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), false);
}

// Adds size more instances, however many the pool already holds.
void PoolManager::ExpandPoolWithSize(const engine::Prefab& prefab, int size) {
    auto& pool = Instance();
    for (int i = 0; i < size; ++i)
        pool.setActive(Create(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), false);
}

// Takes in an object made elsewhere, under its own name and in its present state; OnSpawn is
// called if it is active.
void PoolManager::AddToPool(engine::GameObject& object) {
    auto& pool = Instance();
    const bool active = object.activeSelf();
    pool.setActive(object, active);
    pool.recordSpawnable(object);
    if (active)
        if (auto* part = pool.spawnableOf(object))
            engine::guardedCall(
                "OnSpawn", [part] { part->OnSpawn(); }, object.name());
}

void PoolManager::Despawn(engine::GameObject& object) {
    Instance().despawn(object);
}

void PoolManager::despawn(engine::GameObject& object) {
    // A name without a pool, or one whose active objects were cleared and which has not been used
    // since, has its objects destroyed instead of kept.
    if (auto it = setsByName_.find(object.name()); it == setsByName_.end() || !it->second.despawnKeeps) {
        world().destroy(object);
        return;
    }
    if (auto* part = spawnableOf(object))
        engine::guardedCall(
            "OnDespawn", [part] { part->OnDespawn(); }, object.name());
    // OnDespawn may have destroyed the object; it then simply drops out of its set.
    if (object.isDestroying())
        return;
    setActive(object, false);
}

// A delay of zero or less despawns at once. While one request is pending further ones are ignored:
// after a delay of 3, a call with 1 still leaves the object until the 3 seconds are over.
void PoolManager::Despawn(engine::GameObject& object, float delay) {
    auto& pool = Instance();
    if (delay <= 0.0f) {
        pool.despawn(object);
        return;
    }
    const auto id = object.instanceId();
    if (pool.despawnRoutineByInstanceId_.contains(id))
        return;
    auto routine = pool.startRoutine(pool.despawnAfter(object.handle(), id, delay), "Despawn");
    if (!routine)
        return;
    if (pool.spareDespawnNodes_.empty()) {
        pool.despawnRoutineByInstanceId_[id] = routine;
        return;
    }
    // Reuses a map node from an earlier delayed despawn under the new key, which saves an
    // allocation.
    auto node = std::move(pool.spareDespawnNodes_.back());
    pool.spareDespawnNodes_.pop_back();
    node.key() = id;
    node.mapped() = routine;
    pool.despawnRoutineByInstanceId_.insert(std::move(node));
}

// Takes the record out and keeps its node for reuse, up to 256 of them; beyond that the node is
// freed. The iterator must not be used afterwards.
void PoolManager::forgetDelayed(std::unordered_map<std::uint64_t, engine::RoutineHandle>::iterator it) {
    constexpr std::size_t MAX_SPARE_NODES = 256;
    auto node = despawnRoutineByInstanceId_.extract(it);
    if (spareDespawnNodes_.size() < MAX_SPARE_NODES)
        spareDespawnNodes_.push_back(std::move(node));
}

engine::Routine PoolManager::despawnAfter(engine::ObjectHandle object, std::uint64_t instanceId, float delay) {
    co_await engine::waitSeconds(delay);
    // The record goes first, because despawn leads to cancelDelayed, which would otherwise find
    // this very routine and stop it while it runs. The id is passed separately so the record can
    // be removed even if the object is gone.
    if (auto it = despawnRoutineByInstanceId_.find(instanceId); it != despawnRoutineByInstanceId_.end())
        forgetDelayed(it);
    if (live(object))
        despawn(*object.get());
}

void PoolManager::cancelDelayed(std::uint64_t instanceId) {
    auto it = despawnRoutineByInstanceId_.find(instanceId);
    if (it == despawnRoutineByInstanceId_.end())
        return;
    // Copied out before forgetDelayed extracts the element it lives in.
    const auto routine = it->second;
    forgetDelayed(it);
    stopRoutine(routine);
}

int PoolManager::count(const std::string& name, bool active) {
    // Uses find and not setsOf, so asking about an unknown name does not create a pool for it.
    auto it = setsByName_.find(name);
    if (it == setsByName_.end())
        return 0;
    Objects& objects = active ? it->second.active : it->second.inactive;
    purgeDead(objects);
    return static_cast<int>(objects.size());
}

int PoolManager::GetPoolSize(const std::string& name) {
    return GetActivePoolSize(name) + GetInactivePoolSize(name);
}

int PoolManager::GetActivePoolSize(const std::string& name) {
    return Instance().count(name, true);
}

int PoolManager::GetInactivePoolSize(const std::string& name) {
    return Instance().count(name, false);
}

void PoolManager::clear(bool active) {
    for (auto it = setsByName_.begin(); it != setsByName_.end();) {
        Objects& objects = active ? it->second.active : it->second.inactive;
        // The list is emptied before anything is destroyed, so the loop walks its own copy.
        const Objects gone = std::move(objects);
        objects.clear();
        for (const auto h : gone) {
            if (auto* o = h.get(); o && h.alive()) {
                cancelDelayed(o->instanceId());
                world().destroy(*o);
            }
            // Erased directly and not through forget, whose unplace would work on the list that
            // has just been emptied.
            entryByObject_.erase(h);
        }
        (active ? it->second.despawnKeeps : it->second.listed) = false;
        const Sets& sets = it->second;
        // Entries point to their Sets, so these may go only when both lists are empty and neither
        // flag is set.
        const bool unused = !sets.despawnKeeps && !sets.listed && sets.active.empty() && sets.inactive.empty();
        it = unused ? setsByName_.erase(it) : std::next(it);
    }
}

void PoolManager::ClearInactiveObjects() {
    Instance().clear(false);
}

void PoolManager::ClearActiveObjects() {
    Instance().clear(true);
}

// Each pass lowers one of the two flags, so a pool in use needs both before its sets can be
// erased.
void PoolManager::ClearObjects() {
    ClearActiveObjects();
    ClearInactiveObjects();
}

} // namespace QMK
