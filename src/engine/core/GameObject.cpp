/*
 * Answers activity, construction and scene queries by walking up the parents, and leaves the
 * effects of a changed flag to the World. The setters store the flag before asking for a refresh,
 * and setting the same value again does nothing.
 */
#include "engine/core/GameObject.h"

#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (!t->gameObject().activeSelf_)
            return false;
    return true;
}

bool GameObject::constructing() const {
    for (const Transform* t = &transform_; t; t = t->parent())
        if (t->gameObject().constructing_)
            return true;
    return false;
}

// Only the root's scene_ counts, so a reparented subtree belongs to its new root's scene without
// being rewritten.
int GameObject::scene() const {
    const Transform* t = &transform_;
    while (t->parent())
        t = t->parent();
    return t->gameObject().scene_;
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    world_->refreshSubtree(*this);
}

// The back pointer and ownership are set before the World is told, because awake and onEnable may
// run inside componentAdded and use them.
Component& GameObject::adopt(std::unique_ptr<Component> c) {
    c->gameObject_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    world_->componentAdded(ref);
    return ref;
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

World& Component::world() const {
    return gameObject_->world();
}

const std::string& Component::debugName() const {
    return gameObject_->name();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    gameObject_->world().refreshComponent(*this);
}

} // namespace engine
