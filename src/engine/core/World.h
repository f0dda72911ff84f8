// The world of scene objects: owns every object, drives their lifecycle, and holds the clock, routines and tweens.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Prefab.h"
#include "engine/core/SceneServices.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/slots/SlotMap.h"
#include "engine/time/Clock.h"
#include "engine/tween/TweenScheduler.h"

#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One World per running game (tests may make several; handles tell their worlds apart). Main thread only.
//
// The frame loop calls the phases in this order: runStarts, fixedUpdate (per fixed step), update
// (runStarts is part of it), routines().tick(), tweens().step(), lateUpdate, flushDestroyed. Objects and
// components are updated in creation order. An object or component created during a phase is not
// visited by the rest of that phase.
//
// Destruction is deferred: destroy() marks the object and its children at once (isDestroying, handles
// no longer alive(), no more update hooks, their routines stopped); flushDestroyed() at the end of the
// frame runs onDisable then onDestroy (parents before children) and frees them; handles then resolve to
// nullptr. Objects destroyed by those hooks are flushed in the same call.
class World {
public:
    // Objects of this scene id survive scene changes.
    static constexpr int DONT_DESTROY_ON_LOAD = -1;

    World();
    explicit World(const Clock::Settings& clockSettings);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The most recently created live world, for code that has no object to ask (static helpers).
    static World* current();

    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    RoutineScheduler& routines() { return routines_; }
    TweenScheduler& tweens() { return tweens_; }
    // The active scene's services (see SceneServices). Replaced by replaceSceneServices.
    SceneServices& services() { return *services_; }
    // Drops the active scene's services for a fresh set; the scene manager calls it between the old scene's
    // destruction and the new scene's build.
    void replaceSceneServices() { services_ = std::make_unique<SceneServices>(); }

    // A new empty, active object (a root unless parent is given) in the active scene.
    GameObject& createObject(std::string name = "GameObject", Transform* parent = nullptr);
    // A new object built from the template (see Prefab), at the template's pose or the one given.
    GameObject& instantiate(const Prefab& prefab, Transform* parent = nullptr);
    GameObject& instantiate(const Prefab& prefab, glm::vec3 position, glm::quat rotation, Transform* parent = nullptr);

    void destroy(GameObject& object);
    void destroy(Component& component);
    // Keeps the object's root (and so the object) alive across scene changes.
    void dontDestroyOnLoad(GameObject& object);

    // The first component of type T on a live object, in creation order; inactive objects only when asked.
    template <class T> T* findObjectOfType(bool includeInactive = false) const;
    template <class T> std::vector<T*> findObjectsOfType(bool includeInactive = false) const;
    // The first component of type T for which match(t) is true, without building a list (for per-frame lookups).
    template <class T, class Match> T* findObjectOfType(Match&& match, bool includeInactive = false) const;
    // The first live object active in the hierarchy with this name.
    GameObject* find(std::string_view name) const;
    std::vector<GameObject*> rootObjects() const;
    std::size_t objectCount() const { return objects_.size(); }

    // Frame phases (the Engine calls them; tests may call them directly).
    void runStarts();
    void fixedUpdate();
    void update(); // runs runStarts first
    void lateUpdate();
    void flushDestroyed();

    void applicationPause(bool paused);
    void applicationFocus(bool focused);
    void applicationQuit();

    // Scene bookkeeping for the scene manager: new objects join the active scene.
    int activeScene() const { return activeScene_; }
    void setActiveScene(int scene) { activeScene_ = scene; }
    // Requests destruction of every root object of that scene.
    void destroySceneObjects(int scene);
    // Destroys every object now, with their hooks.
    void clear();

    // Internal: used by GameObject, Component and Transform.
    void refreshSubtree(GameObject& root);
    void refreshComponent(Component& c);
    void componentAdded(Component& c);
    GameObject* resolveObject(std::uint32_t index, std::uint32_t generation) const {
        return objectSlots_.get({index, generation});
    }
    Component* resolveComponent(std::uint32_t index, std::uint32_t generation) const {
        return componentSlots_.get({index, generation});
    }
    std::uint32_t key() const { return key_; }

private:
    GameObject& makeObject(std::string name, Transform* parent, bool constructing);
    void collectSubtree(GameObject& root, std::vector<GameObject*>& out) const;
    void markDestroying(GameObject& root);
    void releaseComponent(Component& c);
    // Lists for subtree walks, one per nesting level (hooks called during a walk may start another), kept
    // between walks so that activating, reparenting and destroying allocate nothing once they have grown.
    class NodeList;
    std::deque<std::vector<GameObject*>> nodeLists_;
    std::size_t nodeListsInUse_ = 0;

    Clock clock_;
    // Declared before the objects so that it outlives them; the destructor also drops it only after clear().
    std::unique_ptr<SceneServices> services_ = std::make_unique<SceneServices>();
    RoutineScheduler routines_{clock_};
    TweenScheduler tweens_;
    std::uint32_t key_ = 0;
    std::vector<std::unique_ptr<GameObject>> objects_; // creation order
    std::vector<Component*> components_;               // creation order; owned by their objects
    std::vector<Component*> startQueue_;
    std::vector<ObjectHandle> pendingObjects_;
    std::vector<Component*> pendingComponents_;
    SlotPool<GameObject> objectSlots_;
    SlotPool<Component> componentSlots_;
    std::uint64_t nextInstanceId_ = 1;
    int activeScene_ = 0;
};

template <class T> T* World::findObjectOfType(bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->isDestroying() || (!includeInactive && !o->activeInHierarchy()))
            continue;
        if (T* t = o->getComponent<T>())
            return t;
    }
    return nullptr;
}

template <class T, class Match> T* World::findObjectOfType(Match&& match, bool includeInactive) const {
    for (const auto& o : objects_) {
        if (o->isDestroying() || (!includeInactive && !o->activeInHierarchy()))
            continue;
        for (const auto& c : o->components())
            if (!c->isDestroying())
                if (auto* t = dynamic_cast<T*>(c.get()); t && match(*t))
                    return t;
    }
    return nullptr;
}

template <class T> std::vector<T*> World::findObjectsOfType(bool includeInactive) const {
    std::vector<T*> out;
    for (const auto& o : objects_) {
        if (o->isDestroying() || (!includeInactive && !o->activeInHierarchy()))
            continue;
        for (T* t : o->getComponents<T>())
            out.push_back(t);
    }
    return out;
}

} // namespace engine
