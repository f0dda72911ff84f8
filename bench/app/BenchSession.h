#pragma once

#include "app/CommandLine.h"

#include "engine/log/Log.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace grove::bench {

// The options of a seeded, skilled automatic player that draws every frame (the frame cost includes drawing,
// which headless automatic play would otherwise skip), on a fresh data folder named after `prefix`. No sound
// card and no display: OpenAL's silent backend, the window layer's offscreen EGL.
inline Options drawnAutoplay(const char* prefix, std::uint64_t seed) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::setLevel(engine::LogLevel::Warning);
    std::string pattern = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.renderEveryFrame = true;
    o.autoplaySkill = 1.0;
    o.seed = seed;
    o.dataDir = mkdtemp(pattern.data()) ? pattern : "";
    return o;
}

} // namespace grove::bench
