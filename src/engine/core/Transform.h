// Position, rotation and scale of a scene object relative to its parent, and the parent/child tree.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// Every GameObject has exactly one Transform for its whole life. Parent and children are non-owning:
// the World owns every object, and destroying an object destroys its children.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat r);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);

    // World space.
    glm::vec3 position() const;
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;
    void setRotation(glm::quat r);
    // World scale, ignoring skew from rotated, non-uniformly scaled parents.
    glm::vec3 lossyScale() const;

    void translate(glm::vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Rotates about an axis of the object's own frame by degrees.
    void rotate(glm::vec3 localAxis, float degrees);

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 transformPoint(glm::vec3 local) const;
    glm::vec3 inverseTransformPoint(glm::vec3 world) const;

    Transform* parent() const { return parent_; }
    // Reparents (nullptr makes a root). With worldPositionStays the world pose is kept, otherwise the local
    // values are. Refused (returns false) when parent is this transform or one of its descendants, or
    // belongs to another world. Activity of the moved subtree is re-evaluated (hooks may run).
    bool setParent(Transform* parent, bool worldPositionStays = true);
    const std::vector<Transform*>& children() const { return children_; }
    // Moves this to the end of its parent's children, so a canvas draws it over its siblings.
    void setAsLastSibling();
    std::size_t childCount() const { return children_.size(); }
    Transform* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    Transform* root();
    bool isChildOf(const Transform& ancestor) const;
    // Direct child by object name, or nullptr.
    Transform* find(std::string_view name) const;
    // This or the first descendant (depth first) with that name whose object is active in the hierarchy.
    Transform* findActive(std::string_view name);

    // Bumped by every change of this transform's local values or parent; renderers may cache on it.
    std::uint64_t version() const { return version_; }

private:
    friend class World;
    void detachFromParent();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 0;
};

} // namespace engine
