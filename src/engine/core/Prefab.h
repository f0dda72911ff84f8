// A template to instantiate scene objects from: a name, a default pose and a builder function.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <functional>
#include <string>

namespace engine {

class GameObject;

// Instantiating a Prefab creates a new object named `name`, runs `build` on it (it adds components and
// children, reading whatever data the template was made from), sets the pose, and only then runs awake
// and onEnable on the whole new tree. Nothing is copied from a live object: each instance is built fresh,
// so instances share no state unless the builder hands them the same data.
struct Prefab {
    std::string name = "GameObject";
    std::function<void(GameObject&)> build;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    // An inactive template makes inactive instances; their awake waits until they are activated.
    bool active = true;
};

} // namespace engine
