// The skeleton bake step: broken files fail with a message naming the file and the thing at fault, and write
// nothing; the content check reports skeletons and the names configurations use from them.
#include "SkeletonBaker.h"
#include "BakeError.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"
#include "ContentChecker.h"
#include "Gallery.h"

#include <gtest/gtest.h>

using namespace grove::baker;
namespace fs = std::filesystem;

namespace {

// Root of the finished content in the build directory, so that content must be baked before these
// tests run. Tests copy out of it and change the copies, which keeps one test from spoiling the
// input of another.
fs::path bakedContent() {
    return grove::test::buildDir() / "content";
}

// A small valid skeleton drawing the real chopper torso at its design size.
constexpr const char* GOOD = R"({"format": 1, "atlas": "chopper_c1",
  "bones": [{"name": "root"}, {"name": "hips", "parent": "root"}],
  "slots": [{"name": "torso", "bone": "hips", "attachment": "torso"}],
  "attachments": {"torso": {"torso": {"region": "normal_torso", "y": 132, "width": 240, "height": 300}}},
  "events": {"strike": {}},
  "animations": {"swing": {"duration": 0.5, "bones": {"hips": {"rotate": [{"time": 0, "value": 0}, {"time": 0.5, "value": -20}]}},
                           "events": [{"time": 0.2, "name": "strike"}]}}})";

// Swaps the first occurrence and leaves later ones alone. A pattern that does not occur is
// recorded as a test failure and the text comes back unchanged; without that check a case would go
// on testing the unbroken skeleton after GOOD is edited.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Fresh source and output directories for one bake. The atlas description goes into the output
// directory because the bake looks up atlases among the content already there, not among the
// sources.
struct Sources {
    grove::test::TempDir src, out;
    Sources() {
        // copy_file does not create parent directories, so the folder has to exist first.
        fs::create_directories(out.path() / "atlases");
        fs::copy_file(bakedContent() / "atlases" / "chopper_c1.atlas.json",
                      out.path() / "atlases" / "chopper_c1.atlas.json");
    }
};

} // namespace

// The path relative to the source directory is kept, so skeletons/good.json lands in the skeletons
// folder of the output.
TEST(SkeletonBaker, AValidSkeletonIsCopiedIntoTheContent) {
    Sources s;
    grove::test::writeFile(s.src.path() / "skeletons" / "good.json", GOOD);
    SkeletonBaker::bake(s.src.path(), "skeletons/good.json", s.out.path());
    EXPECT_TRUE(fs::exists(s.out.path() / "skeletons" / "good.json"));
}

// Each case makes one edit to GOOD, so the expected message can be tied to that edit. The bake
// must throw BakeError and leave no file behind.
TEST(SkeletonBaker, BrokenSkeletonsFailNamingTheFileAndTheThing) {
    const std::string good = GOOD;
    // The width case yields 120x300 against the region's 240x300, and the late event sits at 0.7
    // in an animation of 0.5. The bone pattern matches just the animation's bone map, since the
    // skeleton's own bone list opens with a square bracket. Cutting the text to 40 characters ends
    // it in the middle of the object.
    const struct {
        const char* what;
        std::string text;
        const char* message;
    } cases[] = {
        {"no atlas", replaced(good, R"("atlas": "chopper_c1",)", ""), "field 'atlas'"},
        {"unknown atlas", replaced(good, R"("chopper_c1")", R"("chopper_c9")"), "unknown atlas 'chopper_c9'"},
        {"unknown region", replaced(good, "normal_torso", "normal_tail"), "names unknown region 'normal_tail'"},
        {"wrong size", replaced(good, R"("width": 240)", R"("width": 120)"),
         "attachment 'torso' of slot 'torso' is 120x300 but region 'normal_torso'"},
        {"unknown bone", replaced(good, R"("bones": {"hips")", R"("bones": {"knee")"),
         "animation 'swing' names unknown bone 'knee'"},
        {"event too late", replaced(good, R"({"time": 0.2, "name": "strike"})", R"({"time": 0.7, "name": "strike"})"),
         "event 'strike' at 0.7 lies outside"},
        {"missing setup attachment", replaced(good, R"("attachment": "torso"})", R"("attachment": "belly"})"),
         "broken attachment: slot 'torso' starts with attachment 'belly'"},
        {"not JSON", good.substr(0, 40), "not valid JSON"},
    };
    for (const auto& c : cases) {
        // New directories for each case, so a file written by one case cannot affect the check for
        // output in the next.
        Sources s;
        grove::test::writeFile(s.src.path() / "skeletons" / "broken.json", c.text);
        try {
            SkeletonBaker::bake(s.src.path(), "skeletons/broken.json", s.out.path());
            // Reached when the bake returned without throwing. The failure is not fatal, so the
            // remaining cases still run.
            ADD_FAILURE() << c.what << ": baked";
        } catch (const BakeError& e) {
            const std::string m = e.what();
            // Searching backwards from position 0 can match at the start alone, which makes this a
            // test that the message begins with the file's path.
            EXPECT_EQ(m.rfind("skeletons/broken.json: ", 0), 0u) << c.what << ": " << m;
            EXPECT_NE(m.find(c.message), std::string::npos) << c.what << ": " << m;
        }
        EXPECT_FALSE(fs::exists(s.out.path() / "skeletons" / "broken.json")) << c.what;
    }
}

