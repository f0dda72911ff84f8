// Scenes by name: code builds each scene from templates and data; loads are asynchronous with activation control.
#pragma once

#include "engine/core/World.h"
#include "engine/event/Event.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace engine {

class SceneManager;

// The state of one load request. A plain handle: it stays valid (and answers about its load) for the
// life of the SceneManager.
class SceneLoadOperation {
public:
    SceneLoadOperation() = default;

    bool valid() const { return manager_ != nullptr; }
    // 0 when requested, 0.9 once loaded and waiting for activation, 1 when active (the engine's usual scale).
    float progress() const;
    // True once the scene is active (or the request failed).
    bool isDone() const;
    bool failed() const;
    const std::string& error() const;
    const std::string& sceneName() const;
    // While false the loaded scene waits; the current scene goes on. True by default.
    bool allowSceneActivation() const;
    void setAllowSceneActivation(bool allow);

private:
    friend class SceneManager;
    SceneLoadOperation(SceneManager* m, std::size_t index) : manager_(m), index_(index) {}
    SceneManager* manager_ = nullptr;
    std::size_t index_ = 0;
};

// Activation happens at one safe point, the end of a frame (endOfFrame): the current scene's objects are
// destroyed (onDisable, onDestroy) except those kept with dontDestroyOnLoad, then the new scene's builder
// creates its objects (their awake and onEnable run during the build, start in the next frame).
// Requests activate one per frame in request order; one held back by allowSceneActivation = false holds
// back those after it.
class SceneManager {
public:
    using Builder = std::function<void(World&)>;

    static constexpr const char* NOT_REGISTERED = "Scene '{}' is not registered";

    explicit SceneManager(World& world);
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    void registerScene(std::string name, Builder builder);
    bool hasScene(const std::string& name) const;

    // Loads replacing the current scene. An unknown name gives an operation that is done and failed
    // (logged), and nothing changes.
    SceneLoadOperation loadSceneAsync(const std::string& name);

    // Empty until the first scene is active.
    const std::string& activeSceneName() const { return activeName_; }

    // Raised right after a scene has been built, with its name.
    Event<std::string> sceneActivated{"sceneActivated"};

    // The frame loop's end-of-frame point.
    void endOfFrame();

private:
    friend class SceneLoadOperation;
    struct Request {
        std::string name;
        std::string error;
        float progress = 0.0f;
        bool allow = true;
        bool done = false;
    };
    void activate(Request& r);

    World& world_;
    std::map<std::string, Builder, std::less<>> builders_;
    std::vector<Request> requests_;
    std::size_t firstPending_ = 0;
    std::string activeName_;
    int nextSceneId_ = 1;
};

} // namespace engine
