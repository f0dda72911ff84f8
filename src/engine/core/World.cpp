/*
 * Owns the scene objects and drives their components from awake to onDestroy. Handles reach them
 * through a table of live worlds and then per-world slots. refreshComponent() compares the state a
 * component should be in with the one it was last told of and runs the hooks for the difference;
 * creation, reparenting and destruction all pass through it. destroy() only marks and queues,
 * while flushDestroyed() runs the last hooks and frees the memory, so raw pointers held during a
 * phase stay valid until then. For that reason flushDestroyed() must not be called from inside a
 * hook.
 */
#include "engine/core/World.h"

#include "engine/guard/Guard.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <unordered_set>

namespace engine {
namespace {

// [SECTION] Registry of live worlds, so plain-value handles can find theirs and notice when it is gone.
constexpr std::size_t MAX_WORLDS = 64;
struct WorldSlot {
    World* world = nullptr;
    std::uint16_t generation = 0;
};
std::array<WorldSlot, MAX_WORLDS> g_worlds;
World* g_current = nullptr;

constexpr char TOO_MANY_WORLDS[] = "Too many live worlds";

std::uint32_t registerWorld(World* w) {
    for (std::size_t i = 0; i < MAX_WORLDS; ++i) {
        if (!g_worlds[i].world) {
            g_worlds[i].world = w;
            if (++g_worlds[i].generation == 0)
                g_worlds[i].generation = 1;
            // Slot number plus one in the upper half, generation in the lower. The first world in
            // slot 0 gets 0x00010001 and the next one there 0x00010002, so handles to the first no
            // longer match. No key is 0, which is left to default handles.
            return static_cast<std::uint32_t>((i + 1) << 16 | g_worlds[i].generation);
        }
    }
    throw std::runtime_error(TOO_MANY_WORLDS);
}

// Key 0 gives slot 0 and stops at the range check. After a world dies its generation still matches
// until the slot is reused, but the stored pointer is null by then.
World* worldOf(std::uint32_t key) {
    const std::size_t slot = key >> 16;
    if (slot == 0 || slot > MAX_WORLDS)
        return nullptr;
    const WorldSlot& s = g_worlds[slot - 1];
    return s.generation == (key & 0xffff) ? s.world : nullptr;
}

template <class Hook> void callHook(Component& c, std::string_view tag, Hook&& hook) {
    guardedCall(tag, hook, c.debugName());
}

} // namespace

namespace detail {

GameObject* resolveObject(std::uint32_t world, std::uint32_t index, std::uint32_t generation) {
    World* w = worldOf(world);
    return w ? w->resolveObject(index, generation) : nullptr;
}

Component* resolveComponent(std::uint32_t world, std::uint32_t index, std::uint32_t generation) {
    World* w = worldOf(world);
    return w ? w->resolveComponent(index, generation) : nullptr;
}

bool componentAlive(const Component* c) {
    return c && !c->isDestroying();
}
bool objectAlive(const GameObject* o) {
    return o && !o->isDestroying();
}

} // namespace detail

// [SECTION] Construction

World::World() : World(Clock::Settings{}) {}

World::World(const Clock::Settings& clockSettings) : clock_(clockSettings) {
    key_ = registerWorld(this);
    g_current = this;
}

// Objects go first, while the world is still registered, so that onDestroy hooks can resolve
// handles and reach the services. The slot is released only after that.
World::~World() {
    clear();
    routines_.stopAll();
    tweens_.killAll();
    services_->clear();
    const std::size_t slot = key_ >> 16;
    g_worlds[slot - 1].world = nullptr;
    if (g_current == this) {
        g_current = nullptr;
        // There is no break, so the live world in the highest slot becomes current, which need not
        // be the one made last.
        for (auto& s : g_worlds)
            if (s.world)
                g_current = s.world;
    }
}

World* World::current() {
    return g_current;
}

// [SECTION] Objects

GameObject& World::makeObject(std::string name, Transform* parent, bool constructing) {
    auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
    GameObject& o = *owned;
    const auto [index, generation] = objectSlots_.add(&o);
    o.slotIndex_ = index;
    o.slotGeneration_ = generation;
    o.worldKey_ = key_;
    o.instanceId_ = nextInstanceId_++;
    o.scene_ = activeScene_;
    o.constructing_ = constructing;
    objects_.push_back(std::move(owned));
    if (parent) {
        if (&parent->gameObject().world() == this) {
            // Linked directly rather than through setParent(), so no hooks run and the default
            // local pose is kept, relative to the parent.
            o.transform_.parent_ = parent;
            parent->children_.push_back(&o.transform_);
        } else {
            Log::warn("core", "'{}' created as a root: its parent belongs to another world", o.name());
        }
    }
    return o;
}

GameObject& World::createObject(std::string name, Transform* parent) {
    return makeObject(std::move(name), parent, false);
}

GameObject& World::instantiate(const Prefab& prefab, Transform* parent) {
    return instantiate(prefab, prefab.position, prefab.rotation, parent);
}

// While constructing_ is set, refreshComponent() returns early, so awake waits until the builder
// is done and the pose is final. Position and rotation are in world space, scale is local: under
// an unrotated, unscaled parent at (10,0,0), position (12,0,0) is stored as (2,0,0).
GameObject& World::instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent) {
    GameObject& o = makeObject(prefab.name, parent, true);
    o.activeSelf_ = prefab.active;
    if (prefab.build)
        guardedCall(
            "instantiate", [&] { prefab.build(o); }, prefab.name);
    o.transform_.setLocalScale(prefab.scale);
    o.transform_.setPosition(position);
    o.transform_.setRotation(rotation);
    o.constructing_ = false;
    refreshSubtree(o);
    return o;
}

