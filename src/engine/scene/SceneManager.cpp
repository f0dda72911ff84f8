/*
 * Keeps load requests in a list that only grows, so an operation handle needs just the manager and
 * an index, and old handles go on answering. loadSceneAsync records a request, or one already
 * failed when no builder has that name; the world is untouched until endOfFrame. That call marks
 * waiting requests as loaded and activates at most one, the oldest not yet done.
 */
#include "engine/scene/SceneManager.h"

#include "engine/guard/Guard.h"
#include "engine/log/Log.h"

namespace engine {

float SceneLoadOperation::progress() const {
    return manager_ ? manager_->requests_[index_].progress : 0.0f;
}
bool SceneLoadOperation::isDone() const {
    return manager_ && manager_->requests_[index_].done;
}
bool SceneLoadOperation::failed() const {
    return manager_ && !manager_->requests_[index_].error.empty();
}
const std::string& SceneLoadOperation::error() const {
    static const std::string none;
    return manager_ ? manager_->requests_[index_].error : none;
}
const std::string& SceneLoadOperation::sceneName() const {
    static const std::string none;
    return manager_ ? manager_->requests_[index_].name : none;
}
bool SceneLoadOperation::allowSceneActivation() const {
    return manager_ && manager_->requests_[index_].allow;
}
void SceneLoadOperation::setAllowSceneActivation(bool allow) {
    if (manager_)
        manager_->requests_[index_].allow = allow;
}

SceneManager::SceneManager(World& world) : world_(world) {}

void SceneManager::registerScene(std::string name, Builder builder) {
    // Registering a name again replaces its builder.
    builders_[std::move(name)] = std::move(builder);
}

bool SceneManager::hasScene(const std::string& name) const {
    return builders_.count(name) > 0;
}

SceneLoadOperation SceneManager::loadSceneAsync(const std::string& name) {
    Request r;
    r.name = name;
    if (!hasScene(name)) {
        r.error = fmt::format(NOT_REGISTERED, name);
        r.done = true;
        Log::error("scene", "{}", r.error);
    }
    requests_.push_back(std::move(r));
    return SceneLoadOperation(this, requests_.size() - 1);
}

void SceneManager::activate(Request& r) {
    for (GameObject* root : world_.rootObjects())
        if (root->scene() != World::DONT_DESTROY_ON_LOAD)
            world_.destroy(*root);
    world_.flushDestroyed();
    world_.replaceSceneServices();
    // Each activation takes a fresh id, so loading the same scene twice gives two different scene
    // ids.
    world_.setActiveScene(nextSceneId_++);
    activeName_ = r.name;
    const auto it = builders_.find(r.name);
    if (it != builders_.end() && it->second)
        guardedCall(
            "scene", [&] { it->second(world_); }, r.name);
    r.progress = 1.0f;
    r.done = true;
    Log::debug("scene", "scene '{}' active", r.name);
    sceneActivated.raise(r.name);
}

void SceneManager::endOfFrame() {
    // Steps over requests that failed in loadSceneAsync: they are done from the start and must not
    // hold back later ones.
    while (firstPending_ < requests_.size() && requests_[firstPending_].done)
        ++firstPending_;
    for (std::size_t i = firstPending_; i < requests_.size(); ++i)
        if (!requests_[i].done)
            requests_[i].progress = 0.9f; // "loading" is instant: everything is built from code and data
    if (firstPending_ >= requests_.size())
        return;
    // Copy: a builder may request another load, which may grow the list.
    const std::size_t index = firstPending_;
    // Returning here, rather than trying the next request, keeps activations in request order.
    if (!requests_[index].allow)
        return;
    Request r = requests_[index];
    activate(r);
    // Until this write, handles still read 0.9 and not done, even while the builder runs.
    requests_[index] = std::move(r);
    ++firstPending_;
}

} // namespace engine
