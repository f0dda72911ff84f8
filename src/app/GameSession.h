// One game from start-up to tear-down, stepped frame by frame: what runGame runs and what benchmarks drive.
#pragma once

#include "app/BundledContent.h"
#include "app/CommandLine.h"
#include "app/EventScreenshots.h"
#include "app/EventTrace.h"
#include "app/Game.h"
#include "app/QuitGuard.h"
#include "app/Runtime.h"
#include "scene/VellScene.h"

#include "engine/event/Event.h"
#include "engine/prefs/PlayerPrefs.h"

#include <cstdint>
#include <memory>

namespace grove {

class GCore;

// Construction builds the runtime, points the stores at the data folder, makes the game core (seeded for
// headless or automatic play), links the scenes to the core and the audio, registers "InitialScene" and "Vell" and
// loads "InitialScene", which starts the core and fades into "Vell" once the core is ready. finish() takes stock of the
// screenshots and lets the stores write; the destructor finishes if nobody did, then releases the core before the
// runtime goes. Each load of "Vell" links its own scene services to the core and the audio. One session at a time
// per process (the core is process-wide); sessions may follow one another.
class GameSession {
public:
    explicit GameSession(Options options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    Runtime& runtime() { return *runtime_; }
    engine::Engine& engine() { return runtime_->engine(); }
    const Options& options() const { return options_; }
    GCore& core() { return *core_; }
    // What the play scene draws with, shared by every load of it.
    VellAssets& assets() { return *assets_; }

    // One frame.
    void step();
    // Steps until quit or the limit (0: none); the frames run are added to the summary.
    std::uint64_t run(std::uint64_t maxFrames);
    const GameRunSummary& summary() const { return summary_; }

    // Counts the screenshots never taken, then lets the stores' background writes land. Idempotent; no frame
    // after it counts.
    GameRunSummary finish();

private:
    void applyStartCharacter(GCore& core);
    // The asset key of the character the play scene will start with, from the start-up bundle; empty when unknown.
    std::string startCharacterKey(GCore& core, const BundledContent::FileReader& readFile);

    Options options_;
    std::unique_ptr<Runtime> runtime_;
    GCore* core_ = nullptr;
    GameRunSummary summary_;
    std::unique_ptr<VellAssets> assets_;
    // From bundles: the start-up scene's own (built-in) assets, and the start-up bundle's load.
    std::unique_ptr<VellAssets> startAssets_;
    std::unique_ptr<BundledContent> bundled_;
    engine::Subscription startCharacterShown_;
    std::unique_ptr<EventScreenshots> moments_;
    std::unique_ptr<EventTrace> trace_;
    std::unique_ptr<QuitSignals> quitSignals_;
    // This machine's own choices (accessibility); outlives every scene.
    std::unique_ptr<engine::PlayerPrefs> prefs_;
    bool finished_ = false;
    bool startCharacterApplied_ = false;
};

} // namespace grove
