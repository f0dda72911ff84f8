/*
 * Runs one whole game in a single call, from set-up to tear-down. It prepares the save folder,
 * core, links and scene, and the core's ready callback then loads the scene while the engine runs
 * its frames. Afterwards it adds up the screenshots that failed or were never taken, gives
 * background writes time to land and releases the core before the links.
 */
#include "app/Game.h"

#include "app/EventScreenshots.h"
#include "app/Runtime.h"
#include "scene/CoreLinks.h"
#include "scene/GameplayLinks.h"
#include "scene/VellScene.h"
#include "startup/AudioLinks.h"
#include "startup/AudioManager.h"

#include "engine/log/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/GCore.h"
#include "storage/BGTask.h"
#include "storage/Storage2.h"

#include <filesystem>

namespace grove {
namespace {

constexpr const char* TAG = "game";
// A headless run with no other end stops here, so it can never hang.
constexpr std::uint64_t DEFAULT_HEADLESS_FRAMES = 600;
// Frames stepped after the run; they are not added to the summary's frame count.
constexpr int SETTLE_FRAMES = 30;

} // namespace

GameRunSummary runGame(const Options& options) {
    Runtime runtime(options);
    engine::Engine& engine = runtime.engine();
    const std::filesystem::path content = engine.platform().streamingAssetsPath();

    // Saves fail without their folder; a game that never ran here has none yet.
    engine.platform().ensurePersistentDataPath();
    Storage2::Environment env;
    env.persistentDataPath = engine.platform().persistentDataPath().string();
    Storage2::setEnvironment(env);
    // The mask keeps the seed's low 31 bits, so the cast cannot give a negative number: 0x80000005
    // becomes 5.
    CoreSettings settings;
    // Headless and automatic play repeat exactly for a seed.
    if (options.headless || options.autoplay)
        settings.generatorSeed = static_cast<int>(options.seed & 0x7fffffff);
    GCore::setSettings(settings);
    GCore& core = GCore::get();
    linkGameplayToCore(core);
    linkGameplayToAudio();
    // The audio manager's callback is looked up at each call, so one installed later is still
    // used.
    GameplayLinks::current().registerCoreCallbacks = [&core] {
        core.setSoundCallback([](bool on) { AudioManager::soundCallback()(on); });
    };

    try {
        // A missing or broken group file costs only a warning; the game goes on.
        runtime.audio().mixer().loadGroupsFile(content / "audio" / "sound_groups.json", content);
    } catch (const std::exception& e) {
        engine::Log::warn(TAG, "sounds: {}", e.what());
    }
    VellAssets assets(content);
    GameRunSummary summary;
    AutoplaySettings autoplay;
    autoplay.enabled = options.autoplay;
    autoplay.skill = options.autoplaySkill;
    autoplay.seed = options.seed;
    // Any unlisted name, the empty one included, means Play.
    autoplay.plan = options.autoplayPlan == "idle"      ? AutoplayPlan::Idle
                    : options.autoplayPlan == "barrels" ? AutoplayPlan::Barrels
                    : options.autoplayPlan == "late"    ? AutoplayPlan::Late
                    : options.autoplayPlan == "god"     ? AutoplayPlan::UntilGod
                                                        : AutoplayPlan::Play;
    // The callback keeps references to locals of this function, which outlive every frame stepped
    // here. An exitAfterRuns of 0 sets no limit.
    registerVellScene(engine, runtime.render(), &runtime.audio().mixer(), assets, autoplay,
                      [&summary, &engine, &options](const VellRunResult&) {
                          ++summary.runs;
                          if (options.exitAfterRuns > 0 && summary.runs >= options.exitAfterRuns)
                              engine.quit();
                      });

    // Subscribed before the first frame, so the counts start with the first event.
    EventScreenshots moments(engine.world(), runtime.render(), options.eventScreenshots);

    core.initCore([&engine] {
        engine::Log::info(TAG, "core ready");
        engine.scenes().loadSceneAsync("Vell");
    });
    // Zero means no limit. Only a headless run with neither a frame limit nor a run limit gets the
    // default of 600.
    std::uint64_t frames = options.frames.value_or(0);
    if (frames == 0 && options.headless && options.exitAfterRuns == 0)
        frames = DEFAULT_HEADLESS_FRAMES;
    summary.frames = engine.run(frames);

    summary.screenshotsFailed = runtime.render().screenshotsFailed();
    // The renderer's pending requests and the moments' pending ones do not overlap, since a moment
    // leaves its own list when it is handed over. Both can therefore be added to the failures.
    if (const std::size_t missed = runtime.render().screenshotsPending(); missed > 0) {
        engine::Log::error(TAG, "{} screenshot(s) not taken: the run ended after frame {}", missed, summary.frames);
        summary.screenshotsFailed += static_cast<int>(missed);
    }
    if (const std::size_t missed = moments.pending(); missed > 0) {
        engine::Log::error(TAG, "{} screenshot(s) not taken: their moment of play never came", missed);
        summary.screenshotsFailed += static_cast<int>(missed);
    }
    // The stores write on background threads and answer through the main-thread queue: let them finish before
    // the core and the world go.
    for (int i = 0; i < SETTLE_FRAMES; ++i) {
        BGTask::waitIdle();
        engine.step();
    }
    // Background work is drained both before and after the core goes, so none is still running
    // when the links are reset.
    BGTask::waitIdle();
    GCore::resetInstance();
    BGTask::waitIdle();
    GameplayLinks::reset();
    return summary;
}

} // namespace grove
