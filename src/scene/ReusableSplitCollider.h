// Calms one half of a chopped log whenever the pool hands it out or takes it back.
#pragma once

#include "engine/components/Rigidbody.h"
#include "engine/core/Behaviour.h"

namespace grove {

// On each half's object. At its first frame and whenever it is enabled or disabled it finds its body (its own
// object's Rigidbody) if it has none, stops it and sets its angular drag, so a reused half starts at rest
// whatever its last chop threw it with.
class ReusableSplitCollider : public engine::Behaviour {
public:
    static constexpr float ANGULAR_DRAG = 0.05f;

    engine::ComponentHandle<engine::Rigidbody> rb;

protected:
    void start() override { calm(); }
    void onEnable() override { calm(); }
    void onDisable() override { calm(); }

private:
    void calm();
};

} // namespace grove
