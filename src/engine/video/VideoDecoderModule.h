// The decoder's shared module: the FFmpeg decoder is built as a module of its own and loaded on the first open,
// so a run that plays no video never maps FFmpeg and the libraries it pulls in (about 14 MB resident).
#pragma once

#include "engine/video/VideoDecoder.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Bumped whenever VideoDecoder or these structs change: a module from another build is refused.
inline constexpr int VIDEO_MODULE_ABI = 1;
// The module's one exported function: `const VideoModuleApi* groveVideoDecoderModule(const VideoModuleHost*)`.
inline constexpr const char* VIDEO_MODULE_ENTRY = "groveVideoDecoderModule";

// What the game lends the module (which has no copy of the engine's log).
struct VideoModuleHost {
    bool (*debugEnabled)();
    void (*debug)(std::string_view line);
};

struct VideoModuleApi {
    int abi;
    std::unique_ptr<VideoDecoder> (*openFile)(const std::filesystem::path& path, std::string& error);
    std::unique_ptr<VideoDecoder> (*openBytes)(std::vector<uint8_t> bytes, const std::string& name, std::string& error);
};

// Where the module is looked for, in order: the install's library folder beside the executable's, the
// executable's own folder, and the build folder when the executable lies inside it (tests, tools).
std::vector<std::filesystem::path> videoModuleCandidates();

// The first candidate that loads and answers with this build's interface; null and a reason naming every
// candidate otherwise. The module stays loaded for the process's life.
const VideoModuleApi* loadVideoModule(const std::vector<std::filesystem::path>& candidates, std::string& error);

} // namespace engine
