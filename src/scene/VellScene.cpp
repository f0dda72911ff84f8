#include "scene/VellScene.h"

#include "scene/AxeController.h"
#include "scene/CharacterBuilders.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/CombinedLog.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/LogGameOverSpot.h"
#include "scene/LogGeometry.h"
#include "scene/LogSpawner.h"
#include "scene/LogTemplates.h"
#include "scene/LogView.h"
#include "scene/OrthoCameraScaler.h"
#include "scene/RunStarter.h"
#include "scene/SceneCamera.h"
#include "scene/SceneryBuilders.h"
#include "startup/AudioGroupNames.h"
#include "startup/AudioManager.h"
#include "ui/Hud.h"
#include "ui/ImageFlasher.h"
#include "ui/SceneInput.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardContainer.h"
#include "ui/UICharacters.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UIScreenManager.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/RenderSystem.h"
#include "engine/components/TriggerZone.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/locale/Localization.h"
#include "engine/log/Log.h"
#include "engine/particles/EmitterDefReader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"
#include "engine/ui/UIScreenCamera.h"
#include "game/GameEndedResult.h"

#include <cstdlib>

namespace grove {
namespace {

constexpr const char* TAG = "vell";
using namespace vell;

struct SceneRefs {
    VellAssets* assets;
    engine::RenderSystem* render;
    engine::AudioMixer* mixer;
    VellSceneSettings settings;
};

// [SECTION] Pieces of the scene, in the order they are built

// Sounds by purpose.
void addAudio(engine::World& world, const SceneRefs& refs) {
    auto& audio = world.createObject("AudioManager").addComponent<AudioManager>();
    if (refs.mixer)
        audio.setMixer(refs.mixer);
    try {
        audio.names =
            AudioGroupNames::readFile((refs.assets->contentDir() / "data" / "audio" / "audio_manager.json").string());
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "sounds: {}", e.what());
    }
}

engine::CameraComponent& addCamera(engine::World& world) {
    auto& camObject = world.createObject("Main Camera");
    camObject.transform().setPosition({0, 0, 10});
    auto& cam = camObject.addComponent<engine::CameraComponent>();
    cam.clearColor = {0.12f, 0.1f, 0.14f, 1};
    cam.cullingMask = engine::ui::UIPass::worldCullingMask();
    auto& view = camObject.addComponent<SceneCamera>(engine::handleOf(cam));
    camObject.addComponent<OrthoCameraScaler>().mCamera = engine::handleOf(static_cast<CameraView&>(view));
    return cam;
}

// The axe on the log path and the figures that the character manager loads for the stored character; the axe
// moves to the character's offset when its configuration has loaded, and the figures stand there.
AxeController& addChopper(engine::World& world, const VellAssets& assets) {
    const float pathY = CombinedLog{}.yOffset;
    auto& axe = world.createObject("Axe").addComponent<AxeController>();
    axe.transform().setPosition({0, pathY, 0});
    auto& figures = world.createObject("Characters");
    figures.transform().setPosition({0, pathY, 0});
    figures.addComponent<CharactersController>();
    auto& manager = world.createObject("CharacterManager").addComponent<CharacterManager>();
    try {
        const auto list = readContentJson(assets.contentDir() / "data" / "characters" / "asset_characters.json");
        for (const auto& e : list.value("defaultCharacterData", nlohmann::json::array()))
            manager.defaultCharacterData.push_back(AssetCharacterConfig::fromJson(e, "asset_characters.json"));
        for (const auto& e : list.value("cheneseCharacterData", nlohmann::json::array()))
            manager.cheneseCharacterData.push_back(AssetCharacterConfig::fromJson(e, "asset_characters.json"));
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "characters: {}", e.what());
    }
    return axe;
}

// Without their effect file the chops go on without splinters. Their picture is the launched log's look.
engine::ComponentHandle<engine::ParticleSystem> addSplinters(engine::World& world, const SceneRefs& refs, int layer) {
    auto& chips = world.createObject("Splinters");
    auto def = engine::particles::EmitterDefReader::load(refs.assets->contentDir() / "data" / "fx" / "splinters.json");
    if (!def)
        return {};
    auto& ps = chips.addComponent<engine::ParticleSystem>(std::move(*def), refs.settings.seed);
    ps.sortingLayer = layer;
    ps.orderInLayer = SPLINTER_ORDER;
    return engine::handleOf(ps);
}

