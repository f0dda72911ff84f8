/*
 * Shows the preloader, starts the game core and reacts to its callbacks. When the core finishes,
 * the environment is set up and the gameplay scene opens through the scene transitioner. Progress
 * and errors go to the preloader screen, whose retry button leads back to the core's initial scene
 * load. The core calls in through a handle to this object, so a callback that comes after the
 * object has gone finds null and does no work on it.
 */
#include "startup/Init.h"

#include "startup/SceneTransitioner.h"
#include "startup/UIPreloaderScreen.h"

#include "scene/InputController.h"

#include "engine/app/Engine.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace grove {
namespace {

constexpr const char* TAG = "Init";

} // namespace

// The preloader is shown before the core is checked, so the screen is up even when there is no
// core to start.
void Init::Start() {
    if (auto* preloader = preloadUI.get())
        preloader->Show();
    if (!core) {
        engine::Log::error(TAG, "no game core to start");
        return;
    }
    auto self = engine::handleOf(*this);
    core->initCore(
        [self] {
            if (auto* init = self.get()) {
                init->InitEnvironment();
                init->OpenGameplaySceneAsync();
            }
        },
        [self]() -> std::optional<InitialSceneLoader> {
            // A loader is returned even when this object has gone; it then names the bundle
            // without a variant.
            auto* init = self.get();
            return InitialSceneLoader(INITIAL_BUNDLE, init ? init->getDefaultBundleVariant() : std::nullopt,
                                      std::nullopt, std::nullopt);
        },
        [self](float percent, const std::optional<std::string>& error) {
            if (auto* init = self.get())
                init->onProgress(percent, error);
        });
    // The screen stays on. The rest of the usual start-up settings hold here by construction: the game stops
    // while in the background (the driver pauses it), the pointer is never locked, touches never become mouse
    // events (the input ignores SDL's synthetic ones) and a scene is built at one point at the end of a frame.
    if (auto* engine = engine::Engine::current())
        engine->platform().setSleepTimeout(engine::SleepTimeout::NeverSleep);
}

// An error wins over the percentage passed with it. Zero and negative values are dropped, so the
// loading indicator stays until there is real progress.
void Init::onProgress(float percent, const std::optional<std::string>& error) {
    auto* preloader = preloadUI.get();
    if (!preloader)
        return;
    if (error)
        preloader->OnErrorMessage(*error);
    else if (percent > 0.0f)
        preloader->OnNewProgress(percent);
}

// OnRetry has to come before the load: it returns true only while the error is showing and leaves
// that state at once, so a second press starts no second load.
void Init::OnRetryButtonPressed() {
    auto* preloader = preloadUI.get();
    if (preloader && preloader->OnRetry() && core)
        core->startInitialSceneLoad();
}

bool Init::isTVnVIDIAShield() const {
    if (!core)
        return false;
    // The display info may be absent, which counts as no. The manufacturer must match exactly,
    // while the model only has to contain the word; both are case-sensitive.
    const auto& display = core->getConnectedDisplayInfo();
    return display && display->manufacturer == "NVIDIA" && display->model.find("SHIELD") != std::string::npos;
}

// Only an Android TV gets a variant: "v4k" on a SHIELD, "v2k" on another one. Everywhere else the
// result is empty.
std::optional<std::string> Init::getDefaultBundleVariant() const {
    if (!core || core->getPlatform() != Platform::Android || !core->isPlatformTV())
        return std::nullopt;
    return std::string(isTVnVIDIAShield() ? VARIANT_4K : VARIANT_2K);
}

void Init::InitEnvironment() {
    world().clock().setTargetFrameRate(TARGET_FRAME_RATE);
    if (auto* input = InputController::Instance())
        input->InitializeInput();
    if (!core || !core->isPlatformTV() || !isTVnVIDIAShield())
        return;
    // The check above passes only when the display info is present, so it can be dereferenced
    // here.
    const auto& display = *core->getConnectedDisplayInfo();
    auto* engine = engine::Engine::current();
    if (!engine)
        return;
    const glm::ivec2 screen = engine->platform().screenSize();
    // Both sides must be smaller than the display's. A 1920x1080 screen on a 3840x2160 display
    // switches to 3840x2160; a screen already that size is left alone.
    if (screen.x < display.width && screen.y < display.height) {
        if (setResolution)
            setResolution(display.width, display.height, true);
        world().clock().setTargetFrameRate(TARGET_FRAME_RATE);
    }
}

void Init::OpenGameplaySceneAsync() {
    if (hasInitializedTransition)
        return;
    // Set before the transitioner is looked up, so a call that finds none also uses up the one
    // attempt.
    hasInitializedTransition = true;
    auto* transitioner = sceneTransitioner.get();
    if (!transitioner) {
        engine::Log::error(TAG, "no scene transitioner to open {}", GAMEPLAY_SCENE);
        return;
    }
    // Raised before the load begins: if it came later, it could overwrite a confirmation already
    // given and leave the transition waiting.
    transitioner->WaitForSceneReadyConfirmation();
    transitioner->LoadScene(GAMEPLAY_SCENE, SceneTransitioner::FADEOUT_FAST);
}

} // namespace grove
