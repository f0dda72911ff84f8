// A scene object: a name, an active flag, a transform and the components attached to it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class World;

// Created and owned by a World (World::createObject, World::instantiate); destroyed with World::destroy,
// which takes effect at the end of the frame. Its components are owned here, in the order added.
class GameObject {
public:
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }

    bool activeSelf() const { return activeSelf_; }
    // True when this object and all its parents are active.
    bool activeInHierarchy() const;
    // Runs onEnable/onDisable (and awake the first time) on this object and its children at once,
    // parents before children, components in the order added.
    void setActive(bool active);

    // A physics/render layer number, 0..31.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer & 31; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    ObjectHandle handle() const { return {slotIndex_, slotGeneration_, worldKey_}; }
    // A number unique among all objects ever created in this world (never reused).
    std::uint64_t instanceId() const { return instanceId_; }
    // True from the destroy request (of it or of a parent) until it is gone.
    bool isDestroying() const { return destroying_; }
    // The scene the object belongs to (its root's); World::DONT_DESTROY_ON_LOAD for persistent ones.
    int scene() const;

    // Constructs a T (a Component) on this object. On an object active in the hierarchy awake and
    // onEnable run before this returns, unless the object is still being built from a template.
    template <class T, class... A> T& addComponent(A&&... args);

    template <class T> T* getComponent() const;
    template <class T> std::vector<T*> getComponents() const;
    // Calls fn(T&) for each live component of type T, in order, without building a list. fn must not add or
    // remove components of this object.
    template <class T, class F> void forEachComponent(F&& fn) const;
    // This object first, then children depth first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const;
    // This object first, then its parents.
    template <class T> T* getComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    GameObject(World& world, std::string name);
    Component& adopt(std::unique_ptr<Component> c);
    // Being built from a template: hooks wait until the build is over.
    bool constructing() const;

    World* world_;
    std::string name_;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t instanceId_ = 0;
    std::uint32_t slotIndex_ = 0;
    std::uint32_t slotGeneration_ = 0;
    std::uint32_t worldKey_ = 0;
    int layer_ = 0;
    int scene_ = 0;
    bool activeSelf_ = true;
    bool destroying_ = false;
    bool constructing_ = false;
};

template <class T, class... A> T& GameObject::addComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent needs a Component");
    auto owned = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *owned;
    adopt(std::move(owned));
    return ref;
}

template <class T> T* GameObject::getComponent() const {
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get()))
                return t;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get()))
                out.push_back(t);
    return out;
}

template <class T, class F> void GameObject::forEachComponent(F&& fn) const {
    for (const auto& c : components_)
        if (!c->isDestroying())
            if (auto* t = dynamic_cast<T*>(c.get()))
                fn(*t);
}

template <class T> T* GameObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy())
        return nullptr;
    if (T* t = getComponent<T>())
        return t;
    for (const Transform* child : transform_.children())
        if (T* t = child->gameObject().getComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T> T* GameObject::getComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (T* c = t->gameObject().getComponent<T>())
            return c;
    return nullptr;
}

} // namespace engine
