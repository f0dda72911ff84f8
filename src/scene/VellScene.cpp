#include "scene/VellScene.h"

#include "scene/AxeController.h"
#include "scene/CharacterBuilders.h"
#include "scene/CharacterManager.h"
#include "scene/CharactersController.h"
#include "scene/CombinedLog.h"
#include "scene/ContentResult.h"
#include "scene/EventsController.h"
#include "scene/GameController.h"
#include "scene/GameplayLinks.h"
#include "scene/GroupReleaser.h"
#include "scene/LogGameOverSpot.h"
#include "scene/LogGeometry.h"
#include "scene/LogSpawner.h"
#include "scene/LogTemplates.h"
#include "scene/LogView.h"
#include "scene/OrthoCameraScaler.h"
#include "scene/SceneCamera.h"
#include "scene/SceneryBuilders.h"
#include "scene/SceneryWings.h"
#include "scene/ScreenChangeDetector.h"
#include "startup/AudioGroupNames.h"
#include "startup/AdVideoPresenter.h"
#include "startup/AudioManager.h"
#include "startup/UIVideoScreen.h"
#include "ui/Hud.h"
#include "ui/HudLayout.h"
#include "ui/ImageFlasher.h"
#include "ui/SceneInput.h"
#include "ui/ScoreboardBuilder.h"
#include "ui/ScoreboardContainer.h"
#include "ui/ChangeCharacterLoader.h"
#include "ui/ScreenTable.h"
#include "ui/ToastBuilder.h"
#include "ui/UIGameOverScreen.h"
#include "ui/UIGameplayScreen.h"
#include "ui/UILandingScreen.h"
#include "ui/UIScreenManager.h"
#include "ui/UiResources.h"

#include "engine/app/Engine.h"
#include "engine/audio/AudioMixer.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/ParticleSystem.h"
#include "engine/components/PhysicsSystem.h"
#include "engine/components/RenderSystem.h"
#include "engine/components/TriggerZone.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/particles/EmitterDefReader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPass.h"
#include "engine/ui/UIScreenCamera.h"
#include "game/GameEndedResult.h"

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

// The interface's atlases, fonts, language, timings and display data: one set for the scene, read before anything
// that speaks or shows a character's data.
const UiResources& addUiResources(engine::World& world, const SceneRefs& refs, LoadReport& report) {
    const auto& core = world.services().get<CoreLink>();
    const bool chinese = core.useChineseCharacterData();
    UiSources sources;
    sources.contentDir = refs.assets->contentDir();
    sources.atlases = [assets = refs.assets](const std::string& name) { return assets->findAtlas(name); };
    sources.fonts = refs.render->fonts();
    sources.glyphs = refs.render->glyphAtlas();
    sources.lang = refs.settings.lang;
    sources.chineseEdition = chinese;
    sources.core = &core;
    return world.services().emplace<UiResources>(UiResources::load(sources, report));
}

// Sounds by purpose; the run's music follows the scene's language.
void addAudio(engine::World& world, const SceneRefs& refs, const UiResources& ui, LoadReport& report) {
    auto& audio = world.createObject("AudioManager").addComponent<AudioManager>();
    if (refs.mixer)
        audio.setMixer(refs.mixer);
    audio.chineseLocale = ui.isLocaleChinese();
    const std::string file = "data/audio/audio_manager.json";
    auto names =
        readContent(file, [&] { return AudioGroupNames::readFile((refs.assets->contentDir() / file).string()); });
    if (names)
        audio.names = std::move(names.value());
    else
        report.add("sounds", names.error());
}

// Announces rotations and resizes, so the screens and the HUD's canvas follow the window between portrait and
// landscape. One for the process: the detector of a later "Vell" gives way to the first.
void addScreenDetector(engine::World& world) {
    world.createObject("ScreenAspectChangeDetector").addComponent<ScreenAspectChangeDetector>();
}

// Where the HUD's pieces stand and what the camera keeps in view; without it the camera keeps the designed width and
// the HUD its portrait places.
HudLayout readHudLayout(const VellAssets& assets, LoadReport& report) {
    const std::string file = "data/ui/hud.json";
    auto layout = readContent(file, [&] { return HudLayout::readFile((assets.contentDir() / file).string()); });
    if (layout)
        return std::move(layout.value());
    report.add("hud layout", layout.error());
    return {};
}

