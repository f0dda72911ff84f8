/*
 * Checks the loader from three sides: what a good document turns into, how load options change it,
 * and how bad input is refused. The refusal tests start from the valid chopper document and break
 * one thing at a time, so the reported error can only come from that change. Every refusal is
 * expected as a SkeletonFormatError whose text names the skeleton, since callers have just that
 * message to find the culprit.
 */
#include "SkeletonFixture.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace engine::skeleton;
using nlohmann::json;

// Parents are stored as indices into the bone list, so the hand's parent reads 1, the arm. The two
// durations come by different routes: swing states 1.0, while idle states none and takes the time
// of its last key, 2.
TEST(SkeletonLoader, ReadsTheChopper) {
    auto d = fixture::chopper();
    EXPECT_EQ(d->name, "chopper");
    ASSERT_EQ(d->bones.size(), 3u);
    EXPECT_EQ(d->bones[2].parent, 1);
    EXPECT_EQ(d->slots[1].attachments.size(), 3u);
    EXPECT_FLOAT_EQ(d->findAnimation("idle")->duration, 2.0f);
    EXPECT_FLOAT_EQ(d->findAnimation("swing")->duration, 1.0f);
}

// With a scale of 0.01 the arm's x goes from 1 to 0.01 and the body's height from 4 to 0.04, but
// the rotation key stays at -90. The index in the animation's bones counts its timelines, not
// skeleton bones: entry 0 is the arm because swing moves nothing else.
TEST(SkeletonLoader, ScalesLengthsButNotAngles) {
    SkeletonLoadOptions o;
    o.scale = 0.01f;
    auto d = SkeletonLoader::load(fixture::chopperJson(), o);
    EXPECT_FLOAT_EQ(d->bones[1].setup.x, 0.01f);
    EXPECT_FLOAT_EQ(d->slots[0].attachments[0].height, 0.04f);
    EXPECT_FLOAT_EQ(d->findAnimation("swing")->bones[0].keys[1].values[0], -90.0f);
}

// To cover a new loader rule, add a row with a label, one edit of the valid document and a piece
// of the expected message.
TEST(SkeletonLoader, BadFilesAreRefusedNamingTheCulprit) {
    struct Case {
        const char* what;
        std::function<void(json&)> spoil;
        const char* message;
    };
    // The messages are fragments, so a row can leave out the parts of the text it does not care
    // about. Rows that edit by index, such as bone 2 or event 1, depend on the order in the
    // fixture.
    const Case cases[] = {
        {"wrong format", [](json& j) { j["format"] = 2; }, "unsupported format 2"},
        {"no bones", [](json& j) { j.erase("bones"); }, "the document has no \"bones\""},
        {"unknown parent", [](json& j) { j["bones"][2]["parent"] = "leg"; },
         "bone 'hand' has unknown parent bone 'leg'"},
        {"duplicate bone", [](json& j) { j["bones"][2]["name"] = "arm"; }, "duplicate bone 'arm'"},
        {"slot on unknown bone", [](json& j) { j["slots"][1]["bone"] = "finger"; },
         "slot 'axe' names unknown bone 'finger'"},
        {"missing setup attachment", [](json& j) { j["slots"][0]["attachment"] = "torso"; },
         "broken attachment: slot 'body' starts with attachment 'torso'"},
        {"attachments of unknown slot", [](json& j) { j["attachments"]["hat"] = json::object(); },
         "attachments name unknown slot 'hat'"},
        {"region without size", [](json& j) { j["attachments"]["body"]["body"].erase("width"); },
         "attachment 'body' of slot 'body' has no \"width\""},
        {"zero size", [](json& j) { j["attachments"]["body"]["body"]["height"] = 0; },
         "broken attachment: attachment 'body' of slot 'body' needs a positive width and height"},
        {"mesh index out of range", [](json& j) { j["attachments"]["axe"]["handle"]["triangles"][2] = 9; },
         "triangle index 9 is out of range"},
        {"unknown attachment type", [](json& j) { j["attachments"]["axe"]["axe"]["type"] = "path"; },
         "has unknown type 'path'"},
        {"animation on unknown bone", [](json& j) { j["animations"]["idle"]["bones"]["leg"] = json::object(); },
         "animation 'idle' names unknown bone 'leg'"},
        {"animation on unknown slot", [](json& j) { j["animations"]["idle"]["slots"]["hat"] = json::object(); },
         "animation 'idle' names unknown slot 'hat'"},
        {"switch to missing attachment",
         [](json& j) { j["animations"]["swing"]["slots"]["axe"]["attachment"][0]["name"] = "saw"; },
         "switches to 'saw', which slot 'axe' does not have"},
        {"event after the end", [](json& j) { j["animations"]["swing"]["events"][1]["time"] = 1.25; },
         "animation 'swing' event 'die' at 1.25 lies outside the animation's duration 1"},
        {"unknown event", [](json& j) { j["animations"]["swing"]["events"][0]["name"] = "boom"; },
         "animation 'swing' names unknown event 'boom'"},
        {"keys out of order", [](json& j) { j["animations"]["spin"]["bones"]["arm"]["rotate"][1]["time"] = -1; },
         "has a negative time"},
        {"duration shorter than keys", [](json& j) { j["animations"]["swing"]["duration"] = 0.5; },
         "duration 0.5 is shorter than its last key at 1"},
        {"bad colour", [](json& j) { j["slots"][1]["color"] = "red"; }, "\"red\" is not a colour"},
        {"bad curve", [](json& j) { j["animations"]["idle"]["slots"]["axe"]["color"][0]["curve"] = "bouncy"; },
         "curve must be"},
        {"draw order missing a slot", [](json& j) { j["animations"]["swing"]["drawOrder"][0]["order"] = {"axe"}; },
         "order must list every slot once"},
        {"timelines as a list",
         [](json& j) {
             // Names are expected as keys here, so a list has to be refused by its type before
             // anything looks up a bone.
             j["animations"]["idle"]["bones"] = json::array({1, 2});
         },
         "animation 'idle' \"bones\" must be an object"},
        {"number as text", [](json& j) { j["bones"][1]["x"] = "one"; }, "bone 'arm' \"x\" is not a number"},
    };
    // A fresh document per row keeps one row's damage from reaching the next.
    for (const Case& c : cases) {
        json j = fixture::chopperJson();
        c.spoil(j);
        try {
            SkeletonLoader::load(j);
            // This records a failure without leaving the loop, so one accepted document does not
            // hide the results of later rows.
            ADD_FAILURE() << c.what << ": accepted";
        } catch (const SkeletonFormatError& e) {
            // Searches for the fragment anywhere in the message, then prints the real text if it
            // is not there.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": got \"" << e.what() << "\"";
            // Searching backwards from position 0 can match just at the start, which makes this a
            // prefix test.
            EXPECT_EQ(std::string(e.what()).rfind("skeleton 'chopper': ", 0), 0u) << e.what();
        }
    }
}

