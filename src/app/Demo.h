// A small headless scene that exercises the engine end to end: behaviours, a routine and tweens.
#pragma once

#include "app/CommandLine.h"

#include <cstdint>
#include <string>

namespace engine {
class Engine;
}

namespace grove {

struct DemoResult {
    std::uint64_t frames = 0;
    double gameTime = 0.0;
    int ticks = 0;
    // FNV-1a over every object's pose at the end: equal for equal seeds and frame times.
    std::uint64_t checksum = 0;
};

// Registers the scene "Demo" on the engine.
void registerDemoScene(engine::Engine& engine, std::uint64_t seed, int* ticks);

// Loads "Demo" and runs it headless for options.frames (300 when not given).
DemoResult runDemo(const Options& options);

std::string formatResult(const DemoResult& r);

} // namespace grove
