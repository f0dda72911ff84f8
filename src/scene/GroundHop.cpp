/*
 * Answers each player strike with a delayed hop on the ground's skeleton, then hands control back
 * to the idle object when the hop completes.
 */
#include "scene/GroundHop.h"

#include "scene/AccessibilitySettings.h"

#include "scene/EventsController.h"

#include "engine/skeleton/AnimationState.h"

namespace grove {

void GroundHop::onEnable() {
    followings_.follow(*this, EventsController::OnPlayerHit, [this] {
        // The grass stays still for a player who asked for less motion.
        if (!accessibilityOf(world()).reducedMotion)
            startRoutine(hop(bounce ? bounce->grassDelay : 0.0f), "GroundHop");
    });
}

void GroundHop::onDisable() { followings_.clear(); }

// The view is looked up after the wait, so an idle object lost meanwhile just ends the routine.
engine::Routine GroundHop::hop(float delay) {
    co_await engine::waitSeconds(delay);
    auto* b = idle.get();
    auto* view = b ? b->skeletonAnimation.get() : nullptr;
    auto* state = view ? view->animationState() : nullptr;
    if (!state || hopAnimationKey.empty())
        co_return;
    const auto id = state->setAnimation(0, hopAnimationKey, false);
    // The callback holds a handle, not this, and does nothing once the idle object is gone.
    if (auto* e = state->entry(id))
        e->onComplete = [target = idle](engine::skeleton::TrackEntryId entry) {
            if (auto* t = target.get())
                t->HandleAnimationComplete(entry);
        };
}

} // namespace grove
