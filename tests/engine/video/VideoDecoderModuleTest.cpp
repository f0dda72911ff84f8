/*
 * Checks how the video decoder is loaded from a shared library. The loader goes through a list of
 * candidate paths and returns a table of functions, or null with an error that gives a reason for
 * each candidate. One test puts a missing path before the built module; the other gives lists in
 * which every entry fails.
 */
#include "engine/video/VideoDecoderModule.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace engine {
namespace {

std::filesystem::path builtModule() {
    return std::filesystem::path(GROVE_BUILD_DIR) / "libgrove_video_ffmpeg.so";
}

TEST(VideoDecoderModule, TheBuildsModuleLoadsAfterCandidatesThatDoNot) {
    const std::filesystem::path missing = std::filesystem::path(GROVE_BUILD_DIR) / "no-such-folder/module.so";
    std::string error;
    const VideoModuleApi* api = loadVideoModule({missing, builtModule()}, error);
    ASSERT_NE(api, nullptr) << error;
    EXPECT_EQ(api->abi, VIDEO_MODULE_ABI);
    EXPECT_EQ(api->openFile("/nonexistent/clip.mp4", error), nullptr);
    // The whole string is compared, so nothing about the failed first candidate may be left in
    // error.
    EXPECT_EQ(error, "no such file");
    // The test runs inside the build folder, so the game's own lookup ends with the same module.
    const auto candidates = videoModuleCandidates();
    ASSERT_FALSE(candidates.empty());
    EXPECT_EQ(candidates.back(), builtModule());
}

TEST(VideoDecoderModule, EveryCandidateThatFailsIsNamedWithItsReason) {
    grove::test::TempDir dir("grove-video-module");
    const std::filesystem::path text = dir.path() / "libgrove_video_ffmpeg.so";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(text) << "not a shared object";
    const std::filesystem::path missing = dir.path() / "missing.so";
    struct Case {
        std::vector<std::filesystem::path> candidates;
        std::vector<std::string> mentions;
    } cases[] = {
        {{}, {"the video decoder module cannot be loaded: nowhere to look"}},
        {{missing}, {"the video decoder module cannot be loaded: " + missing.string() + " (missing)"}},
        {{text}, {text.string() + " (" + text.string() + ": "}}, // the loader's own reason
        // Found by the loader's own search, without the module's entry point.
        {{"libm.so.6", missing}, {"libm.so.6 (not a video decoder module); " + missing.string() + " (missing)"}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(loadVideoModule(c.candidates, error), nullptr);
        // Only fragments are looked for, as part of the text is the system loader's own wording.
        for (const std::string& part : c.mentions)
            EXPECT_NE(error.find(part), std::string::npos) << error << "\nshould mention: " << part;
    }
}

} // namespace
} // namespace engine