void World::componentAdded(Component& c) {
    const auto [index, generation] = componentSlots_.add(&c);
    c.slotIndex_ = index;
    c.slotGeneration_ = generation;
    c.worldKey_ = key_;
    components_.push_back(&c);
    // A component added to an object already marked for destruction is marked too, so
    // refreshComponent() won't wake it.
    if (c.gameObject_->isDestroying())
        c.destroying_ = true;
    refreshComponent(c);
}

// Breadth first, with out itself as the queue: A with children B and C, and D under B, gives A, B,
// C, D. Parents therefore get their hooks before their children. Entries already in out are left
// alone.
void World::collectSubtree(GameObject& root, std::vector<GameObject*>& out) const {
    const std::size_t first = out.size();
    out.push_back(&root);
    for (std::size_t i = first; i < out.size(); ++i)
        for (Transform* child : out[i]->transform_.children_)
            out.push_back(&child->gameObject());
}

// [SECTION] Lifecycle state

void World::refreshComponent(Component& c) {
    GameObject& o = *c.gameObject_;
    if (o.constructing())
        return;
    if (!c.awoken_ && !c.destroying_ && o.activeInHierarchy()) {
        // This flag, like enabledNow_ below, changes before its hook runs, so a hook that leads
        // back here for the same component doesn't fire again.
        c.awoken_ = true;
        callHook(c, "awake", [&] { c.awake(); });
    }
    // Worked out after awake(), which may itself have disabled or destroyed the component.
    const bool wanted = c.awoken_ && c.enabled_ && !c.destroying_ && o.activeInHierarchy();
    if (wanted && !c.enabledNow_) {
        c.enabledNow_ = true;
        if (!c.started_ && !c.startQueued_) {
            c.startQueued_ = true;
            startQueue_.push_back(&c);
        }
        callHook(c, "onEnable", [&] { c.onEnable(); });
    } else if (!wanted && c.enabledNow_) {
        c.enabledNow_ = false;
        routines_.stopOwner(c.handle().key());
        callHook(c, "onDisable", [&] { c.onDisable(); });
    } else if (!wanted && c.awoken_ && !o.activeInHierarchy()) {
        // A disabled behaviour may have started routines while its object was active; they end with it.
        routines_.stopOwner(c.handle().key());
    }
}

