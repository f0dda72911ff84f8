// The fade between scenes: a black mask over everything, the scene switch behind it, and the landing screen after.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/event/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenScheduler.h"

#include <string>

namespace engine {
class World;
namespace ui {
class Image;
}
} // namespace engine

namespace grove {

struct ScreensLink;

// One live transitioner per process: the first one registers as Instance from awake until it is destroyed and
// survives scene changes; one made while another is live destroys its own object. The mask starts black and fully
// transparent. transitionCamera is the root canvas that draws only the mask, last of all canvases; it is active
// from a LoadScene until the landing screen has been asked for.
class SceneTransitioner : public engine::Behaviour {
public:
    static constexpr float FADEOUT_FAST = 0.2f;
    static constexpr float FADEOUT_NORMAL = 0.5f;
    // The pause once the new scene is ready, and the fade back in.
    static constexpr float READY_PAUSE = 0.5f;
    static constexpr float FADEIN_DURATION = 0.5f;
    // Over every other canvas.
    static constexpr int MASK_SORT_ORDER = 32000;

    static SceneTransitioner* Instance() { return instance_.get(); }
    // (scene, phase): "fading" when the mask starts to cover the screen, "revealed" when it has gone again, right
    // before the landing screen is asked for.
    static inline engine::Event<std::string, std::string> OnTransition{"SceneTransitioner.OnTransition"};

    engine::ObjectHandle transitionCamera;
    engine::ComponentHandle<engine::ui::Image> mask;
    engine::SceneLoadOperation sceneLoadingOperation;
    bool waitForConfirmation = false;

    // Fades the mask in over fadeOutTime, loads name in place of the current scene, waits for it to be active and
    // confirmed, pauses, fades the mask out and opens the landing screen.
    void LoadScene(const std::string& name, float fadeOutTime);
    void ConfirmSceneReady() { waitForConfirmation = false; }
    void WaitForSceneReadyConfirmation() { waitForConfirmation = true; }

    float maskAlpha() const;
    // From LoadScene until the landing screen has been asked for.
    bool isTransitioning() const { return transitioning_; }

protected:
    void awake() override;
    void onDestroy() override;

private:
    engine::Routine Transition(std::string name, float fadeOutTime);
    engine::TweenRef fadeMask(float to, float duration);
    void setMaskAlpha(float a);
    void coverScreen(bool on);

    static inline engine::ComponentHandle<SceneTransitioner> instance_{};
    bool transitioning_ = false;
    bool covering_ = false;
};

// The start-up scene's transitioner with its mask canvas, both kept across scene loads. Returns null (and makes
// nothing more) when another transitioner is live.
SceneTransitioner* addSceneTransitioner(engine::World& world);

// Points a gameplay scene's readiness confirmation at the live transitioner.
void linkGameplayToTransitioner(ScreensLink& links);

} // namespace grove
