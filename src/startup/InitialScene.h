// The start-up scene "InitialScene": the preloader screen, the scene transitioner and Init, built by code.
#pragma once

#include "ui/UiResources.h"

#include "engine/core/Handle.h"

#include <filesystem>
#include <functional>
#include <string>

namespace engine {
class Engine;
class GameObject;
class SceneServices;
class RenderSystem;
class World;
} // namespace engine

namespace grove {

class BaseCore;
class Init;
class SceneTransitioner;
class UIPreloaderScreen;

struct InitialSceneSettings {
    std::filesystem::path contentDir;
    // Finds a baked atlas by name (the "preloader" and "hud" atlases), null when there is none.
    std::function<const engine::gfx::TextureAtlas*(const std::string& name)> atlases;
    // The language asked for (--lang); empty: the environment's.
    std::string lang;
    // The core Init starts; must outlive every load of the scene.
    BaseCore* core = nullptr;
    // Links the scene's services (the core link for the back action, the platform facts for the input) before its
    // objects are made.
    std::function<void(engine::SceneServices&)> linkServices;
};

// What the scene is made of, for tests.
struct InitialSceneParts {
    engine::ComponentHandle<Init> init;
    engine::ComponentHandle<UIPreloaderScreen> preloader;
    engine::ComponentHandle<SceneTransitioner> transitioner;
    engine::ObjectHandle retryButton;
};

// The canvas the preloader hangs from: the design screen matched halfway between width and height, so one centred
// layout fits portrait and landscape.
engine::GameObject& createPreloaderCanvas(engine::World& world);

// The preloader's look on a canvas: backdrop, logo, the spinning indicator, the bar, the error panel with its text and
// the retry button (which calls onRetry). The screen's object is left inactive, as every screen is until opened.
UIPreloaderScreen& buildPreloaderScreen(engine::GameObject& canvas, const UiResources& ui, engine::ObjectHandle* retry,
                                        std::function<void()> onRetry);

// Builds the whole scene into world; render may be null (no fonts: texts keep RichText's defaults).
InitialSceneParts buildInitialScene(engine::World& world, engine::RenderSystem* render,
                                    const InitialSceneSettings& settings);

// Registers "InitialScene" with the engine's scene manager; settings' core and atlases must outlive every load.
void registerInitialScene(engine::Engine& engine, engine::RenderSystem& render, InitialSceneSettings settings);

} // namespace grove