// Borrows a scratch vector from the world for one subtree walk and keeps its capacity for the
// next. Walks nest when a hook triggers another refresh, so nodeListsInUse_ acts as a stack depth
// and lists must be released in reverse order, as local variables are. An outer walk holds its
// reference while an inner one may append to nodeLists_, so that container must keep references to
// its elements valid.
class World::NodeList {
public:
    explicit NodeList(World& w) : world_(w), nodes(take(w)) {}
    ~NodeList() { --world_.nodeListsInUse_; }
    NodeList(const NodeList&) = delete;
    NodeList& operator=(const NodeList&) = delete;

private:
    static std::vector<GameObject*>& take(World& w) {
        if (w.nodeListsInUse_ == w.nodeLists_.size())
            w.nodeLists_.emplace_back();
        auto& list = w.nodeLists_[w.nodeListsInUse_++];
        list.clear();
        return list;
    }
    World& world_;

public:
    std::vector<GameObject*>& nodes;
};

void World::refreshSubtree(GameObject& root) {
    NodeList list(*this);
    std::vector<GameObject*>& nodes = list.nodes;
    collectSubtree(root, nodes);
    for (GameObject* o : nodes) {
        // A hook may have destroyed and flushed nothing (flush is deferred), so every node is still valid;
        // index-based so components added by hooks are visited too.
        for (std::size_t i = 0; i < o->components_.size(); ++i)
            refreshComponent(*o->components_[i]);
    }
}

// [SECTION] Destruction

void World::markDestroying(GameObject& root) {
    NodeList list(*this);
    std::vector<GameObject*>& nodes = list.nodes;
    collectSubtree(root, nodes);
    for (GameObject* o : nodes) {
        o->destroying_ = true;
        for (auto& c : o->components_) {
            c->destroying_ = true;
            routines_.stopOwner(c->handle().key());
        }
    }
}

// Only the root is queued, since the mark covers its subtree: destroying a parent and then its
// child queues one entry. A handle is stored so that a root already swept up with another one
// resolves to null when its turn comes.
void World::destroy(GameObject& object) {
    if (object.destroying_)
        return;
    markDestroying(object);
    pendingObjects_.push_back(object.handle());
}

void World::destroy(Component& component) {
    if (component.destroying_)
        return;
    component.destroying_ = true;
    routines_.stopOwner(component.handle().key());
    pendingComponents_.push_back(&component);
}

void World::releaseComponent(Component& c) {
    componentSlots_.remove({c.slotIndex_, c.slotGeneration_});
}

// Gathers the dead in two sets and frees nothing until both queues are empty, because hooks may
// destroy more and the pointers to dead objects and components are still followed meanwhile.
void World::flushDestroyed() {
    std::unordered_set<Component*> deadComponents;
    std::unordered_set<GameObject*> deadObjects;
    while (!pendingObjects_.empty() || !pendingComponents_.empty()) {
        // Moved out of the member first: a hook may call destroy() and append to the queue during
        // the loop. Such entries wait for the next round.
        auto components = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (Component* c : components) {
            if (deadComponents.count(c) || deadObjects.count(c->gameObject_))
                continue;
            refreshComponent(*c); // onDisable
            if (c->awoken_)
                callHook(*c, "onDestroy", [&] { c->onDestroy(); });
            releaseComponent(*c);
            deadComponents.insert(c);
        }
        auto roots = std::move(pendingObjects_);
        pendingObjects_.clear();
        for (const ObjectHandle& h : roots) {
            GameObject* root = resolveObject(h.index, h.generation);
            if (!root || deadObjects.count(root))
                continue;
            std::vector<GameObject*> nodes;
            collectSubtree(*root, nodes);
            // A separate pass, so the onDisable hooks of the subtree come before its first
            // onDestroy.
            for (GameObject* o : nodes)
                for (std::size_t i = 0; i < o->components_.size(); ++i)
                    refreshComponent(*o->components_[i]);
            for (GameObject* o : nodes)
                for (std::size_t i = 0; i < o->components_.size(); ++i) {
                    Component& c = *o->components_[i];
                    // Skips components that never ran awake and those already finished by the
                    // component loop above.
                    if (c.awoken_ && !deadComponents.count(&c))
                        callHook(c, "onDestroy", [&] { c.onDestroy(); });
                }
            // Hooks may have added children or moved some out: whatever hangs below the root now goes, and
            // a marked object moved elsewhere is flushed as a root of its own.
            const std::vector<GameObject*> before = nodes;
            nodes.clear();
            markDestroying(*root);
            collectSubtree(*root, nodes);
            for (GameObject* o : before)
                if (std::find(nodes.begin(), nodes.end(), o) == nodes.end())
                    pendingObjects_.push_back(o->handle());
            // The parent may survive, and its child list must not keep a pointer to a freed
            // object.
            root->transform_.detachFromParent();
            for (GameObject* o : nodes) {
                for (auto& c : o->components_) {
                    if (!deadComponents.count(c.get())) {
                        releaseComponent(*c);
                        deadComponents.insert(c.get());
                    }
                }
                objectSlots_.remove({o->slotIndex_, o->slotGeneration_});
                deadObjects.insert(o);
            }
        }
    }
    if (deadComponents.empty() && deadObjects.empty())
        return;
    auto isDead = [&](Component* c) { return deadComponents.count(c) > 0; };
    // Raw pointers are purged before the owning containers free the memory behind them.
    std::erase_if(components_, isDead);
    std::erase_if(startQueue_, isDead);
    // Components destroyed on their own leave their (surviving) objects.
    for (Component* c : deadComponents) {
        GameObject* o = c->gameObject_;
        // Frees the component here; those of dead objects go with their owner when objects_ is
        // purged.
        if (!deadObjects.count(o))
            std::erase_if(o->components_, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
    }
    for (GameObject* o : deadObjects)
        o->transform_.children_.clear();
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& o) { return deadObjects.count(o.get()) > 0; });
}

