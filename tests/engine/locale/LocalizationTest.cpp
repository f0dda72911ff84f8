/*
 * Tests choosing and reading translated texts. Tables come from a folder or from parsed text,
 * select() picks one for a request, and localize() reads the picked table, giving back the key
 * when there is no text. The order matters: with no table added, select() returns false. The last
 * tests cover the helpers around this: turning a system locale name into a request, and deciding
 * whether a locale counts as Chinese.
 */
#include "engine/locale/Localization.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace engine::locale {
namespace {

namespace fs = std::filesystem;

// A temporary content "locale" folder with the given files.
struct Folder {
    fs::path dir;
    explicit Folder(const std::map<std::string, std::string>& files) {
        // The test's name keeps folders of different tests apart. Build a Folder only inside a
        // running test, as current_test_info() is null outside one.
        dir = fs::temp_directory_path() /
              ("grove-locale-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // The seed can repeat between runs, so files left behind by an aborted run are cleared
        // first; otherwise they would be loaded as extra tables.
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& [name, text] : files)
            std::ofstream(dir / name) << text;
    }
    ~Folder() { fs::remove_all(dir); }
};

// EMPTY is present but has no text, which lookups must treat like a missing key.
const char* EN = R"({"language": "English", "code": "en", "region": "US", "entries": {"PLAY": "Play", "EMPTY": ""}})";
const char* ZH = R"({"language": "ChineseSimplified", "code": "zh-cn", "region": "CN", "entries": {"PLAY": "开始"}})";

TEST(Localization, PicksTheTableForTheRequestAndFallsBack) {
    // Only two of the four files become tables: the malformed one must not stop the loading of the
    // others, and the .txt file is not counted.
    Folder f({{"en.json", EN}, {"zh-cn.json", ZH}, {"broken.json", "{nope"}, {"notes.txt", "ignored"}});
    Localization loc;
    loc.loadDirectory(f.dir);
    EXPECT_EQ(loc.tableCount(), 2u);
    struct Case {
        LocaleRequest request;
        const char *name, *region, *code, *play;
        bool chinese;
    };
    // The region comes from the request when the language matches, but the code is the table's:
    // zh-tw finds the zh-cn table by its language part and reports TW with zh-cn. With no match
    // the English table supplies both, so fr-fr gives US, not FR.
    const Case cases[] = {
        {{"zh-cn", "CN"}, "ChineseSimplified", "CN", "zh-cn", "开始", true},
        {{"zh-tw", "TW"}, "ChineseSimplified", "TW", "zh-cn", "开始", true}, // same language
        {{"en-gb", "GB"}, "English", "GB", "en", "Play", false},
        {{"fr-fr", "FR"}, "English", "US", "en", "Play", false}, // no French: English, its own region
        {{}, "English", "US", "en", "Play", false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(loc.select(c.request)) << c.request.code;
        EXPECT_EQ(loc.languageName(), c.name) << c.request.code;
        EXPECT_EQ(loc.regionCode(), c.region) << c.request.code;
        EXPECT_EQ(loc.languageCode(), c.code) << c.request.code;
        EXPECT_EQ(loc.localize("PLAY"), c.play) << c.request.code;
        EXPECT_EQ(loc.isLocaleChinese(), c.chinese) << c.request.code;
    }
}

TEST(Localization, MissingOrEmptyTextsShowTheKey) {
    Localization loc;
    EXPECT_FALSE(loc.select({"en", ""}));
    EXPECT_EQ(loc.localize("PLAY"), "PLAY"); // nothing loaded at all
    loc.addTable(LocaleTable::parse(EN, "en.json"));
    ASSERT_TRUE(loc.select({"en", ""}));
    EXPECT_EQ(loc.localize("NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(loc.localize("EMPTY"), "EMPTY");
    // find() reports an empty text as absent, while localize() turns the same case into the key.
    EXPECT_FALSE(loc.find("EMPTY").has_value());
}

TEST(Localization, ATableOfTheSameCodeAddsToTheOneLoaded) {
    Localization loc;
    // PLAY is in both tables and MENU only in this one, so the merge shows both overwriting and
    // keeping. This table has no language name; the second one supplies it.
    loc.addTable(LocaleTable::parse(R"({"code": "en", "entries": {"MENU": "Menu", "PLAY": "Go"}})", "built-in"));
    loc.addTable(LocaleTable::parse(EN, "en.json"));
    ASSERT_TRUE(loc.select({"en", ""}));
    EXPECT_EQ(loc.tableCount(), 1u);
    EXPECT_EQ(loc.localize("PLAY"), "Play") << "the later table wins";
    EXPECT_EQ(loc.localize("MENU"), "Menu") << "keys only the first table had stay";
    EXPECT_EQ(loc.languageName(), "English");
}

// A copy (a scene's resource set is built by value and moved into the scene) reads its own tables, also after the
// original is gone.
TEST(Localization, ACopyKeepsItsLanguageAfterTheOriginalGoes) {
    auto original = std::make_unique<Localization>();
    original->addTable(LocaleTable::parse(EN, "en.json"));
    original->addTable(LocaleTable::parse(ZH, "zh-cn.json"));
    ASSERT_TRUE(original->select({"zh-cn", "CN"}));
    const Localization copy = *original;
    Localization moved = std::move(*original);
    // Destroys the original before the reads below, so a copy or moved object still pointing into
    // the original's tables would read freed memory.
    original.reset();
    EXPECT_EQ(copy.localize("PLAY"), "开始");
    EXPECT_TRUE(copy.isLocaleChinese());
    EXPECT_EQ(moved.localize("PLAY"), "开始");
}

TEST(Localization, BadTablesAreClearErrors) {
    // In turn: malformed text, an array where an object is needed, a missing code, and missing
    // entries.
    for (const char* bad : {"{", "[]", R"({"entries": {}})", R"({"code": "en"})"}) {
        try {
            LocaleTable::parse(bad, "x.json");
            ADD_FAILURE() << bad;
        } catch (const std::runtime_error& e) {
            // rfind() from position 0 tests for a prefix: the message must begin with ERR_PARSE
            // and the source name, while the detail after them is left open.
            EXPECT_EQ(std::string(e.what()).rfind(std::string(LocaleTable::ERR_PARSE) + "x.json: ", 0), 0u) << e.what();
        }
    }
}

TEST(LocaleRequest, ComesFromLangOrTheEnvironment) {
    struct Case {
        const char* name;
        const char *code, *region;
    };
    // The encoding after the dot and the modifier after the @ are dropped, and either separator
    // works: zh_CN.UTF-8 becomes zh-cn with region CN. C and POSIX name no language and give an
    // empty request.
    const Case cases[] = {
        {"zh_CN.UTF-8", "zh-cn", "CN"},
        {"en_US", "en-us", "US"},
        {"ZH-TW", "zh-tw", "TW"},
        {"de", "de", ""},
        {"C", "", ""},
        {"POSIX", "", ""},
        {"sr_RS@latin", "sr-rs", "RS"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const LocaleRequest r = parseLocaleName(c.name);
        EXPECT_EQ(r.code, c.code) << c.name;
        EXPECT_EQ(r.region, c.region) << c.name;
    }
    std::map<std::string, std::string> env{{"LANG", "en_GB.UTF-8"}, {"LC_ALL", ""}};
    // Answers like getenv(), with null for an unset variable. It refers to env itself, so the
    // later change of LC_ALL is seen.
    auto get = [&](const char* k) -> const char* {
        const auto it = env.find(k);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(requestFromEnvironment(get).code, "en-gb"); // an empty LC_ALL does not count
    env["LC_ALL"] = "zh_CN.UTF-8";
    // A filled LC_ALL wins over LANG, which is still en_GB.
    EXPECT_EQ(requestFromEnvironment(get).code, "zh-cn");
}

TEST(IsLocaleChinese, NameRegionOrCode) {
    struct Case {
        const char *name, *region, *code;
        bool chinese;
    };
    // A Chinese language name, the region CN or a code with a Chinese region is enough alone, in
    // either letter case. A bare zh is not, and the region TW does not make it so, though the code
    // zh-tw counts.
    const Case cases[] = {
        {"ChineseTraditional", "", "", true},
        {"", "cn", "", true},
        {"", "CN", "", true},
        {"", "", "ZH-TW", true},
        {"", "", "zh-hk", true},
        {"", "", "zh-sg", true},
        {"", "", "zh", false},
        {"English", "US", "en", false},
        {"", "", "", false},
        {"", "TW", "zh", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isLocaleChinese(c.name, c.region, c.code), c.chinese) << c.name << "/" << c.region << "/" << c.code;
}

} // namespace
} // namespace engine::locale
