#include "app/GameSession.h"

#include "app/Autoplayer.h"
#include "app/BundledContent.h"

#include "scene/CoreLinks.h"
#include "scene/EventsController.h"
#include "scene/ThemeLogStats.h"
#include "startup/AudioLinks.h"
#include "startup/AudioManager.h"
#include "scene/AccessibilitySettings.h"
#include "ui/SettingsCoreLink.h"
#include "ui/SettingsLink.h"
#include "startup/InitialScene.h"
#include "startup/SceneTransitioner.h"

#include "engine/core/SceneServices.h"
#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/GCore.h"
#include "storage/BGTask.h"
#include "storage/Storage2.h"

#include <filesystem>
#include <stdexcept>

namespace grove {
namespace {

constexpr const char* TAG = "game";
constexpr int SETTLE_FRAMES = 30;
constexpr const char* INITIAL_SCENE = "InitialScene";

} // namespace

GameSession::GameSession(Options options)
    : options_(std::move(options)), runtime_(std::make_unique<Runtime>(options_)) {
    engine::Engine& engine = runtime_->engine();
    const bool fromBundles = !options_.bundlesDir.empty() || !options_.bundlesUrl.empty();
    // The start-up scene ships with the game; from bundles, the play scene's content folder is where the start-up
    // bundle's files are placed.
    const std::filesystem::path builtIn = engine.platform().streamingAssetsPath();
    const std::filesystem::path content = fromBundles ? engine.platform().persistentDataPath() / "bundle-content"
                                                      : builtIn;
    // First: a file that cannot be written stops the start before anything process-wide is made.
    if (!options_.eventsOut.empty())
        trace_ = std::make_unique<EventTrace>(engine, options_.eventsOut);

    // Saves fail without their folder; a game that never ran here has none yet. One that cannot hold saves
    // still plays: the player is told when a save fails (Storage2::setSaveProblemListener).
    if (const auto problem = dataFolderProblem(engine.platform().persistentDataPath()))
        engine::Log::warn(TAG, "the data folder cannot keep saves ({}); progress will not be saved", *problem);
    quitSignals_ = std::make_unique<QuitSignals>(engine);
    Storage2::Environment env;
    env.persistentDataPath = engine.platform().persistentDataPath().string();
    Storage2::setEnvironment(env);
    prefs_ = std::make_unique<engine::PlayerPrefs>(env.persistentDataPath);
    CoreSettings settings;
    settings.contentDirectory = content.string();
    // Headless and automatic play repeat exactly for a seed.
    if (options_.headless || options_.autoplay)
        settings.generatorSeed = static_cast<int>(options_.seed & 0x7fffffff);
    GCore::setSettings(settings);
    GCore& core = GCore::get();
    core_ = &core;
    const int screenHeight = runtime_->window().drawableHeight();
    const auto loadSounds = [this, content] {
        try {
            runtime_->audio().mixer().loadGroupsFile(content / "audio" / "sound_groups.json", content);
        } catch (const std::exception& e) {
            engine::Log::warn(TAG, "sounds: {}", e.what());
        }
    };
    if (configureBundles(core, options_, engine.platform().persistentDataPath(), screenHeight)) {
        assets_ = std::make_unique<VellAssets>();
        startAssets_ = std::make_unique<VellAssets>(builtIn, screenHeight);
        // The start-up scene's atlases (the HUD's among them) are the same files in the start-up bundle.
        assets_->shareDecodedAtlases(startAssets_.get());
        bundled_ = std::make_unique<BundledContent>(core, engine, content, [this, content, screenHeight, loadSounds]()
                                                                       -> std::optional<std::string> {
            try {
                assets_->open(content, screenHeight);
            } catch (const std::exception& e) {
                return std::string("content bundles: ") + e.what();
            }
            loadSounds();
            // A character's atlases and skeletons are read out of its bundle.
            ResourceLoader& resources = core_->getCharacterResourceLoader();
            assets_->setBundleFiles([this, &resources](const std::string& path) {
                auto bytes = resources.readCharacterFile(path);
                return bytes ? bytes : bundled_->readFile(path);
            });
            resources.setCharacterBundlesChanged([assets = assets_.get()] { assets->bundlesChanged(); });
            return std::nullopt;
        }, [this](const BundledContent::FileReader& readFile) { return startCharacterKey(*core_, readFile); });
        bundled_->install();
        // The play scene holds the start character's bundle once it has shown it.
        startCharacterShown_ = EventsController::OnChangeCharacter.subscribe([this](Character) {
            if (bundled_)
                bundled_->releaseStartCharacter();
        });
    } else {
        loadSounds();
        assets_ = std::make_unique<VellAssets>(content, screenHeight);
    }
    VellSceneSettings scene;
    scene.seed = options_.seed;
    scene.lang = options_.lang;
    scene.onRunEnded = [this](const VellRunResult& result) {
        if (trace_)
            trace_->runEnded(result);
        ++summary_.runs;
        summary_.scores.push_back(result.score);
        if (options_.exitAfterRuns > 0 && summary_.runs >= options_.exitAfterRuns)
            runtime_->engine().quit();
    };
    scene.linkServices = [this, &core, input = &engine.input(), prefs = prefs_.get()](engine::SceneServices& services) {
        applyStartCharacter(core);
        auto& coreLink = services.get<CoreLink>();
        linkGameplayToCore(core, coreLink);
        coreLink.registerCoreCallbacks = [&core] {
            registerSettingsCallbacks(core, [](bool on) { AudioManager::soundCallback()(on); });
        };
        linkSettingsToCore(core, services.get<SettingsLink>());
        auto& accessibility = services.emplace<AccessibilitySettings>(AccessibilitySettings::read(*prefs));
        accessibility.applyTo(*input);
        accessibility.save = [prefs, input](const AccessibilitySettings& s) {
            s.write(*prefs);
            s.applyTo(*input);
        };
        linkGameplayToAudio(services.get<SoundLink>());
        linkGameplayToTransitioner(services.get<ScreensLink>());
        services.emplace<InputPlatformFacts>(inputPlatformFactsOf(core));
    };
    registerVellScene(engine, runtime_->render(), &runtime_->audio().mixer(), *assets_, std::move(scene));
    if (options_.autoplay) {
        AutoplaySettings autoplay;
        autoplay.skill = options_.autoplaySkill;
        autoplay.seed = options_.seed;
        autoplay.plan = autoplayPlanNamed(options_.autoplayPlan);
        // The automatic player joins each play scene as its last object, so it sees a frame after the scene's. The
        // scene manager goes with the runtime, and the listener with it.
        engine.scenes()
            .sceneActivated
            .subscribe([&engine, autoplay](const std::string& name) {
                if (name == "Vell")
                    engine.world().createObject("Autoplay").addComponent<Autoplayer>(autoplay);
            })
            .release();
    }

    moments_ = std::make_unique<EventScreenshots>(engine.world(), runtime_->render(), options_.eventScreenshots);

    // The start-up scene starts the core and fades into "Vell" once it is ready.
    InitialSceneSettings startUp;
    startUp.contentDir = builtIn;
    startUp.atlases = [assets = startAssets_ ? startAssets_.get() : assets_.get()](const std::string& name) {
        return assets->findAtlas(name);
    };
    startUp.lang = options_.lang;
    startUp.core = &core;
    startUp.linkServices = [&core](engine::SceneServices& services) {
        linkGameplayToCore(core, services.get<CoreLink>());
        services.emplace<InputPlatformFacts>(inputPlatformFactsOf(core));
    };
    registerInitialScene(engine, runtime_->render(), std::move(startUp));
    engine.scenes().loadSceneAsync(INITIAL_SCENE);
}

std::string GameSession::startCharacterKey(GCore& core, const BundledContent::FileReader& readFile) {
    try {
        applyStartCharacter(core);
        const Character character = core.getCurrentCharacter();
        const bool chinese = core.isChineseVersion() || options_.lang.rfind("zh", 0) == 0;
        const std::string file = "data/characters/asset_characters.json";
        const auto text = readFile(file);
        if (!text)
            throw std::runtime_error("no " + file);
        const auto list = engine::json::parse<nlohmann::json>(*text);
        for (const auto& e : list.value(chinese ? "cheneseCharacterData" : "defaultCharacterData",
                                        nlohmann::json::array())) {
            const auto config = AssetCharacterConfig::fromJson(e, "asset_characters.json");
            if (config.character == character)
                return config.assetKey;
        }
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "start character: {}", e.what());
    }
    return {};
}

