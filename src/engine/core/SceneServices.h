// Typed services a scene owns: one object per type, made on first use, gone with the scene.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// What the objects of one scene share (links out of the scene, its resource set, its registries) without a
// process-wide global: the world keeps one SceneServices for the active scene and replaces it when another scene
// is activated, after the old scene's objects are destroyed, so their onDestroy still sees their services.
// Services are destroyed in reverse order of creation. Main thread only.
class SceneServices {
public:
    SceneServices() = default;
    SceneServices(const SceneServices&) = delete;
    SceneServices& operator=(const SceneServices&) = delete;
    ~SceneServices() { clear(); }

    // The scene's T, default-constructed on first use.
    template <class T> T& get() {
        if (T* t = find<T>())
            return *t;
        return emplace<T>();
    }
    // Replaces the scene's T (references to the old one dangle: set services up before the objects use them).
    template <class T, class... Args> T& emplace(Args&&... args) {
        const std::size_t id = typeId<T>();
        if (slots_.size() <= id)
            slots_.resize(id + 1);
        auto value = std::make_unique<Holder<T>>(std::forward<Args>(args)...);
        T& out = value->value;
        if (slots_[id])
            order_.erase(std::find(order_.begin(), order_.end(), id));
        slots_[id] = std::move(value);
        order_.push_back(id);
        return out;
    }
    // Null until the scene has one.
    template <class T> T* find() const {
        const std::size_t id = typeId<T>();
        if (id >= slots_.size() || !slots_[id])
            return nullptr;
        return &static_cast<Holder<T>*>(slots_[id].get())->value;
    }
    void clear() {
        while (!order_.empty()) {
            const std::size_t id = order_.back();
            order_.pop_back();
            // Moved out first: a service's destructor may look up the others.
            auto gone = std::move(slots_[id]);
        }
        slots_.clear();
    }

private:
    struct HolderBase {
        virtual ~HolderBase() = default;
    };
    template <class T> struct Holder final : HolderBase {
        template <class... Args> explicit Holder(Args&&... args) : value(std::forward<Args>(args)...) {}
        T value;
    };
    static std::size_t nextTypeId() {
        static std::size_t next = 0;
        return next++;
    }
    template <class T> static std::size_t typeId() {
        static const std::size_t id = nextTypeId();
        return id;
    }

    std::vector<std::unique_ptr<HolderBase>> slots_;
    std::vector<std::size_t> order_;
};

} // namespace engine
