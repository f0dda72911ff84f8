/*
 * Reads machine facts from /proc and the system, chooses the two default directories, and keeps
 * the screen and sleep state that callers set. The constructor settles both directories at once:
 * the data one from the environment, the content one from where the executable lies. Memory and
 * clock speed are read again on each call, by text parsers that work just as well on a string
 * handed in.
 */
#include "engine/platform/PlatformInfo.h"

#include "engine/log/Log.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace engine {
namespace {

constexpr const char* APP_DIR = "grove-cleave";

// Streams to the end instead of asking for a size first, since files under /proc report a size of
// 0. A file that cannot be opened gives an empty string, which the parsers turn into 0.
std::string readFile(const char* path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The number after the first ':' of the first line starting with key.
std::optional<double> fieldValue(std::string_view text, std::string_view key) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view line = text.substr(pos, end - pos);
        if (line.substr(0, key.size()) == key) {
            const std::size_t colon = line.find(':');
            if (colon == std::string_view::npos)
                return std::nullopt;
            std::string_view rest = line.substr(colon + 1);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
            double v = 0;
            // Parsing stops at the first character that is not part of the number, so "MemTotal:
            // 16384000 kB" gives 16384000 and the unit is ignored.
            const auto [p, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), v);
            if (ec != std::errc())
                return std::nullopt;
            return v;
        }
        pos = end + 1;
    }
    return std::nullopt;
}

} // namespace

PlatformInfo::PlatformInfo() : PlatformInfo([](const char* name) { return std::getenv(name); }) {}

PlatformInfo::PlatformInfo(const Env& env) : dataDir_(defaultDataDir(env)), contentDir_(defaultContentDir()) {}

std::filesystem::path PlatformInfo::defaultContentDir() {
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two parents up drops the file name and its directory: /usr/bin/game leads to
        // /usr/share/grove-cleave/content.
        const std::filesystem::path installed = exe.parent_path().parent_path() / "share" / APP_DIR / "content";
        if (std::filesystem::is_directory(installed, ec))
            return installed;
    }
    return GROVE_CONTENT_DIR;
}

std::filesystem::path PlatformInfo::defaultDataDir(const Env& env) {
    // Only an absolute XDG_DATA_HOME counts; a relative one is to be ignored.
    const char* xdg = env("XDG_DATA_HOME");
    // An empty variable counts as unset, here and for HOME below.
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg) / APP_DIR;
    const char* home = env("HOME");
    if (home && *home)
        return std::filesystem::path(home) / ".local" / "share" / APP_DIR;
    Log::warn("platform", "neither XDG_DATA_HOME nor HOME is set; saving under the working directory");
    return std::filesystem::path(APP_DIR);
}

bool PlatformInfo::ensurePersistentDataPath() const {
    std::error_code ec;
    std::filesystem::create_directories(dataDir_, ec);
    // The error code decides, not the return value: create_directories also returns false when the
    // directory is already there.
    if (ec) {
        // Its name only: the rest is the player's home, and logs get shared.
        Log::error("platform", "cannot create the data directory {}: {}", dataDir_.filename().string(), ec.message());
        return false;
    }
    return true;
}

int PlatformInfo::parseCpuMHz(std::string_view cpuinfo) {
    const auto v = fieldValue(cpuinfo, "cpu MHz");
    return v ? static_cast<int>(std::lround(*v)) : 0;
}

int PlatformInfo::parseMemTotalMB(std::string_view meminfo) {
    const auto v = fieldValue(meminfo, "MemTotal"); // in kB
    // From kB to whole MB, rounded down: 16384000 / 1024 = 16000.
    return v ? static_cast<int>(*v / 1024.0) : 0;
}

int PlatformInfo::systemMemoryMB() const {
    const int mb = parseMemTotalMB(readFile("/proc/meminfo"));
    if (mb > 0)
        return mb;
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    // Widened before multiplying, as the byte count can exceed a 32-bit long: 4194304 pages of
    // 4096 bytes make 16384 MB.
    return pages > 0 && size > 0 ? static_cast<int>(static_cast<long long>(pages) * size / (1024LL * 1024)) : 0;
}

int PlatformInfo::processorCount() const {
    const unsigned n = std::thread::hardware_concurrency();
    // The standard library may return 0 when it cannot tell; callers get at least 1.
    return n > 0 ? static_cast<int>(n) : 1;
}

int PlatformInfo::processorFrequencyMHz() const {
    return parseCpuMHz(readFile("/proc/cpuinfo"));
}

void PlatformInfo::setScreenSize(int width, int height) {
    screen_ = {std::max(1, width), std::max(1, height)};
}

void PlatformInfo::setSafeArea(glm::vec4 xywh) {
    safeArea_ = xywh;
    // From here on safeArea() returns this rectangle and no longer follows setScreenSize().
    safeAreaSet_ = true;
}

ScreenOrientation PlatformInfo::orientation() const {
    return screen_.y >= screen_.x ? ScreenOrientation::Portrait : ScreenOrientation::Landscape;
}

void PlatformInfo::setSleepTimeout(SleepTimeout t) {
    // Stored before the video check, so sleepTimeout() reports the choice even when SDL cannot act
    // on it yet.
    sleep_ = t;
    if (!SDL_WasInit(SDL_INIT_VIDEO))
        return;
    if (t == SleepTimeout::NeverSleep)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

} // namespace engine
