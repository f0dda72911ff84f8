#include "scene/GroundHop.h"

#include "scene/EventsController.h"

#include "engine/skeleton/AnimationState.h"

namespace grove {

void GroundHop::onEnable() {
    followings_.follow(*this, EventsController::OnPlayerHit,
                       [this] { startRoutine(hop(bounce ? bounce->grassDelay : 0.0f), "GroundHop"); });
}

void GroundHop::onDisable() { followings_.clear(); }

engine::Routine GroundHop::hop(float delay) {
    co_await engine::waitSeconds(delay);
    auto* b = idle.get();
    auto* view = b ? b->skeletonAnimation.get() : nullptr;
    auto* state = view ? view->animationState() : nullptr;
    if (!state || hopAnimationKey.empty())
        co_return;
    const auto id = state->setAnimation(0, hopAnimationKey, false);
    if (auto* e = state->entry(id))
        e->onComplete = [target = idle](engine::skeleton::TrackEntryId entry) {
            if (auto* t = target.get())
                t->HandleAnimationComplete(entry);
        };
}

} // namespace grove