// The zones behind the chopper on each side, where a log that got past him ends the run; they move with the axe.
void addPassZones(engine::World& world, AxeController& axe) {
    for (int side = 0; side < 2; ++side) {
        auto& zone = world.createObject(side == 0 ? "Pass zone right" : "Pass zone left", &axe.transform());
        zone.transform().setLocalPosition(
            glm::vec3(side == 0 ? PASS_ZONE_DISTANCE : -PASS_ZONE_DISTANCE, 0.0f, 0.0f));
        auto& spot = zone.addComponent<LogGameOverSpot>();
        spot.isDirectionRight = side == 0;
        spot.isDirectionLeft = side == 1;
        engine::TriggerZone::Shape shape;
        shape.halfExtents = {PASS_ZONE_HALF_WIDTH, 2.0f, DEPTH_REACH};
        shape.layerMask = engine::physics::layerBit(LOG_LAYER);
        auto& trigger = zone.addComponent<engine::TriggerZone>(shape);
        trigger.onTriggerEnter
            .subscribe(zone.handle(),
                       [spotHandle = engine::handleOf(spot)](engine::ObjectHandle other) {
                           auto* o = other.get();
                           auto* s = spotHandle.get();
                           if (!o || !s)
                               return;
                           if (auto* log = o->getComponent<CombinedLog>())
                               s->OnLogEntered(*log);
                       })
            .release();
    }
}

// The scoreboard hangs from the HUD canvas, under the score; the gameplay screen keeps it as its scoreboard, and
// each chopped log's group-end step waits for its tile to light.
void addScoreboard(engine::GameObject& hudCanvas, const SceneRefs& refs, const Hud& hud) {
    ScoreboardSettings settings;
    const VellAssets* assets = refs.assets;
    settings.atlas = [assets](const std::string& name) { return assets->findAtlas(name); };
    settings.fonts = refs.render->fonts();
    settings.glyphs = refs.render->glyphAtlas();
    settings.effects = ScoreboardEffects::load(assets->contentDir());
    settings.config = ScoreboardConfig::readFile((assets->contentDir() / "data" / "ui" / "scoreboard.json").string());
    const ScoreboardView board = buildScoreboard(engine::ui::rectOf(hudCanvas), settings);
    if (auto* screen = hud.gameplayScreen.get(); screen && board.container.get())
        screen->scoreboardContainer = board.container.get()->gameObject().handle();
    linkScoreboard(hudCanvas.world().services().get<ScreensLink>());
}

// The HUD over the world, with the scoreboard and the prompt the run starter shows between runs. The rating it
// shows also releases the next group.
Hud addHud(engine::World& world, const SceneRefs& refs, RunStarter& starter) {
    const VellAssets& assets = *refs.assets;
    const auto ui = assets.contentDir() / "data" / "ui";
    Hud hud;
    try {
        const auto& core = world.services().get<CoreLink>();
        const bool chinese = core.useChineseCharacterData();
        const auto config = HudConfig::readFile((ui / "hud.json").string(), chinese);
        HudSettings settings;
        settings.atlas = &assets.atlas("hud");
        settings.fonts = refs.render->fonts();
        settings.glyphs = refs.render->glyphAtlas();
        settings.playerStats = &refs.assets->playerStats;
        try {
            settings.screenAnimation =
                ScreenTweenAnimationInfo::readFile((ui / "screen_animations" / "panels.json").string());
        } catch (const std::exception& e) {
            engine::Log::error(TAG, "screen animation: {}", e.what());
        }
        try {
            settings.characters = UICharacters::readFiles(assets.contentDir(), &core);
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "character display data: {}", e.what());
        }
        engine::locale::Localization texts;
        texts.loadDirectory(assets.contentDir() / "locale");
        texts.select(chinese ? engine::locale::LocaleRequest{"zh-cn", "CN"}
                             : engine::locale::requestFromEnvironment(std::getenv));
        settings.promptText = texts.localize("TAP_TO_CHOP");
        hud = buildHud(world, config, settings);
        if (auto* p = hud.prompt.get())
            starter.prompt = p->gameObject().handle();
        if (auto* canvas = hud.canvas.get())
            addScoreboard(*canvas, refs, hud);
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "hud: {}", e.what());
    }
    return hud;
}

