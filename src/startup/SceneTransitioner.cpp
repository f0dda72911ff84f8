/*
 * Runs a scene change as one routine: fade to black, close the open screens, load the scene, wait
 * for its confirmation, fade back and open the landing screen. The mask lives on a separate canvas
 * that, like the transitioner, is kept across scene loads. While the mask is opaque the renderer
 * is also told to clear to black. The static instance handle decides which transitioner is the
 * live one, and the gameplay scene reports its readiness through it. WaitForSceneReadyConfirmation
 * has to be called before LoadScene when a confirmation is expected.
 */
#include "startup/SceneTransitioner.h"

#include "scene/GameplayLinks.h"
#include "ui/UIScreenManager.h"
#include "ui/UIScreenTweened.h"

#include "engine/app/Engine.h"
#include "engine/components/RenderSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace grove {
namespace {

constexpr const char* TAG = "SceneTransitioner";

// The scene going away closes its screens behind the opaque mask, so each screen's exit runs (and is seen).
void closeOpenScreens() {
    auto* manager = UIScreenManagerBase::Instance();
    if (!manager)
        return;
    // Collected first, so the loop below does not depend on openScreens staying unchanged while
    // screens close. Handles that no longer point at a screen are skipped.
    std::vector<UIScreenTweened*> open;
    for (const auto& s : manager->openScreens)
        if (auto* screen = s.get())
            open.push_back(screen);
    // Closes from the end of the list: with A, B and C open, C goes first and A last.
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        manager->CloseScreen(*it, false);
}

} // namespace

// A second transitioner removes its whole object and leaves the registration alone;
// addSceneTransitioner notices this by the object being destroyed.
void SceneTransitioner::awake() {
    if (auto* live = instance_.get(); live && live != this && instance_.alive()) {
        world().destroy(gameObject());
        return;
    }
    instance_ = engine::handleOf(*this);
    world().dontDestroyOnLoad(gameObject());
}

// A duplicate is destroyed too, so the registration is cleared only when it is this object's own.
// The mask canvas is a separate object and would otherwise stay behind, as it is kept across scene
// loads.
void SceneTransitioner::onDestroy() {
    if (instance_ == engine::handleOf(*this))
        instance_ = {};
    coverScreen(false);
    if (auto* camera = transitionCamera.get())
        world().destroy(*camera);
}

// Reads as 0, fully transparent, when there is no mask.
float SceneTransitioner::maskAlpha() const {
    const auto* m = mask.get();
    return m ? m->color().a : 0.0f;
}

void SceneTransitioner::setMaskAlpha(float a) {
    if (auto* m = mask.get())
        m->setColor({0.0f, 0.0f, 0.0f, a});
}

// Switching off does nothing unless this object had switched the cover on, so a duplicate being
// destroyed cannot lift the live transitioner's cover.
void SceneTransitioner::coverScreen(bool on) {
    // Under the opaque black mask nothing shows: the frames between the fades (the scene load, its confirmation and
    // the pause) clear the screen to black instead of drawing two scenes nobody sees.
    if (!on && !covering_)
        return;
    covering_ = on;
    if (auto* render = engine::RenderSystem::current())
        render->setScreenCover(on ? std::optional<glm::vec4>(glm::vec4{0.0f, 0.0f, 0.0f, 1.0f}) : std::nullopt);
}

// Starts from whatever alpha the mask has now. The tween's functions use this object, so it is
// bound to the object's life.
engine::TweenRef SceneTransitioner::fadeMask(float to, float duration) {
    return world()
        .tweens()
        .to<float>([this] { return maskAlpha(); }, [this](float a) { setMaskAlpha(a); }, to, duration)
        .setEase(engine::Ease::Linear)
        .bindTo(gameObject().handle());
}

void SceneTransitioner::LoadScene(const std::string& name, float fadeOutTime) {
    startRoutine(Transition(name, fadeOutTime), "scene transition");
}

// The name is taken by value: the routine goes on over many frames, after the string passed to
// LoadScene may have gone.
engine::Routine SceneTransitioner::Transition(std::string name, float fadeOutTime) {
    transitioning_ = true;
    OnTransition.raise(name, "fading");
    // The mask's canvas is inactive between transitions, so it must be on before the fade or
    // nothing would be seen.
    if (auto* camera = transitionCamera.get())
        camera->setActive(true);
    engine::TweenRef fadeOut = fadeMask(1.0f, fadeOutTime);
    co_await engine::waitUntil([fadeOut] { return !fadeOut.alive(); });
    // Sets the exact end value, also for the case that the tween ended before reaching it. Only
    // then may the cover go on, or the picture would jump to black.
    setMaskAlpha(1.0f);
    coverScreen(true);

    closeOpenScreens();
    auto* engine = engine::Engine::current();
    if (!engine) {
        engine::Log::error(TAG, "no engine to load {}", name);
        co_return;
    }
    sceneLoadingOperation = engine->scenes().loadSceneAsync(name);
    sceneLoadingOperation.setAllowSceneActivation(true);
    // A scene that never confirms keeps the mask opaque and the landing screen closed.
    co_await engine::waitUntil([this] { return sceneLoadingOperation.isDone() && !waitForConfirmation; });
    // Only logged: the routine carries on and fades the mask out again.
    if (sceneLoadingOperation.failed())
        engine::Log::error(TAG, "{}", sceneLoadingOperation.error());

    co_await engine::waitSeconds(READY_PAUSE);
    // The cover must be lifted before the fade, or the screen would stay black while the mask
    // turns transparent.
    coverScreen(false);
    engine::TweenRef fadeIn = fadeMask(0.0f, FADEIN_DURATION);
    co_await engine::waitUntil([fadeIn] { return !fadeIn.alive(); });
    setMaskAlpha(0.0f);
    OnTransition.raise(name, "revealed");

    // An empty landing slot makes this do nothing.
    if (auto* screens = UIScreenManager::Instance())
        screens->OpenScreen(screens->Screens().LandingScreen(), {}, true);
    // The mask is fully transparent by now, so switching its canvas off changes nothing on screen.
    if (auto* camera = transitionCamera.get())
        camera->setActive(false);
    transitioning_ = false;
}

SceneTransitioner* addSceneTransitioner(engine::World& world) {
    auto& object = world.createObject("SceneTransitioner");
    auto& transitioner = object.addComponent<SceneTransitioner>();
    // awake has already run inside addComponent; a duplicate has marked its object for destruction
    // there, and no mask canvas is made for it.
    if (object.isDestroying())
        return nullptr;
    auto& camera = engine::ui::createCanvas(world, "Transition Camera");
    camera.getComponent<engine::ui::Canvas>()->setSortOrder(SceneTransitioner::MASK_SORT_ORDER);
    // The canvas is a root of its own, so keeping the transitioner's object does not keep this
    // one.
    world.dontDestroyOnLoad(camera);
    auto& maskObject = engine::ui::createUIObject(camera, "Mask");
    engine::ui::rectOf(maskObject).stretch();
    auto& mask = maskObject.addComponent<engine::ui::Image>();
    mask.setColor({0.0f, 0.0f, 0.0f, 0.0f});
    camera.setActive(false);
    transitioner.transitionCamera = camera.handle();
    transitioner.mask = engine::handleOf(mask);
    return &transitioner;
}

// The instance is looked up when the confirmation comes, not when the link is made, so the link
// holds no pointer that could go stale.
void linkGameplayToTransitioner(ScreensLink& links) {
    links.confirmSceneReady = [] {
        if (auto* t = SceneTransitioner::Instance())
            t->ConfirmSceneReady();
    };
}

} // namespace grove
