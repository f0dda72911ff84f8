/*
 * Runs the same reset from all three lifecycle hooks, looking the body up only while the handle is
 * empty and doing nothing without one.
 */
#include "scene/ReusableSplitCollider.h"

#include "engine/core/GameObject.h"

namespace grove {

void ReusableSplitCollider::calm() {
    if (!rb.get())
        if (auto* own = gameObject().getComponent<engine::Rigidbody>())
            rb = engine::handleOf(*own);
    auto* body = rb.get();
    if (!body)
        return;
    body->setVelocity(glm::vec3(0.0f));
    body->setAngularVelocity(glm::vec3(0.0f));
    body->setAngularDrag(ANGULAR_DRAG);
}

} // namespace grove