// The screen stack; its start opens the gameplay screen (the score panel animates in).
void addScreens(engine::World& world, const Hud& hud) {
    auto& screens = world.createObject("UIScreenManager").addComponent<UIScreenManager>();
    screens.screens.gameplayScreen = hud.gameplayScreen;
    screens.defaultScreen = hud.gameplayScreen;
    engine::ui::addUIScreenCamera(world);
}

// [SECTION] The scene

void buildScene(engine::World& world, const SceneRefs& refs) {
    VellAssets& assets = *refs.assets;
    const int layer = refs.render->sortingLayer("Scene");
    PlayerStats* stats = &assets.playerStats;
    stats->isGameOver = true;

    addAudio(world, refs);
    addCamera(world);
    buildScenery(world);
    AxeController& axe = addChopper(world, assets);
    const auto splinters = addSplinters(world, refs, layer);

    world.createObject("GameController").addComponent<GameController>();
    auto& spawner = world.createObject("LogSpawner").addComponent<LogSpawner>();
    spawner.playerStats = stats;
    spawner.axeObj = engine::handleOf(axe);
    spawner.targetLayerMask = engine::physics::layerBit(LOG_LAYER);
    spawner.logs = logTemplates(assets, layer, stats, splinters);
    // The chop press from every device, the kind of input the screens follow, and the UI's selection.
    addSceneInput(world);
    auto& starter = world.createObject("Run starter").addComponent<RunStarter>();
    addPassZones(world, axe);

    const Hud hud = addHud(world, refs, starter);
    addScreens(world, hud);
}

// [SECTION] Links out of the scene

void linkPhysics(PhysicsProbe& links) {
    links.overlapSphere = [hits = std::vector<engine::physics::OverlapHit>()](
                              glm::vec3 centre, float radius, std::uint32_t mask,
                              std::vector<engine::physics::ColliderId>& out) mutable {
        out.clear();
        if (auto* ps = engine::PhysicsSystem::current()) {
            ps->physics().overlapSphere(centre, radius, mask, hits);
            for (const auto& hit : hits)
                out.push_back(hit.collider);
        }
        engine::Log::debug(TAG, "axe probe at ({:.2f}, {:.2f}, {:.2f}): {} shape(s)", centre.x, centre.y, centre.z,
                           out.size());
    };
    links.setColliderEnabled = [](engine::physics::ColliderId shape, bool enabled) {
        if (auto* ps = engine::PhysicsSystem::current())
            ps->physics().setColliderEnabled(shape, enabled);
    };
}

// Each load of the scene links its own services before any of its objects is made.
void linkScene(engine::World& world, const SceneRefs& refs) {
    engine::SceneServices& services = world.services();
    if (refs.settings.linkServices)
        refs.settings.linkServices(services);
    linkPhysics(services.get<PhysicsProbe>());
    services.get<ScreensLink>().openGameOverScreen = [&world,
                                                      done = refs.settings.onRunEnded](const GameEndedResult& result) {
        VellRunResult r;
        r.score = result.score;
        r.total = result.totalScore + result.score;
        engine::Log::info(TAG, "run ended: score {} total {}", r.score, r.total);
        // The mode ends with the run, as the game-over screen's entry will make it: the next run must not start
        // with the god figure, the fires and the hidden foreground.
        EventsController::TriggerOnGameplayModeChange(GameMode::Normal);
        if (auto* s = world.services().get<SceneRunStarter>().starter.get())
            s->runEnded();
        if (done)
            done(r);
    };
    VellAssets* assets = refs.assets;
    engine::RenderSystem* render = refs.render;
    services.get<CharacterBuilder>().loadCharacterConfiguration = [assets, render](const std::string& key,
                                                                                   const CharacterConfigAsset& asset) {
        return buildCharacterConfiguration(*assets, render->sortingLayer("Scene"), key, asset);
    };
}

} // namespace

void registerVellScene(engine::Engine& engine, engine::RenderSystem& render, engine::AudioMixer* mixer,
                       VellAssets& assets, VellSceneSettings settings) {
    SceneRefs refs{&assets, &render, mixer, std::move(settings)};
    engine.scenes().registerScene("Vell", [refs](engine::World& world) {
        linkScene(world, refs);
        buildScene(world, refs);
    });
}

} // namespace grove