// The region set is optional: without one the loader accepts any region name, and with one each
// attachment's region must be in it.
TEST(SkeletonLoader, RegionsAreCheckedAgainstTheAtlasWhenGiven) {
    std::unordered_set<std::string> regions{"chopper_body", "axe_head", "axe_blur"};
    SkeletonLoadOptions o;
    // The options hold a pointer to the set, so the set must outlive them, and the insert further
    // down is seen by the second load without setting the options again.
    o.regions = &regions;
    EXPECT_THROW(
        {
            try {
                SkeletonLoader::load(fixture::chopperJson(), o);
            } catch (const SkeletonFormatError& e) {
                EXPECT_STREQ(e.what(),
                             "skeleton 'chopper': attachment 'handle' of slot 'axe' names unknown region 'axe_handle'");
                // Thrown again so that the outer check still sees the exception after its text was
                // compared here.
                throw;
            }
        },
        SkeletonFormatError);
    // The mesh's region was the one name left out; with it added the same document and options
    // load.
    regions.insert("axe_handle");
    EXPECT_NO_THROW(SkeletonLoader::load(fixture::chopperJson(), o));
}

// A missing file, broken JSON and a good file go through the same entry point, and both failures
// arrive as the loader's own exception type.
TEST(SkeletonLoader, FilesAndTextFailCleanly) {
    const grove::test::TempDir dir("skeleton-loader");
    EXPECT_THROW(SkeletonLoader::loadFile(dir / "missing.json"), SkeletonFormatError);
    { std::ofstream(dir / "broken.json") << "{\"format\": 1, \"bones\": ["; }
    // The stream above is a temporary that closes at the end of its statement, so the text is on
    // disk before the load begins.
    try {
        SkeletonLoader::loadFile(dir / "broken.json");
        ADD_FAILURE();
    } catch (const SkeletonFormatError& e) {
        // Broken JSON yields no name, so the message falls back to the file name without its
        // extension.
        EXPECT_STREQ(e.what(), "skeleton 'broken': not valid JSON");
    }
    { std::ofstream(dir / "ok.json") << fixture::chopperJson().dump(); }
    EXPECT_EQ(SkeletonLoader::loadFile(dir / "ok.json")->bones.size(), 3u);
}
