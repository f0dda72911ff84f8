// The start-up sequence: the preloader, the game core's initialisation with the first content bundle, the
// environment, and the transition into the gameplay scene.
#pragma once

#include "native/BaseCore.h"
#include "native/InitialSceneLoader.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

#include <functional>
#include <optional>
#include <string>

namespace grove {

class SceneTransitioner;
class UIPreloaderScreen;

// One per start-up scene. Its start shows the preloader and starts the core (core must be set before, and outlive
// the object); the core's end sets up the environment and opens the gameplay scene, once per run.
class Init : public engine::Behaviour {
public:
    static constexpr const char* INITIAL_BUNDLE = "mainbundle";
    static constexpr const char* GAMEPLAY_SCENE = "Vell";
    static constexpr const char* VARIANT_4K = "v4k";
    static constexpr const char* VARIANT_2K = "v2k";
    static constexpr int TARGET_FRAME_RATE = 60;

    engine::ComponentHandle<UIPreloaderScreen> preloadUI;
    engine::ComponentHandle<SceneTransitioner> sceneTransitioner;
    bool hasInitializedTransition = false;

    BaseCore* core = nullptr;
    // Switches the screen to (width, height), full screen; the engine's window does it where it can.
    std::function<void(int width, int height, bool fullScreen)> setResolution;

    void Start();
    void OnRetryButtonPressed();
    void InitEnvironment();
    bool isTVnVIDIAShield() const;
    std::optional<std::string> getDefaultBundleVariant() const;
    void OpenGameplaySceneAsync();

protected:
    void start() override { Start(); }

private:
    void onProgress(float percent, const std::optional<std::string>& error);
};

} // namespace grove