void World::dontDestroyOnLoad(GameObject& object) {
    // Marking the root is enough, because destroySceneObjects() looks at the scene of roots alone
    // and so spares the whole tree.
    object.transform_.root()->gameObject().scene_ = DONT_DESTROY_ON_LOAD;
}

void World::destroySceneObjects(int scene) {
    for (GameObject* root : rootObjects())
        if (root->scene_ == scene)
            destroy(*root);
}

void World::clear() {
    for (GameObject* root : rootObjects())
        destroy(*root);
    flushDestroyed();
}

// [SECTION] Queries

GameObject* World::find(std::string_view name) const {
    // A linear scan in creation order, so the oldest active match wins among equal names.
    for (const auto& o : objects_)
        if (!o->destroying_ && o->name_ == name && o->activeInHierarchy())
            return o.get();
    return nullptr;
}

std::vector<GameObject*> World::rootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (!o->transform_.parent_ && !o->destroying_)
            out.push_back(o.get());
    return out;
}

// [SECTION] Phases

void World::runStarts() {
    // Index-based: components enabled by a start() start in the same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i];
        // Cleared even when start() is then skipped: a component disabled in the meantime is
        // queued again by refreshComponent() once it is enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->enabledNow_ || c->destroying_)
            continue;
        c->started_ = true;
        callHook(*c, "start", [c] { c->start(); });
    }
    startQueue_.clear();
}

namespace {
bool updatable(const Component* c) {
    return c->isActiveAndEnabled() && !c->isDestroying();
}
} // namespace

void World::fixedUpdate() {
    // The count is fixed up front, so components added by a hook wait for the next pass. Access is
    // by index because such an addition may reallocate components_.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && updatable(c))
            callHook(*c, "fixedUpdate", [c] { c->fixedUpdate(); });
    }
}

void World::update() {
    runStarts();
    // Taken after runStarts(), so components created and started there get their first update in
    // this same call.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && updatable(c))
            callHook(*c, "update", [c] { c->update(); });
    }
}

void World::lateUpdate() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->started_ && updatable(c))
            callHook(*c, "lateUpdate", [c] { c->lateUpdate(); });
    }
}

void World::applicationPause(bool paused) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        // Tests awoken_ rather than started_ and updatable(), so disabled and inactive components
        // are told too; the focus and quit calls below do the same.
        if (c->awoken_ && !c->destroying_)
            callHook(*c, "onApplicationPause", [c, paused] { c->onApplicationPause(paused); });
    }
}

void World::applicationFocus(bool focused) {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->awoken_ && !c->destroying_)
            callHook(*c, "onApplicationFocus", [c, focused] { c->onApplicationFocus(focused); });
    }
}

void World::applicationQuit() {
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components_[i];
        if (c->awoken_ && !c->destroying_)
            callHook(*c, "onApplicationQuit", [c] { c->onApplicationQuit(); });
    }
}

} // namespace engine
