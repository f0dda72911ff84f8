/*
 * Checks how PlatformInfo chooses its data directory, reads processor and memory figures, and
 * answers screen queries. The path tests pass in a made-up environment through envOf, so their
 * results do not depend on the variables of the machine. The parsers get literal text, while the
 * two queries on the real host can only be held to lower bounds.
 */
#include "engine/platform/PlatformInfo.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <unistd.h>

namespace engine {
namespace {

// The closure owns the map and the returned pointers point into it, so they last only as long as
// that copy of the closure. A missing name gives nullptr, which differs from a variable set to
// empty text.
PlatformInfo::Env envOf(std::map<std::string, std::string> vars) {
    return [vars = std::move(vars)](const char* name) -> const char* {
        const auto it = vars.find(name);
        return it == vars.end() ? nullptr : it->second.c_str();
    };
}

// A relative or empty XDG_DATA_HOME is passed over, just like a missing one, and HOME decides.
TEST(PlatformInfoTest, DataDirectoryFollowsXdgThenHome) {
    const struct {
        std::map<std::string, std::string> env;
        const char* expected;
    } cases[] = {
        {{{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/grove-cleave"},
        {{{"XDG_DATA_HOME", "relative"}, {"HOME", "/home/p"}}, "/home/p/.local/share/grove-cleave"},
        {{{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/grove-cleave"},
        {{{"HOME", "/home/p"}}, "/home/p/.local/share/grove-cleave"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformInfo::defaultDataDir(envOf(c.env)).string(), c.expected);
}

TEST(PlatformInfoTest, EnsureCreatesTheDataDirectory) {
    const grove::test::TempDir tmp("grove-platform");
    const auto dir = tmp / "data"; // not there yet: ensure makes it
    PlatformInfo p(envOf({{"XDG_DATA_HOME", dir.string()}}));
    EXPECT_EQ(p.persistentDataPath(), dir / "grove-cleave");
    EXPECT_TRUE(p.ensurePersistentDataPath());
    EXPECT_TRUE(std::filesystem::is_directory(dir / "grove-cleave"));
}

TEST(PlatformInfoTest, ParsesProcFiles) {
    // The first matching line wins and is rounded: 2899.6 gives 2900, and the later 1 is ignored.
    EXPECT_EQ(PlatformInfo::parseCpuMHz("processor\t: 0\nmodel name\t: X\ncpu MHz\t\t: 2899.6\ncpu MHz : 1\n"), 2900);
    EXPECT_EQ(PlatformInfo::parseCpuMHz("processor : 0\n"), 0);
    // 16384000 kB / 1024 = 16000 MB.
    EXPECT_EQ(PlatformInfo::parseMemTotalMB("MemTotal:       16384000 kB\nMemFree: 1 kB\n"), 16000);
    PlatformInfo p;
    EXPECT_GT(p.systemMemoryMB(), 0);
    EXPECT_GE(p.processorCount(), 1);
}

TEST(PlatformInfoTest, OrientationAndSafeAreaFollowTheScreen) {
    PlatformInfo p;
    p.setScreenSize(1080, 1920);
    EXPECT_EQ(p.orientation(), ScreenOrientation::Portrait);
    // Until setSafeArea is called, the safe area is the whole screen.
    EXPECT_EQ(p.safeArea(), glm::vec4(0, 0, 1080, 1920));
    p.setScreenSize(1920, 1080);
    EXPECT_EQ(p.orientation(), ScreenOrientation::Landscape);
    p.setSafeArea({0, 40, 1920, 1000});
    EXPECT_EQ(p.safeArea(), glm::vec4(0, 40, 1920, 1000));
    p.setSleepTimeout(SleepTimeout::NeverSleep); // no video subsystem: remembered only
    EXPECT_EQ(p.sleepTimeout(), SleepTimeout::NeverSleep);
}

} // namespace
} // namespace engine
