/*
 * Computes world poses by walking the parent chain on each call; no world matrix is cached. Only
 * local values are stored: the world-space setters convert into the parent's frame and then go
 * through the local setters, which raise version_. Reparenting changes the parent link and both
 * child lists together, then has the World re-evaluate the moved subtree's lifecycle state.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

namespace engine {

void Transform::setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    // Only this transform's counter rises. Children move in world space too but keep their
    // version_, so a cached world matrix has to check the ancestors as well.
    ++version_;
}

void Transform::setLocalRotation(glm::quat r) {
    localRotation_ = glm::normalize(r);
    ++version_;
}

void Transform::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    ++version_;
}

// Scales first, then rotates, then translates: with scale 2, a 90 degree turn about z and position
// (5,0,0), the point (1,0,0) becomes (2,0,0), (0,2,0) and finally (5,2,0).
glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorldMatrix() const {
    return parent_ ? parent_->localToWorldMatrix() * localMatrix() : localMatrix();
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

glm::vec3 Transform::transformPoint(glm::vec3 local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::inverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

glm::vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(glm::vec3 p) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p);
}

glm::quat Transform::rotation() const {
    return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// The parent's inverse must stand on the left. Under a parent turned 90 degrees about y, a world
// turn of 120 about y is stored as 30.
void Transform::setRotation(glm::quat r) {
    setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * r : r);
}

glm::vec3 Transform::lossyScale() const {
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

// Multiplying on the right turns about the object's own axis. The axis may have any length except
// zero, which can't be normalized.
void Transform::rotate(glm::vec3 localAxis, float degrees) {
    setLocalRotation(localRotation_ * glm::angleAxis(glm::radians(degrees), glm::normalize(localAxis)));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* c : children_)
        if (c->gameObject().name() == name)
            return c;
    return nullptr;
}

Transform* Transform::findActive(std::string_view name) {
    if (gameObject().name() == name && gameObject().activeInHierarchy())
        return this;
    for (Transform* c : children_)
        if (Transform* found = c->findActive(name))
            return found;
    return nullptr;
}

void Transform::detachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
    ++version_;
}

void Transform::setAsLastSibling() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    siblings.push_back(this);
    ++version_;
}

bool Transform::setParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return true;
    // Hanging a transform below its own descendant would close a loop, and the walks up parent_
    // would not end.
    if (parent && (parent == this || parent->isChildOf(*this) || &parent->gameObject().world() != &owner_->world())) {
        Log::warn("core", "refused to parent '{}' under '{}'", owner_->name(), parent->gameObject().name());
        return false;
    }
    // Read before the link changes, since these getters go through parent_.
    const glm::vec3 worldPos = position();
    const glm::quat worldRot = rotation();
    const glm::vec3 worldScale = lossyScale();
    detachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        setPosition(worldPos);
        setRotation(worldRot);
        const glm::vec3 ps = parent_ ? parent_->lossyScale() : glm::vec3(1.0f);
        // World scale 6 under a parent of scale 2 is stored as 3. Where the parent's scale is 0
        // the world value is kept, to avoid dividing by zero.
        setLocalScale(glm::vec3(ps.x != 0.0f ? worldScale.x / ps.x : worldScale.x,
                                ps.y != 0.0f ? worldScale.y / ps.y : worldScale.y,
                                ps.z != 0.0f ? worldScale.z / ps.z : worldScale.z));
    }
    ++version_;
    // Comes last because hooks may run here and should find the new link and pose in place.
    owner_->world().refreshSubtree(*owner_);
    return true;
}

} // namespace engine
