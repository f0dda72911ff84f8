// Run-time facts about the machine and the screen, the data directories, sleep control and the quit request.
#pragma once

#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <string_view>

namespace engine {

enum class RuntimePlatform { LinuxDesktop };
enum class ScreenOrientation { Portrait = 0, Landscape = 1 };
enum class SleepTimeout { NeverSleep, SystemSetting };

// Screen facts are set by the window layer (or by tests); the machine facts are read from the system
// once, when first asked.
class PlatformInfo {
public:
    // Looks an environment variable up; nullptr when unset. Tests pass their own.
    using Env = std::function<const char*(const char*)>;

    PlatformInfo();
    explicit PlatformInfo(const Env& env);

    RuntimePlatform platform() const { return RuntimePlatform::LinuxDesktop; }
    bool isMobile() const { return false; }

    int systemMemoryMB() const;
    int processorCount() const;
    // The first "cpu MHz" of /proc/cpuinfo, rounded; 0 when unknown.
    int processorFrequencyMHz() const;
    static int parseCpuMHz(std::string_view cpuinfo);
    static int parseMemTotalMB(std::string_view meminfo);

    glm::ivec2 screenSize() const { return screen_; }
    void setScreenSize(int width, int height);
    // In pixels, origin bottom-left; the whole screen unless the window layer says otherwise.
    glm::vec4 safeArea() const { return safeAreaSet_ ? safeArea_ : glm::vec4(0, 0, screen_.x, screen_.y); }
    void setSafeArea(glm::vec4 xywh);
    // Portrait when the screen is at least as tall as it is wide.
    ScreenOrientation orientation() const;

    // NeverSleep keeps the screen on (the screensaver is held off while SDL video is up).
    void setSleepTimeout(SleepTimeout t);
    SleepTimeout sleepTimeout() const { return sleep_; }

    // $XDG_DATA_HOME/grove-cleave, else ~/.local/share/grove-cleave, unless overridden.
    const std::filesystem::path& persistentDataPath() const { return dataDir_; }
    void setPersistentDataPath(std::filesystem::path p) { dataDir_ = std::move(p); }
    // Creates the directory if needed; false (logged) when that fails.
    bool ensurePersistentDataPath() const;
    static std::filesystem::path defaultDataDir(const Env& env);

    // An installed program's content (<prefix>/share/grove-cleave/content beside <prefix>/bin), else the build's.
    static std::filesystem::path defaultContentDir();
    const std::filesystem::path& streamingAssetsPath() const { return contentDir_; }
    void setStreamingAssetsPath(std::filesystem::path p) { contentDir_ = std::move(p); }

    // When false, a windowed run stops stepping frames while the application is paused (minimised).
    bool runInBackground() const { return runInBackground_; }
    void setRunInBackground(bool run) { runInBackground_ = run; }

    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

private:
    glm::ivec2 screen_{1080, 1920};
    glm::vec4 safeArea_{0.0f};
    bool safeAreaSet_ = false;
    SleepTimeout sleep_ = SleepTimeout::SystemSetting;
    std::filesystem::path dataDir_;
    std::filesystem::path contentDir_;
    bool runInBackground_ = true;
    bool quit_ = false;
};

} // namespace engine
