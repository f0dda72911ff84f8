// Generation-checked handles to scene objects and components: a stale handle is detected, never dereferenced.
#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>

namespace engine {

class GameObject;
class Component;
class World;

namespace detail {
// Resolution through the registry of live worlds (main thread only).
GameObject* resolveObject(std::uint32_t world, std::uint32_t index, std::uint32_t generation);
Component* resolveComponent(std::uint32_t world, std::uint32_t index, std::uint32_t generation);
bool componentAlive(const Component* c);
bool objectAlive(const GameObject* o);
} // namespace detail

// A plain value naming one scene object. get() returns the object until it is actually destroyed (the end
// of the frame it was destroyed in) or its world is gone, then nullptr; alive() is false as soon as
// destruction was requested. A default handle names nothing.
struct ObjectHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    std::uint32_t world = 0;

    GameObject* get() const { return detail::resolveObject(world, index, generation); }
    bool alive() const { return detail::objectAlive(get()); }
    explicit operator bool() const { return alive(); }
    bool operator==(const ObjectHandle&) const = default;
};

// The same for a component of type T (or a base of it).
template <class T> struct ComponentHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
    std::uint32_t world = 0;

    ComponentHandle() = default;
    ComponentHandle(std::uint32_t i, std::uint32_t g, std::uint32_t w) : index(i), generation(g), world(w) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> ComponentHandle(const ComponentHandle<U>& other)
        : index(other.index), generation(other.generation), world(other.world) {}

    T* get() const {
        // The type was fixed when the handle was made from a T, so the cast is exact.
        return static_cast<T*>(detail::resolveComponent(world, index, generation));
    }
    bool alive() const { return detail::componentAlive(detail::resolveComponent(world, index, generation)); }
    explicit operator bool() const { return alive(); }
    T* operator->() const { return get(); }
    template <class U> bool operator==(const ComponentHandle<U>& o) const {
        return index == o.index && generation == o.generation && world == o.world;
    }
    // A key unique among the components of one world, never 0; routines use it to name their owner.
    std::uint64_t key() const { return (static_cast<std::uint64_t>(generation) << 32) | index; }
};

} // namespace engine

// Handles as keys of unordered containers.
template <> struct std::hash<engine::ObjectHandle> {
    std::size_t operator()(const engine::ObjectHandle& h) const noexcept {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(h.world) << 40) ^
                                          (static_cast<std::uint64_t>(h.generation) << 20) ^ h.index);
    }
};
template <class T> struct std::hash<engine::ComponentHandle<T>> {
    std::size_t operator()(const engine::ComponentHandle<T>& h) const noexcept {
        return std::hash<std::uint64_t>{}((static_cast<std::uint64_t>(h.world) << 40) ^ h.key());
    }
};
