#include "app/GameSession.h"

#include "app/Autoplayer.h"

#include "scene/CoreLinks.h"
#include "startup/AudioLinks.h"
#include "startup/AudioManager.h"

#include "engine/core/SceneServices.h"
#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/GCore.h"
#include "storage/BGTask.h"
#include "storage/Storage2.h"

#include <filesystem>

namespace grove {
namespace {

constexpr const char* TAG = "game";
constexpr int SETTLE_FRAMES = 30;

} // namespace

GameSession::GameSession(Options options)
    : options_(std::move(options)), runtime_(std::make_unique<Runtime>(options_)) {
    engine::Engine& engine = runtime_->engine();
    const std::filesystem::path content = engine.platform().streamingAssetsPath();
    // First: a file that cannot be written stops the start before anything process-wide is made.
    if (!options_.eventsOut.empty())
        trace_ = std::make_unique<EventTrace>(engine, options_.eventsOut);

    // Saves fail without their folder; a game that never ran here has none yet.
    engine.platform().ensurePersistentDataPath();
    Storage2::Environment env;
    env.persistentDataPath = engine.platform().persistentDataPath().string();
    Storage2::setEnvironment(env);
    CoreSettings settings;
    settings.contentDirectory = content.string();
    // Headless and automatic play repeat exactly for a seed.
    if (options_.headless || options_.autoplay)
        settings.generatorSeed = static_cast<int>(options_.seed & 0x7fffffff);
    GCore::setSettings(settings);
    GCore& core = GCore::get();
    core_ = &core;

    try {
        runtime_->audio().mixer().loadGroupsFile(content / "audio" / "sound_groups.json", content);
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "sounds: {}", e.what());
    }
    assets_ = std::make_unique<VellAssets>(content, runtime_->window().drawableHeight());
    VellSceneSettings scene;
    scene.seed = options_.seed;
    scene.onRunEnded = [this](const VellRunResult& result) {
        if (trace_)
            trace_->runEnded(result);
        ++summary_.runs;
        summary_.scores.push_back(result.score);
        if (options_.exitAfterRuns > 0 && summary_.runs >= options_.exitAfterRuns)
            runtime_->engine().quit();
    };
    scene.linkServices = [&core](engine::SceneServices& services) {
        auto& coreLink = services.get<CoreLink>();
        linkGameplayToCore(core, coreLink);
        coreLink.registerCoreCallbacks = [&core] {
            core.setSoundCallback([](bool on) { AudioManager::soundCallback()(on); });
        };
        linkGameplayToAudio(services.get<SoundLink>());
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

    core.initCore([&engine] {
        engine::Log::info(TAG, "core ready");
        engine.scenes().loadSceneAsync("Vell");
    });
}

GameSession::~GameSession() {
    finish();
    BGTask::waitIdle();
    trace_.reset();
    GCore::resetInstance();
    core_ = nullptr;
    moments_.reset();
    BGTask::waitIdle();
    // As before the session existed: the assets go before the runtime, whose world still points at them but
    // no longer draws.
    assets_.reset();
    runtime_.reset();
}

void GameSession::step() {
    runtime_->engine().step();
    ++summary_.frames;
}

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
    // the core and the world go.
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        BGTask::waitIdle();
        runtime_->engine().step();
    }
    return summary_;
}

} // namespace grove
