/*
 * These tests run ContentChecker, and the grovectl and grove-baker programs, against the content
 * baked into the build directory. A test that needs a fault first copies that tree into a TempDir,
 * edits files in the copy and leaves the baked tree as it was. It then calls check(), which
 * returns one message per problem, and looks for the expected fragments in the list. Runs of the
 * programs are judged by exit status and printed text instead, so the library and its command line
 * are both covered.
 */
#include "ContentChecker.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestFiles.h"

#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace grove::baker;
namespace fs = std::filesystem;

namespace {

// The content must be baked before the tests run. All tests read this one directory, so anything
// that changes files has to work on a copy.
fs::path bakedContent() {
    return grove::test::buildDir() / "content";
}

std::string grovectl() {
    return (grove::test::buildDir() / "grovectl").string();
}

// Matches by substring, so an expected text may be just a part of a message. An empty list gives
// false.
bool mentions(const std::vector<std::string>& problems, const std::string& text) {
    for (const auto& p : problems)
        if (p.find(text) != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(ContentCheck, TheBakedContentIsClean) {
    const auto r = grove::test::runCommand(grovectl() + " content check --content-dir " + bakedContent().string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("no problems found"), std::string::npos) << r.out;
}

TEST(ContentCheck, ListsEveryProblemOfABrokenDirectory) {
    grove::test::TempDir tmp;
    const fs::path dir = tmp.path() / "content";
    // The recursive option is what brings the subfolders along, and the copy creates the target
    // folder itself.
    fs::copy(bakedContent(), dir, fs::copy_options::recursive);
    // One fault of each kind; the check must report all of them, not stop at the first.
    fs::remove(dir / "sfx" / "missed.wav");
    fs::remove(dir / "atlases" / "fx_half.atlas.json");
    std::string en = grove::test::readFile(dir / "locale" / "en.json");
    // Renaming one key makes two faults: PLAY is now missing from en.json, and PLAY_GAME exists in
    // en.json but not in zh-cn.json. The 6 is the length of the quoted old key. Should the text
    // ever vanish from the baked file, find() gives npos and replace() throws, so the test fails
    // rather than passing without its fault.
    en.replace(en.find("\"PLAY\""), 6, "\"PLAY_GAME\"");
    grove::test::writeFile(dir / "locale" / "en.json", en);
    std::string tuning = grove::test::readFile(dir / "data" / "tuning" / "bounce_movement.json");
    // The number becomes a string, which is still valid JSON, so it is the type check that has to
    // notice. The 15 characters cover key, colon, one space and value, so the search depends on
    // how the baked file is formatted.
    tuning.replace(tuning.find("\"hitSpeed\": 2.0"), 15, "\"hitSpeed\": \"2\"");
    grove::test::writeFile(dir / "data" / "tuning" / "bounce_movement.json", tuning);
    std::string hud = grove::test::readFile(dir / "data" / "ui" / "hud.json");
    hud.replace(hud.find("\"badge_x2\""), 10, "\"badge_x9\"");
    grove::test::writeFile(dir / "data" / "ui" / "hud.json", hud);
    grove::test::writeFile(dir / "sfx" / "chop_1.wav", "not a wav");

    const auto problems = ContentChecker(dir).check();
    // The removed wav is reported through the sound group that uses it, not as a missing file of
    // its own.
    EXPECT_TRUE(
        mentions(problems, "audio/sound_groups.json: field 'groups.missed.clips[0]': unknown clip 'sfx/missed.wav'"));
    EXPECT_TRUE(mentions(problems, "sfx/chop_1.wav: not a RIFF/WAVE file"));
    EXPECT_TRUE(mentions(problems, "atlases/fx_half.atlas.json: missing"));
    EXPECT_TRUE(mentions(problems, "locale/zh-cn.json: field 'entries.PLAY_GAME': missing"));
    EXPECT_TRUE(mentions(problems, "locale/en.json: field 'entries.PLAY': missing"));
    EXPECT_TRUE(mentions(problems, "data/tuning/bounce_movement.json: field 'hitSpeed': expected number, got string"));
    EXPECT_TRUE(mentions(problems, "data/ui/hud.json: field 'x2Image': atlas 'hud' has no region 'badge_x9'"));

    // The program must count exactly as many problems as the library call returned, which ties the
    // two together without fixing a number here.
    const auto r = grove::test::runCommand(grovectl() + " content check --content-dir " + dir.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(std::to_string(problems.size()) + " problems found"), std::string::npos) << r.out;
}

TEST(ContentCheck, EveryListedCharacterHasTheFilesItsEntriesAndConfigurationName) {
    grove::test::TempDir tmp;
    const fs::path dir = tmp.path() / "content";
    fs::copy(bakedContent(), dir, fs::copy_options::recursive);
    // Parses a file of the copy, lets the callback change the document and writes it back indented
    // by two. Working on parsed JSON keeps these edits independent of the file's spacing.
    const auto edit = [&](const fs::path& rel, auto change) {
        auto doc = nlohmann::json::parse(grove::test::readFile(dir / rel));
        change(doc);
        grove::test::writeFile(dir / rel, doc.dump(2));
    };
    // appended after the shipped entries, so the fault's index follows however many characters ship
    std::size_t shipped = 0;
    // The size is taken before anything is appended, so the two new entries sit at shipped and
    // shipped + 1. With six shipped entries they would be [6] and [7].
    edit("data/characters/asset_characters.json", [&](nlohmann::json& d) {
        shipped = d["defaultCharacterData"].size();
        d["defaultCharacterData"].push_back({{"character", "Character2"}, {"assetKey", "ranger"}});
        d["defaultCharacterData"].push_back({{"character", "Character3"}, {"assetKey", "../../etc/passwd"}});
    });
    // Index 3 is fixed here and again in the expected message, so the list needs at least four
    // entries.
    edit("data/ui/ui_characters.json", [](nlohmann::json& d) { d["defaultCharacterData"][3]["data"] = "ranger"; });
    edit("data/characters/character1.json",
         [](nlohmann::json& d) { d["effectAnimations"]["fireStrip"]["atlas"] = "fx_c2"; });

    const auto problems = ContentChecker(dir).check();
    // Builds the field path for the i-th appended entry: with shipped at 6, entry(1) gives
    // defaultCharacterData[7].assetKey.
    const auto entry = [&](std::size_t i) { return "defaultCharacterData[" + std::to_string(shipped + i) + "].assetKey"; };
    EXPECT_TRUE(mentions(problems, "data/characters/asset_characters.json: field '" + entry(0) +
                                   "': no file data/characters/ranger.json"));
    EXPECT_TRUE(mentions(problems, "data/characters/asset_characters.json: field '" + entry(1) +
                                   "': '../../etc/passwd' is not a plain file name"));
    EXPECT_TRUE(mentions(problems, "data/ui/ui_characters.json: field 'defaultCharacterData[3].data': no file "
                                   "data/ui/characters/ranger.json"));
    EXPECT_TRUE(mentions(problems, "data/characters/character1.json: field 'effectAnimations.fireStrip.atlas': "
                                   "unknown atlas 'fx_c2'"));
}

// One character's content broken at a time: the check names the file, the character and what is missing, also where
// no configuration names the item (the figure's second idle is the player's default), and blames no other character.
TEST(ContentCheck, EveryCharacterBringsWhatTheSceneAndScreensNeed) {
    using nlohmann::json;
    // One row of the table: the file to edit, relative to the content directory, the edit, the one
    // character that may be blamed, and the message fragment that must appear.
    struct Fault {
        const char* file;
        std::function<void(json&)> change;
        const char* character;
        std::string expected;
    };
    // Returns an edit that drops the log piece with the given logID. The inner lambda keeps only
    // the pointer, which is fine for the string literals passed here.
    const auto erasePiece = [](const char* id) {
        return [id](json& d) {
            auto& t = d["logStats"]["textures"];
            for (auto it = t.begin(); it != t.end(); ++it)
                if ((*it)["logID"] == id) {
                    // Erasing invalidates the iterator, so the edit has to return at once instead
                    // of going on with the loop.
                    t.erase(it);
                    return;
                }
        };
    };
    // The file that is edited is not always the one that is blamed: the snowman loses an animation
    // in its skeleton, but the message names its character file. Edits such as erase(5) and
    // erase(4) go by position, so reordering those lists in the content would hit another
    // character.
    const std::vector<Fault> faults{
        {"data/characters/knight.json", erasePiece("log3_cut"), "Character3",
         "data/characters/knight.json: Character3: field 'logStats.textures': no log piece 'log3_cut'"},
        {"skeletons/snowman_normal.json", [](json& d) { d["animations"].erase("idle2"); }, "Character4",
         "data/characters/snowman.json: Character4: field 'characterSpineObj.idleAnimation2Key': skeleton "
         "'skeletons/snowman_normal.json' has no animation 'idle2'"},
        {"data/characters/cowgirl.json",
         [](json& d) { d["characterRageSpineObj"]["parts"][0]["atlas"] = "cowgirl_scenery"; }, "Character5",
         "data/characters/cowgirl.json: Character5: field 'characterRageSpineObj.parts': atlas 'cowgirl_scenery' has "
         "no region 'rage_head' that 'skeletons/cowgirl_rage.json' draws"},
        {"data/characters/shadowlord.json", [](json& d) { d["effectAnimations"].erase("godFireRising"); }, "Character6",
         "data/characters/shadowlord.json: Character6: field 'effectAnimations.godFireRising': no fire "
         "skeleton"},
        {"data/characters/lady.json", [](json& d) { d["foregroundTheme"].erase("groundDecoration"); }, "Character2",
         "data/characters/lady.json: Character2: field 'foregroundTheme.groundDecoration': no ground decoration"},
        {"data/characters/asset_characters.json", [](json& d) { d["cheneseCharacterData"].erase(5); }, "Character6",
         "data/characters/asset_characters.json: Character6: no entry in 'cheneseCharacterData'"},
        {"data/ui/characters/character4.json", [](json& d) { d["nameCode"] = "CHAR9_NAME"; }, "Character4",
         "data/ui/characters/character4.json: Character4: field 'nameCode': text 'CHAR9_NAME' is missing from "
         "locale/en.json"},
        {"data/ui/scoreboard.json", [](json& d) { d["themes"].erase(4); }, "Character5",
         "data/ui/scoreboard.json: Character5: no scoreboard theme in 'themes'"},
        {"data/audio/audio_manager.json", [](json& d) { d["nazgulBackgroundTheme"] = "music_nazgull"; }, "Character6",
         "data/audio/audio_manager.json: Character6: field 'nazgulBackgroundTheme': group 'music_nazgull' is not in "
         "audio/sound_groups.json"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.expected);
        // Each fault gets its own fresh copy, so no earlier edit can cause or hide a message.
        grove::test::TempDir tmp;
        const fs::path dir = tmp.path() / "content";
        fs::copy(bakedContent(), dir, fs::copy_options::recursive);
        auto doc = json::parse(grove::test::readFile(dir / f.file));
        f.change(doc);
        grove::test::writeFile(dir / f.file, doc.dump(2));
        // The snowman's figure leaves its second idle to the player's default.
        const fs::path snowman = dir / "data/characters/snowman.json";
        // This edit is made for every row, not just the snowman's. In the other rows the loop
        // below demands that Character4 is not blamed, which shows that leaving the key out is no
        // problem by itself.
        auto figure = json::parse(grove::test::readFile(snowman));
        figure["characterSpineObj"].erase("idleAnimation2Key");
        grove::test::writeFile(snowman, figure.dump(2));
        const auto problems = ContentChecker(dir).check();
        EXPECT_TRUE(mentions(problems, f.expected));
        for (int n = 1; n <= 6; ++n) {
            // The search text below puts ": " on both sides of the name, so it matches the place
            // in a message where the blamed character stands and not a name inside a field or
            // file.
            const std::string other = "Character" + std::to_string(n);
            if (other != f.character) {
                EXPECT_FALSE(mentions(problems, ": " + other + ": ")) << other;
            }
        }
    }
}

TEST(ContentCheck, AMissingDirectoryIsAProblemNotACrash) {
    const auto problems = ContentChecker("/nonexistent/grove-content").check();
    // ASSERT stops the test here, before problems[0] could index an empty list.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("not a directory"), std::string::npos);
}

TEST(ContentCheck, ClipPathsMustStayInsideTheContentDirectory) {
    grove::test::TempDir tmp;
    const fs::path dir = tmp.path() / "content";
    fs::copy(bakedContent(), dir, fs::copy_options::recursive);
    std::string groups = grove::test::readFile(dir / "audio" / "sound_groups.json");
    // Replaces the quoted clip path, 14 characters with its quotes, by one that climbs out of the
    // directory. The check must refuse the path itself, whether or not such a file exists.
    groups.replace(groups.find("\"sfx/logo.wav\""), 14, "\"../../etc/passwd\"");
    grove::test::writeFile(dir / "audio" / "sound_groups.json", groups);
    EXPECT_TRUE(mentions(ContentChecker(dir).check(), "groups.logo.clips[0]': clip path must stay inside"));
}

TEST(BakerCommandLine, RefusesPathsThatLeaveTheContentDirectory) {
    const std::string baker = (grove::test::buildDir() / "grove-baker").string();
    const std::string src = (grove::test::sourceDir() / "content").string();
    grove::test::TempDir out;
    // The cases cover a leading "..", an absolute path, ".." in the middle of a path and ".." in
    // an atlas name. Each string goes to the shell unquoted, so it splits into a subcommand, an
    // option and its value.
    for (const std::string args : {"data --file ../CMakeLists.txt", "data --file /etc/passwd",
                                   "sound --recipe audio/../../x.json", "atlas --name ../art"}) {
        const auto r = grove::test::runCommand(baker + " " + args + " --src " + src + " --out " + out.path().string());
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.out.find("content directory"), std::string::npos) << args << ": " << r.out;
    }
    // A refused command must not have written anything first; the output directory is shared by
    // all four runs.
    EXPECT_TRUE(fs::is_empty(out.path()));
}
