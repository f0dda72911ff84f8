// Looping scenery animations: an idle that plays its second variant every few loops, and the rage and god fires.
#pragma once

#include "scene/SkeletonView.h"

#include "engine/core/Behaviour.h"
#include "engine/tween/TweenScheduler.h"

#include <string>

namespace grove {

// From its first frame: plays idleAnimationKey once (from startTimePercentage of it when above 0), then at
// each completion idleAnimation2Key when the count so far is a non-zero multiple of animationRationStep,
// else idleAnimationKey again. With step 3: idle, idle, idle, second, idle, idle, second, ...
class BackgroundAnimationObject : public engine::Behaviour {
public:
    engine::ComponentHandle<SkeletonView> skeletonAnimation;
    std::string idleAnimationKey;
    std::string idleAnimation2Key;
    float timeScale = 1.0f;
    int animationRationStep = 3;
    float startTimePercentage = 0.0f;
    int idleAnimationCount = 0;

    void HandleAnimationComplete(engine::skeleton::TrackEntryId entry);

protected:
    void start() override;
    engine::skeleton::AnimationState* state() const;
    // The share of timeScale it plays at: below 1 for the fires with calm flashing.
    virtual float speedShare() { return 1.0f; }

private:
    void play(const std::string& name, float startShare);
};

// Fire strips in front of the scenery in rage and god mode; they rise into view and sink out of it.
class FireBackgroundAnimationObject : public BackgroundAnimationObject {
public:
    static constexpr float FIRE_DISPLAY_ANIMATION_DURATION = 0.5f;
    float hiddenPosY = -1000.0f;
    float shownPositionY = -250.0f;

    void ShowFireAnimation(float delay = 0.0f);
    // Deactivates its object at the end.
    void HideFireAnimation(float delay = 0.0f);

protected:
    float speedShare() override;
};

// The god-mode fire behind the scenery: fades in while rising, and leaves the same way.
class GodFireBackgroundAnimationObject : public BackgroundAnimationObject {
public:
    float startPosY = 80.0f;
    float endPosY = 120.0f;
    float animDuration = 0.3f;

    void ShowBackgroundFire();
    // Only while active; deactivates its object at the end.
    void HideBackgroundFire();

protected:
    float speedShare() override;

private:
    engine::TweenRef fadeAlpha(float to, float seconds);
};

} // namespace grove
