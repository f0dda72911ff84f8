// The base of everything attached to a scene object, with the lifecycle hooks the engine drives.
#pragma once

#include "engine/core/Handle.h"

#include <cstdint>
#include <string>

namespace engine {

class GameObject;
class Transform;
class World;

// Lifecycle, as the World drives it (hooks are protected; override the ones you need; the engine, not
// a base-class call, invokes them, so an override never has to call up):
//   awake        once, when the component exists on an object that is active in the hierarchy (at once
//                for addComponent on an active object; for an instantiated template after the whole
//                template is built; for an inactive object when it first becomes active). Runs even when
//                the component itself is disabled.
//   onEnable     each time it becomes enabled AND its object active in the hierarchy (right after awake
//                the first time).
//   start        once, before its first fixedUpdate or update: the frame runs the starts that are due
//                before its fixed steps and again before update. A component enabled before the update
//                phase of frame N starts in frame N; one enabled during or after that update phase starts
//                in frame N+1 (before that frame's fixed steps). A component gets no fixedUpdate, update
//                or lateUpdate before its start.
//   fixedUpdate  per fixed step; update and lateUpdate per frame (see docs/engine.md for the frame order).
//   onDisable    each time it stops being enabled or active in the hierarchy (also before onDestroy);
//                its routines stop first.
//   onDestroy    once, at the end of the frame its object or it was destroyed, if awake had run.
//   onApplicationPause/Focus/Quit   broadcast to every awake component of the world.
// Hooks pair up even when re-entered: onDisable only follows a delivered onEnable, and a hook that changes
// activity (setActive, setEnabled, destroy, setParent) takes effect at once for later hooks.
// Every hook call is guarded: an exception is logged and the frame goes on.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    // Disabling runs onDisable at once if the component was live; enabling runs onEnable (and schedules
    // start) when its object is active in the hierarchy.
    void setEnabled(bool enabled);
    // Enabled, its object active in the hierarchy, awake done and not being destroyed.
    bool isActiveAndEnabled() const { return enabledNow_; }
    bool isDestroying() const { return destroying_; }

    ComponentHandle<Component> handle() const { return {slotIndex_, slotGeneration_, worldKey_}; }
    // A name for log lines: the object's name.
    const std::string& debugName() const;

protected:
    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onApplicationFocus(bool /*focused*/) {}
    virtual void onApplicationQuit() {}

private:
    friend class World;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    std::uint32_t slotIndex_ = 0;
    std::uint32_t slotGeneration_ = 0;
    std::uint32_t worldKey_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledNow_ = false;
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
};

} // namespace engine