void GameSession::applyStartCharacter(GCore& core) {
    // Once, with the first play scene: by then the stores hold the player's progress.
    if (options_.character == 0 || startCharacterApplied_)
        return;
    startCharacterApplied_ = true;
    const auto character = static_cast<Character>(options_.character);
    if (core.isCharacterLocked(character)) {
        engine::Log::error(TAG, "--character {}: that character is locked; playing the stored one",
                           options_.character);
        return;
    }
    core.setCurrentCharacter(character);
}

GameSession::~GameSession() {
    finish();
    quitSignals_.reset();
    startCharacterShown_ = {};
    BGTask::waitIdle();
    trace_.reset();
    GCore::resetInstance();
    core_ = nullptr;
    moments_.reset();
    BGTask::waitIdle();
    // The world's objects first (disabling them still reads the assets: a figure resets its speed from the player
    // tuning), then the assets while GL still lives for their textures, then the runtime.
    runtime_->engine().shutdown();
    assets_.reset();
    startAssets_.reset();
    bundled_.reset();
    runtime_.reset();
}

// Adds one to the summary even if the engine has been asked to quit.
void GameSession::step() {
    runtime_->engine().step();
    ++summary_.frames;
}

// Returns the frames of this call alone, while the summary keeps the total over all calls.
std::uint64_t GameSession::run(std::uint64_t maxFrames) {
    const std::uint64_t frames = runtime_->engine().run(maxFrames);
    summary_.frames += frames;
    return frames;
}

GameRunSummary GameSession::finish() {
    if (finished_)
        return summary_;
    finished_ = true;
    engine::RenderSystem& render = runtime_->render();
    summary_.screenshotsFailed = render.screenshotsFailed();
    if (const std::size_t missed = render.screenshotsPending(); missed > 0) {
        engine::Log::error(TAG, "{} screenshot(s) not taken: the run ended after frame {}", missed, summary_.frames);
        summary_.screenshotsFailed += static_cast<int>(missed);
    }
    if (const std::size_t missed = moments_ ? moments_->pending() : 0; missed > 0) {
        engine::Log::error(TAG, "{} screenshot(s) not taken: their moment of play never came", missed);
        summary_.screenshotsFailed += static_cast<int>(missed);
    }
    // The stores write on background threads and answer through the main-thread queue: let them finish before
    // the core and the world go, for a bounded time.
    summary_.savesAbandoned = !flushSavesAtQuit(runtime_->engine(), SAVE_FLUSH_BUDGET, SETTLE_FRAMES);
    return summary_;
}

} // namespace grove
