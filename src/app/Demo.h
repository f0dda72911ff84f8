// The demonstration scene: every engine facility on screen at once, until the game's own scenes exist.
#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <string>

namespace grove {

class Runtime;
struct DemoAssets;
struct DemoMenuAssets;

struct DemoResult {
    std::uint64_t frames = 0;
    double gameTime = 0.0;
    int ticks = 0; // whole seconds counted by the tweened badge's routine
    int hits = 0;  // "hit" events of the woodcutter's chop
    int screenshots = 0;
    int screenshotsFailed = 0;
    // FNV-1a over every root object's pose at the end: equal for equal seeds and frame times.
    std::uint64_t checksum = 0;
};

// Counters the scene's behaviours write; they must outlive the run.
struct DemoCounters {
    int ticks = 0;
    int hits = 0;
};

// Registers the scene "Demo" on the runtime's engine. assets and counters are not owned and must outlive the
// scene. What it shows, in world units on a 10.8 x 19.2 view: a dusk sky and hills, the title in Latin and
// Chinese, a spinning wooden cube, a clip in a frame, a pulsing badge, and a woodcutter whose "hit" event splits
// a falling log into two spinning halves with a burst of chips and a chop sound.
// With menu given, the scene also gets the UI menu (bottom right) over the world, drawn by a UI camera, and
// driven by mouse, touch, keys and controller; menu must outlive the scene too.
void registerDemoScene(Runtime& runtime, DemoAssets& assets, std::uint64_t seed, DemoCounters& counters,
                       DemoMenuAssets* menu = nullptr);

// Builds a runtime from the options (headless or windowed), loads "Demo" and runs options.frames frames (300
// when not given; windowed without --frames, until the window closes).
DemoResult runDemo(const Options& options);

std::string formatResult(const DemoResult& r);

} // namespace grove