// The camera keeps the play area (the chopper, both log paths, the lawn) in view on every screen, clear of the room
// the HUD's screen-bound pieces take.
engine::CameraComponent& addCamera(engine::World& world, const HudLayout& layout) {
    auto& camObject = world.createObject("Main Camera");
    camObject.transform().setPosition({0, 0, 10});
    auto& cam = camObject.addComponent<engine::CameraComponent>();
    cam.clearColor = {0.12f, 0.1f, 0.14f, 1};
    cam.cullingMask = engine::ui::UIPass::worldCullingMask();
    auto& view = camObject.addComponent<SceneCamera>(engine::handleOf(cam));
    auto& scaler = camObject.addComponent<OrthoCameraScaler>();
    scaler.mCamera = engine::handleOf(static_cast<CameraView&>(view));
    layout.fitCamera(scaler);
    return cam;
}

// The axe on the log path and the figures that the character manager loads for the stored character; the axe
// moves to the character's offset when its configuration has loaded, and the figures stand there.
AxeController& addChopper(engine::World& world, const VellAssets& assets, const UiResources& ui, LoadReport& report) {
    const float pathY = CombinedLog{}.yOffset;
    auto& axe = world.createObject("Axe").addComponent<AxeController>();
    axe.transform().setPosition({0, pathY, 0});
    auto& figures = world.createObject("Characters");
    figures.transform().setPosition({0, pathY, 0});
    figures.addComponent<CharactersController>();
    auto& manager = world.createObject("CharacterManager").addComponent<CharacterManager>();
    manager.chineseLocale = ui.isLocaleChinese();
    const std::string file = "data/characters/asset_characters.json";
    const auto read = readContent(file, [&] {
        const auto list = readContentJson(assets.contentDir() / file);
        std::pair<std::vector<AssetCharacterConfig>, std::vector<AssetCharacterConfig>> lists;
        for (const auto& e : list.value("defaultCharacterData", nlohmann::json::array()))
            lists.first.push_back(AssetCharacterConfig::fromJson(e, "asset_characters.json"));
        for (const auto& e : list.value("cheneseCharacterData", nlohmann::json::array()))
            lists.second.push_back(AssetCharacterConfig::fromJson(e, "asset_characters.json"));
        return lists;
    });
    if (read) {
        manager.defaultCharacterData = read->first;
        manager.cheneseCharacterData = read->second;
    } else {
        report.add("characters", read.error());
    }
    return axe;
}

