// The desktop executable's command line: flags parsed into Options, with a clear message for anything wrong.
#pragma once

#include "engine/log/Log.h"

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove {

struct ScreenshotRequest {
    std::uint64_t frame = 0;
    std::string path;
};

// A screenshot taken when a moment of play comes: the occurrence-th time the event fires, delayFrames later.
struct EventScreenshotRequest {
    // "start", "chop", "rating", "rage", "god" or "loss".
    std::string event;
    std::uint64_t occurrence = 1;
    std::uint64_t delayFrames = 0;
    std::string path;
};

struct Options {
    bool headless = false;
    std::optional<std::uint64_t> frames;
    // Length of every frame of a headless run, in seconds; when given, also of every frame in a window.
    double fixedDt = 1.0 / 60.0;
    bool fixedDtGiven = false;
    std::uint64_t seed = 1;
    std::string dataDir;
    std::string contentDir;
    // Run from content bundles instead of the content folder: read from a folder holding ab_data/ (internal), or
    // over HTTP from a base URL (web); the variant the bundles are asked for when a request names none.
    std::string bundlesDir;
    std::string bundlesUrl;
    std::string bundleVariant; // empty: by the screen (bundleVariantFor)
    std::vector<ScreenshotRequest> screenshots;
    std::vector<EventScreenshotRequest> eventScreenshots;
    // Where the game writes its event trace, one JSON line per moment of play (empty: nowhere).
    std::string eventsOut;
    int windowWidth = 540;
    int windowHeight = 960;
    bool fullscreen = false;
    std::string lang;
    // Start on this character (1 to 6) when it is unlocked; 0: the stored one.
    int character = 0;
    engine::LogLevel logLevel = engine::LogLevel::Info;
    bool help = false;
    // The engine's demonstration scene instead of the game.
    bool demo = false;
    // The game presses chop by itself; skill is the chance of a centred press (otherwise it misses on purpose).
    bool autoplay = false;
    double autoplaySkill = 0.9;
    // What the automatic player aims at: "play" (the default), "idle" (never swings during a run), "barrels"
    // (centred presses on every log and barrel), "late" (the strike lands just after a log has passed) or "god" (plays
    // until god mode, then stops swinging). The last three exist to reach each way of losing, and every mode, in tests.
    std::string autoplayPlan = "play";
    // Quit once this many runs have ended (0: never).
    std::uint64_t exitAfterRuns = 0;
    // Headless only: draw nothing but the frames a screenshot is due in (--no-render), or every frame (--render).
    // Neither given: automatic play draws only for screenshots, other headless runs draw every frame.
    bool noRender = false;
    bool renderEveryFrame = false;
};

// Whether a run draws only the frames it takes a screenshot of (the pictures are the same either way).
bool drawsOnlyScreenshots(const Options& options);

class CommandLineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// args excludes the program name. Accepts "--flag value" and "--flag=value"; later flags win, except
// --screenshot and --screenshot-at, which add a request each time. Throws CommandLineError.
Options parseCommandLine(const std::vector<std::string>& args);

std::string usage();

} // namespace grove
