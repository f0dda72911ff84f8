// The built game against a data folder it cannot use, a save that never finishes, and SIGTERM: it plays, says so,
// quits in bounded time and ends with status 0.
#include "game/CoreSettings.h"

#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace grove {
namespace {

namespace fs = std::filesystem;

std::string quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

std::string game(const std::string& args) {
    return "env ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen " + quoted(test::buildDir() / "grove-cleave") +
           " --headless --autoplay --autoplay-skill 0.3 --seed 1 " + args;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(QuitTest, AGameWhoseDataFolderCannotBeUsedWarnsStillPlaysAndExitsWithZero) {
    test::TempDir dir("quit");
    test::writeFile(dir / "plain-file", "x");
    const fs::path tooLong = dir / std::string(5000, 'd');
    for (const fs::path& data : {dir / "plain-file", fs::path("/dev/null"), tooLong}) {
        SCOPED_TRACE(data.string().substr(0, 80));
        const auto r = test::runCommand("timeout 120 " + game("--exit-after-runs 1 --frames 30000 --data-dir " +
                                                              quoted(data)));
        EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
        EXPECT_TRUE(has(r.out, "the data folder cannot keep saves")) << r.out.substr(0, 2000);
        EXPECT_TRUE(has(r.out, "run ended")) << r.out.substr(0, 2000);
    }
}

TEST(QuitTest, QuittingWhileASaveIsBlockedEndsWithinTheSaveBudget) {
    test::TempDir dir("quit");
    // Every fsync under the data folder blocks for ever, as on a hung network disk.
    const std::string shim = "LD_PRELOAD=" + quoted(test::buildDir() / "grove-fault-shim.so") +
                             " GROVE_FAULT_MODE=hang GROVE_FAULT_OPS=fsync GROVE_FAULT_DIR=" + quoted(dir.path()) + " ";
    const auto r = test::runCommand("timeout 120 env " + shim +
                                    game("--exit-after-runs 1 --frames 30000 --data-dir " + quoted(dir / "data")));
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    EXPECT_TRUE(has(r.out, "saves still running after")) << r.out.substr(0, 2000);
    EXPECT_TRUE(has(r.out, "frames=")) << r.out.substr(0, 2000);
}

TEST(QuitTest, SigtermQuitsInOrderAndTheProgressIsSaved) {
    test::TempDir dir("quit");
    // The game never stops by itself; the signal comes in the middle of play.
    const auto r = test::runCommand("timeout --preserve-status -s TERM 10 " +
                                    game("--frames 100000000 --data-dir " + quoted(dir / "data")));
    EXPECT_EQ(r.status, 0) << r.out.substr(0, 2000);
    EXPECT_TRUE(has(r.out, "quitting")) << r.out.substr(0, 2000);
    const auto decoded = test::runCommand("PW='" + CoreSettings{}.storagePassword + "' " +
                                          test::grovectlCommand("store decode --password-env PW " +
                                                                quoted(dir / "data" / "st_tsl")));
    EXPECT_EQ(decoded.status, 0) << decoded.out;
}

} // namespace
} // namespace grove