// Mirrored copies of the scenery's full-size pictures for screens wider or taller than the design.
void addSceneryWings(engine::World& world) {
    for (const char* name : {"Background", "Foreground"})
        if (auto* o = world.find(name))
            o->addComponent<SceneryWings>();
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

// The HUD's widgets on the canvas. The rating it shows also releases the next group. Without its file the scene plays
// on with no HUD, and a stand-in releases the groups.
Hud addHud(engine::GameObject& canvas, const SceneRefs& refs, const UiResources& ui, LoadReport& report) {
    const auto& core = canvas.world().services().get<CoreLink>();
    const bool chinese = core.useChineseCharacterData();
    const std::string file = "data/ui/hud.json";
    const auto config = readContent(file, [&] {
        return HudConfig::readFile((refs.assets->contentDir() / file).string(), chinese || ui.isLocaleChinese());
    });
    const auto lost = [&](ContentError error) {
        report.add("hud", std::move(error));
        canvas.world().createObject("Group releaser").addComponent<GroupReleaser>();
        Hud none;
        none.canvas = canvas.handle(); // the scoreboard's layout still follows the canvas
        return none;
    };
    if (!config)
        return lost(config.error());
    if (!ui.atlas(HudOptions::ATLAS))
        return lost({std::string("atlases/") + HudOptions::ATLAS + ".atlas.json", "", "no such atlas"});
    HudOptions options;
    options.playerStats = &refs.assets->playerStats;
    // Runs start from the title screen's play button: no tap prompt.
    options.prompt = false;
    return buildHud(canvas, config.value(), ui, options);
}

// The scoreboard hangs from the HUD canvas, under the score; the gameplay screen keeps it as its scoreboard, and
// each chopped log's group-end step waits for its tile to light (at once without a board). Its area, or an empty
// handle without a board.
engine::ObjectHandle addScoreboard(engine::GameObject& canvas, const SceneRefs& refs, const UiResources& ui,
                                   const Hud& hud, LoadReport& report) {
    linkScoreboard(canvas.world().services().get<ScreensLink>());
    auto config = readContent(ScoreboardContent::CONFIG_FILE, [&] {
        return ScoreboardConfig::readFile((refs.assets->contentDir() / ScoreboardContent::CONFIG_FILE).string());
    });
    if (!config) {
        report.add("scoreboard", config.error());
        return {};
    }
    ScoreboardContent content;
    content.config = std::move(config.value());
    content.effects = ScoreboardEffects::load(refs.assets->contentDir());
    // The game-over screen's mini logs share the board's pictures and splinters.
    canvas.world().services().get<ScoreboardContent>() = content;
    const ScoreboardView board = buildScoreboard(engine::ui::rectOf(canvas), ui, content);
    if (auto* screen = hud.gameplayScreen.get(); screen && board.container.get())
        screen->scoreboardContainer = board.container.get()->gameObject().handle();
    return board.area;
}

// The video screen (no slot of the registry) and, on the desktop, the simulator's ads played on it.
void addAdVideos(engine::World& world, ScreenContext& context) {
    UIVideoScreen* video = buildVideoScreen(context);
    if (!video)
        return;
    world.createObject("AdVideos").addComponent<AdVideoPresenter>().videoScreen = engine::handleOf(*video);
}

// The screen stack and its screens from the screen table; its start opens the landing screen.
void addScreens(engine::World& world, engine::GameObject& canvas, const UiResources& ui, const Hud& hud,
                LoadReport& report) {
    auto& screens = world.createObject("UIScreenManager").addComponent<UIScreenManager>();
    ScreenContext context{world, ui, &canvas, hud, report};
    buildScreens(screenTable(), context, screens);
    addAdVideos(world, context);
    engine::ui::addUIScreenCamera(world);
}

// Toasts over the screens: the queue that shows the services' alerts and the settings screen's notices.
void addToasts(engine::GameObject& canvas, const UiResources& ui) {
    ToastLook look;
    look.atlas = ui.atlas("hud");
    look.fonts = ui.fonts;
    look.glyphs = ui.glyphs;
    look.fontSize = 48;
    buildToasts(engine::ui::rectOf(canvas), look);
}

// [SECTION] The scene

// Each piece that cannot read its content is reported and left out (or kept in a plainer form); the report is
// logged once the scene is built and stays with the scene (world.services().get<LoadReport>()).
void buildScene(engine::World& world, const SceneRefs& refs) {
    VellAssets& assets = *refs.assets;
    const int layer = refs.render->sortingLayer("Scene");
    PlayerStats* stats = &assets.playerStats;
    stats->isGameOver = true;
    LoadReport& report = world.services().get<LoadReport>();
    const UiResources& ui = addUiResources(world, refs, report);

    addAudio(world, refs, ui, report);
    const HudLayout layout = readHudLayout(assets, report);
    addScreenDetector(world);
    addCamera(world, layout);
    buildScenery(world);
    addSceneryWings(world);
    AxeController& axe = addChopper(world, assets, ui, report);
    const auto splinters = addSplinters(world, refs, layer);

    world.createObject("GameController").addComponent<GameController>();
    auto& spawner = world.createObject("LogSpawner").addComponent<LogSpawner>();
    spawner.playerStats = stats;
    spawner.axeObj = engine::handleOf(axe);
    spawner.targetLayerMask = engine::physics::layerBit(LOG_LAYER);
    spawner.logs = logTemplates(assets, layer, stats, splinters);
    // The chop press from every device, the kind of input the screens follow, and the UI's selection.
    addSceneInput(world);
    addPassZones(world, axe);

    auto& canvas = createHudCanvas(world);
    const Hud hud = addHud(canvas, refs, ui, report);
    const engine::ObjectHandle board = addScoreboard(canvas, refs, ui, hud, report);
    applyHudLayout(hud, board, layout);
    addScreens(world, canvas, ui, hud, report);
    buildChangeCharacterLoader(canvas, ui);
    addToasts(canvas, ui);
    report.log(TAG);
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
        if (done)
            done(r);
        // A result that comes late (a run left for home, answered after the next run began) leaves the new run alone.
        if (auto* manager = UIScreenManager::Instance(); manager && !world.services().get<CoreLink>().hasGameStarted())
            openGameOverScreen(*manager, result);
    };
    services.get<ScreensLink>().openReviewScreen = [](std::any rater) {
        if (auto* manager = UIScreenManager::Instance())
            manager->OpenScreen(manager->Screens().ReviewScreen(), std::move(rater));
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
