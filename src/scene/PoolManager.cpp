/*
 * Files each pooled object under its name in an active or an inactive set and moves it between
 * them. Spawning takes a kept instance or creates one, activates it and then calls its OnSpawn;
 * despawning calls OnDespawn first and then deactivates it. Both go through setActive, the one
 * place that changes the active flag, the sets, the parent and any pending delayed despawn
 * together. The static functions find the pool through Instance(), which creates one if needed.
 * The name is the only link between an object and its sets, so a pooled object must not be
 * renamed.
 */
#include "scene/PoolManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/guard/Guard.h"

#include <algorithm>
#include <stdexcept>

namespace QMK {

namespace {

bool eraseFrom(std::vector<engine::ObjectHandle>& objects, engine::ObjectHandle h) {
    auto it = std::find(objects.begin(), objects.end(), h);
    if (it == objects.end())
        return false;
    // Order inside a set carries no meaning, so swap-and-pop keeps removal free of shifting.
    *it = objects.back();
    objects.pop_back();
    return true;
}

void addTo(std::vector<engine::ObjectHandle>& objects, engine::ObjectHandle h) {
    // The check keeps a handle from being filed twice when an object is activated or added again.
    if (std::find(objects.begin(), objects.end(), h) == objects.end())
        objects.push_back(h);
}

bool live(engine::ObjectHandle h) {
    return h.get() != nullptr && h.alive();
}

} // namespace

void PoolManager::awake() {
    // The first pool stays in charge; a later one removes its own object and never becomes the
    // instance.
    if (instance_.alive() && instance_.get() != this) {
        world().destroy(gameObject());
        return;
    }
    instance_ = engine::handleOf(*this);
    if (dontDestroyOnLoad)
        world().dontDestroyOnLoad(gameObject());
}

void PoolManager::onDestroy() {
    // A surplus pool being destroyed must not clear the handle of the pool in use.
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
}

bool PoolManager::HasInstance() {
    return instance_.alive();
}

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
    for (const auto& [name, objects] : Instance().inactiveObjectsByName_)
        names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

// Gives null for an object that was never recorded, has no spawn-aware component or has lost it
// since.
ISpawnable* PoolManager::spawnableOf(const engine::GameObject& object) const {
    auto it = iSpawnableByObject_.find(object.handle());
    if (it == iSpawnableByObject_.end())
        return nullptr;
    return dynamic_cast<ISpawnable*>(it->second.get());
}

// Looks the component up once, so that spawns need no search. The first match in component order
// is used, and an empty handle is stored when there is none.
void PoolManager::recordSpawnable(engine::GameObject& object) {
    engine::ComponentHandle<engine::Component> part;
    for (const auto& c : object.components())
        if (!c->isDestroying() && dynamic_cast<ISpawnable*>(c.get())) {
            part = c->handle();
            break;
        }
    iSpawnableByObject_[object.handle()] = part;
}

// Indexing creates a missing set. Both are made together, so despawn() can recognise a pooled name
// by looking at the active map alone.
void PoolManager::ensureSets(const std::string& name) {
    activeObjectsByName_[name];
    inactiveObjectsByName_[name];
}

void PoolManager::purgeDead(const std::string& name) {
    for (auto* byName : {&activeObjectsByName_, &inactiveObjectsByName_}) {
        auto it = byName->find(name);
        if (it == byName->end())
            continue;
        std::erase_if(it->second, [this](engine::ObjectHandle h) {
            if (live(h))
                return false;
            iSpawnableByObject_.erase(h);
            return true;
        });
    }
}

engine::GameObject& PoolManager::Spawn(const engine::Prefab& prefab) {
    return Spawn(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

engine::GameObject& PoolManager::Spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation) {
    return Instance().spawn(prefab, position, rotation);
}

engine::GameObject& PoolManager::spawn(const engine::Prefab& prefab, glm::vec3 position, glm::quat rotation) {
    // Must come before the lookup: the last kept handle is dereferenced without a check, so dead
    // ones have to be gone by then.
    purgeDead(prefab.name);
    engine::GameObject* object = nullptr;
    if (auto it = inactiveObjectsByName_.find(prefab.name); it != inactiveObjectsByName_.end() && !it->second.empty()) {
        // The most recently kept instance comes back first: its data is the warmest and the order reproducible.
        object = it->second.back().get();
        // Placed while still inactive, so code that runs on activation already sees the new
        // position.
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
    // The sets are keyed by this name, so the instance must carry the template's name exactly.
    object.setName(prefab.name);
    pool.recordSpawnable(object);
    return object;
}

// Moves the object between the sets without calling OnSpawn or OnDespawn.
void PoolManager::SetObjectActive(engine::GameObject& object, bool isActive) {
    Instance().setActive(object, isActive);
}

void PoolManager::setActive(engine::GameObject& object, bool isActive) {
    object.setActive(isActive);
    const std::string& name = object.name();
    ensureSets(name);
    const auto h = object.handle();
    auto& active = activeObjectsByName_[name];
    auto& inactive = inactiveObjectsByName_[name];
    if (isActive) {
        eraseFrom(inactive, h);
        addTo(active, h);
        object.transform().setParent(nullptr);
    } else {
        eraseFrom(active, h);
        addTo(inactive, h);
        object.transform().setParent(&transform());
        // An object put away early must not keep its timer, which would otherwise despawn it
        // during its next use.
        cancelDelayed(object.instanceId());
    }
}

// Counts active and kept instances alike: with 3 in use and 2 kept, a target of 8 creates 3 more.
// A pool already at or above the target is left as it is.
void PoolManager::ExpandPoolToSize(const engine::Prefab& prefab, int toSize) {
    auto& pool = Instance();
    pool.purgeDead(prefab.name);
    const int n = GetPoolSize(prefab.name);
    for (int i = n; i < toSize; ++i)
        pool.setActive(Create(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), false);
}

// Adds this many kept instances whatever the pool already holds; zero or less adds none.
void PoolManager::ExpandPoolWithSize(const engine::Prefab& prefab, int size) {
    auto& pool = Instance();
    for (int i = 0; i < size; ++i)
        pool.setActive(Create(prefab, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)), false);
}

// Adopts an object made elsewhere under its current name, in the set that matches its active flag.
// An active one gets OnSpawn as if it had just been spawned, again on each repeated call.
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
    // An object whose name has no sets does not belong to the pool, so it is destroyed instead of
    // kept. This also applies to names dropped by ClearActiveObjects until they are filed again.
    if (!activeObjectsByName_.contains(object.name())) {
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
    if (routine)
        pool.despawnRoutineByInstanceId_[id] = routine;
}

engine::Routine PoolManager::despawnAfter(engine::ObjectHandle object, std::uint64_t instanceId, float delay) {
    co_await engine::waitSeconds(delay);
    // The entry goes first, because despawn() reaches cancelDelayed, which would otherwise find
    // this very routine and stop it while it is running.
    despawnRoutineByInstanceId_.erase(instanceId);
    if (live(object))
        despawn(*object.get());
}

void PoolManager::cancelDelayed(std::uint64_t instanceId) {
    auto it = despawnRoutineByInstanceId_.find(instanceId);
    if (it == despawnRoutineByInstanceId_.end())
        return;
    // Copied out because erasing the entry invalidates the iterator.
    const auto routine = it->second;
    despawnRoutineByInstanceId_.erase(it);
    stopRoutine(routine);
}

// Skips dead handles that have not been purged yet, so the sizes reflect usable objects only.
int PoolManager::count(const std::unordered_map<std::string, Objects>& byName, const std::string& name) const {
    auto it = byName.find(name);
    if (it == byName.end())
        return 0;
    return static_cast<int>(std::count_if(it->second.begin(), it->second.end(), live));
}

int PoolManager::GetPoolSize(const std::string& name) {
    return GetActivePoolSize(name) + GetInactivePoolSize(name);
}

int PoolManager::GetActivePoolSize(const std::string& name) {
    auto& pool = Instance();
    return pool.count(pool.activeObjectsByName_, name);
}

int PoolManager::GetInactivePoolSize(const std::string& name) {
    auto& pool = Instance();
    return pool.count(pool.inactiveObjectsByName_, name);
}

// Destroys the objects without calling OnDespawn. They do not pass through setActive either, so
// their pending despawns are cancelled here.
void PoolManager::clear(std::unordered_map<std::string, Objects>& byName) {
    for (auto& [name, objects] : byName)
        for (const auto h : objects) {
            if (auto* o = h.get(); o && h.alive()) {
                cancelDelayed(o->instanceId());
                world().destroy(*o);
            }
            iSpawnableByObject_.erase(h);
        }
    byName.clear();
}

void PoolManager::ClearInactiveObjects() {
    auto& pool = Instance();
    pool.clear(pool.inactiveObjectsByName_);
}

void PoolManager::ClearActiveObjects() {
    auto& pool = Instance();
    pool.clear(pool.activeObjectsByName_);
}

void PoolManager::ClearObjects() {
    ClearActiveObjects();
    ClearInactiveObjects();
}

} // namespace QMK
