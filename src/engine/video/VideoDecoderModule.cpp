/*
 * Connects the decoder interface to a library opened at run time with dlopen. Both open()
 * overloads go through defaultModule(), whose first call builds the candidate list, tries each
 * path and stores either the interface table or the failure text. Later opens reuse that stored
 * outcome, so a failed load is not retried.
 */
#include "engine/video/VideoDecoderModule.h"

#include "engine/log/Log.h"

#include <dlfcn.h>
#include <system_error>

namespace engine {
namespace {

// Static storage matters here, because the module receives this object's address and stays loaded
// after the entry call returns.
const VideoModuleHost HOST{
    [] { return Log::enabled(LogLevel::Debug); },
    [](std::string_view line) { Log::debug("video", "{}", line); },
};

// Loads once; a missing module stays missing for the run, and every open says why.
struct LoadedModule {
    const VideoModuleApi* api = nullptr;
    std::string error;
};

const LoadedModule& defaultModule() {
    static const LoadedModule loaded = [] {
        LoadedModule m;
        m.api = loadVideoModule(videoModuleCandidates(), m.error);
        if (m.api)
            Log::debug("video", "decoder module loaded");
        return m;
    }();
    return loaded;
}

// Compares path components, not text: with folder /b, /b/bin/game gives "bin/game" and is inside,
// while /b-old/game gives "../b-old/game" and is not. An empty result means no relative path
// exists.
bool isInside(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::filesystem::path rel = file.lexically_normal().lexically_relative(folder.lexically_normal());
    return !rel.empty() && *rel.begin() != "..";
}

} // namespace

std::vector<std::filesystem::path> videoModuleCandidates() {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read the list stays empty, which loadVideoModule() reports as "nowhere
    // to look".
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        out.push_back((dir / GROVE_VIDEO_MODULE_INSTALL_DIR / GROVE_VIDEO_MODULE_FILE).lexically_normal());
        out.push_back(dir / GROVE_VIDEO_MODULE_FILE);
        if (isInside(exe, GROVE_VIDEO_MODULE_BUILD_DIR))
            out.push_back(std::filesystem::path(GROVE_VIDEO_MODULE_BUILD_DIR) / GROVE_VIDEO_MODULE_FILE);
    }
    return out;
}

const VideoModuleApi* loadVideoModule(const std::vector<std::filesystem::path>& candidates, std::string& error) {
    std::string tried;
    for (const std::filesystem::path& path : candidates) {
        std::string why;
        if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
            using Entry = const VideoModuleApi* (*)(const VideoModuleHost*);
            const auto entry = reinterpret_cast<Entry>(dlsym(handle, VIDEO_MODULE_ENTRY));
            const VideoModuleApi* api = entry ? entry(&HOST) : nullptr;
            // The number is compared before either function pointer is used, since a differing
            // build may lay out the types differently.
            if (api && api->abi == VIDEO_MODULE_ABI)
                return api; // kept loaded: decoders made by it may live until the end
            why = !entry ? "not a video decoder module" : "from another build";
            dlclose(handle);
        } else {
            std::error_code ec;
            why = std::filesystem::exists(path, ec) ? dlerror() : "missing";
        }
        // Reasons accumulate across candidates, as in "/a/m.so (missing); /b/m.so (from another
        // build)".
        tried += (tried.empty() ? "" : "; ") + path.string() + " (" + why + ")";
    }
    error = "the video decoder module cannot be loaded: " + (tried.empty() ? std::string("nowhere to look") : tried);
    return nullptr;
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(const std::filesystem::path& path, std::string& error) {
    const LoadedModule& module = defaultModule();
    if (!module.api) {
        error = module.error;
        return nullptr;
    }
    return module.api->openFile(path, error);
}

std::unique_ptr<VideoDecoder> VideoDecoder::open(std::vector<uint8_t> bytes, const std::string& name,
                                                 std::string& error) {
    const LoadedModule& module = defaultModule();
    if (!module.api) {
        error = module.error;
        return nullptr;
    }
    return module.api->openBytes(std::move(bytes), name, error);
}

} // namespace engine