// Runs the baker as a separate process, to check that the error reaches the command's output and
// turns into exit status 1. GOOD holds no skeleton name, so 'broken' in the message comes from the
// file name.
TEST(SkeletonBaker, TheBakeCommandFailsOnABrokenSkeleton) {
    Sources s;
    grove::test::writeFile(s.src.path() / "skeletons" / "broken.json", replaced(GOOD, "normal_torso", "normal_tail"));
    const auto run = grove::test::runCommand((grove::test::buildDir() / "grove-baker").string() + " skeleton --src " +
                                             s.src.path().string() + " --file skeletons/broken.json --out " +
                                             s.out.path().string());
    const std::string& output = run.out;
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(output.find("skeletons/broken.json: skeleton 'broken': attachment 'torso' of slot 'torso' names "
                          "unknown region 'normal_tail'"),
              std::string::npos)
        << output;
}

// Breaks three places in a copy of the whole content. The check follows references from
// configurations to skeletons, so both sides have to be present for it to judge them.
TEST(ContentCheck, ReportsBrokenSkeletonsAndNamesTheirConfigurationsLack) {
    grove::test::TempDir tmp;
    const fs::path dir = tmp.path() / "content";
    fs::copy(bakedContent(), dir, fs::copy_options::recursive);
    const fs::path config = dir / "data" / "characters" / "character1.json";
    std::string text = grove::test::readFile(config);
    text = replaced(text, R"("hitStartEvent": "strike")", R"("hitStartEvent": "strik")");
    text = replaced(text, R"("idleAnimation2Key": "sway_gust")", R"("idleAnimation2Key": "sway_storm")");
    grove::test::writeFile(config, text);
    // Renames the first mention alone, which puts the skeleton at odds with the rest of its data
    // and makes it invalid.
    grove::test::writeFile(dir / "skeletons" / "scenery" / "bird.json",
                         replaced(grove::test::readFile(dir / "skeletons" / "scenery" / "bird.json"), "\"bird_down\"",
                                  "\"bird_sideways\""));

    std::vector<std::string> problems = ContentChecker(dir).check();
    // True when at least one problem contains the text, so the order in which problems are
    // reported does not matter.
    auto mentions = [&](const std::string& text) {
        for (const auto& p : problems)
            if (p.find(text) != std::string::npos)
                return true;
        return false;
    };
    EXPECT_TRUE(mentions("data/characters/character1.json: field 'characterSpineObj.hitStartEvent': event 'strik' "
                         "does not occur in the hit animation of 'skeletons/character1_normal.json'"));
    EXPECT_TRUE(mentions("skeletons/scenery/bird.json: skeleton 'bird': "));
    EXPECT_TRUE(mentions("data/characters/character1.json: field 'backgroundTheme.animations[2].skeleton': no valid "
                         "skeleton 'skeletons/scenery/bird.json'"));
    EXPECT_TRUE(mentions("data/characters/character1.json: field 'backgroundTheme.animations[3].idleAnimation2Key': "
                         "skeleton 'skeletons/scenery/pine.json' has no animation 'sway_storm'"));
    // Three edits give four problems: the broken bird is reported for its own file and again for
    // the configuration that uses it. The exact count also shows that the content had no problems
    // before the edits.
    EXPECT_EQ(problems.size(), 4u);
}

// The gallery reads baked content, so the skeleton has to be baked into the output before the
// sheets are drawn.
TEST(Gallery, DrawsAPoseSheetPerSkeleton) {
    Sources s;
    // Sources brings just the atlas description; drawing also needs the page picture.
    fs::copy_file(bakedContent() / "atlases" / "chopper_c1_0.png", s.out.path() / "atlases" / "chopper_c1_0.png");
    grove::test::writeFile(s.src.path() / "skeletons" / "fig" / "good.json", GOOD);
    SkeletonBaker::bake(s.src.path(), "skeletons/fig/good.json", s.out.path());
    grove::test::TempDir sheets;
    const auto written = grove::baker::Gallery::renderPoses(s.out.path(), sheets.path(), 4);
    ASSERT_EQ(written.size(), 1u);
    // The folder below skeletons and the file name are joined with an underscore:
    // skeletons/fig/good.json gives poses_fig_good.png.
    EXPECT_EQ(written[0].filename(), "poses_fig_good.png");
    // The picture is not compared with anything; the size floor merely rules out an empty or
    // nearly empty file.
    EXPECT_GT(fs::file_size(written[0]), 1000u);
}
