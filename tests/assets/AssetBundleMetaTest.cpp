/*
 * Checks the parts of bundle handling that need no files: splitting and rebuilding bundle names,
 * reading the two manifests from text, choosing an entry for a request, and averaging progress.
 * The pieces build on each other: a name is split into its parts, the entries are kept in a map
 * under the full name made from them, and resolveBundle picks from such a map. Most tests are
 * tables of cases run through one loop, with SCOPED_TRACE naming the row that failed.
 */
#include "assets/AssetBundleLoader.h"
#include "assets/AssetBundleMeta.h"

#include <gtest/gtest.h>

#include <string>

namespace grove {
namespace {

// A hash is recognised only at exactly 32 hex digits. H31 and H33 are one short and one over, and
// a suffix of either length has to stay part of the name.
const std::string H32 = "0123456789abcdef0123456789abcdef";
const std::string H31 = H32.substr(1);
const std::string H33 = H32 + "0";

// The full name leaves the hash out but keeps variant, language and country; fullNameWithHash has
// all of them. An empty optional means that the part must be absent, not that it is unchecked.
struct NameCase {
    std::string file;
    std::string name;
    std::optional<std::string> hash, variant, lang, country;
    std::string fullName, fullNameWithHash;
};

TEST(AssetBundleMetaTest, FileNamesSplitIntoTheirPartsAndBackIntoTheDerivedNames) {
    // After the dot comes the variant, then optionally a dash with a two-letter language and an
    // underscore with a two-letter country. Whatever does not fit that shape stays in the variant:
    // "v4k-de_at" splits into v4k, de and at, while "v4k-deu", "v4k-de_aut" and "a-b-c" are kept
    // whole. A hash with nothing before its underscore is a name, since a name cannot be empty.
    const NameCase cases[] = {
        {"mainbundle", "mainbundle", {}, {}, {}, {}, "mainbundle", "mainbundle"},
        {"mainbundle_" + H32, "mainbundle", H32, {}, {}, {}, "mainbundle", "mainbundle_" + H32},
        {"hd_" + H32 + ".v4k", "hd", H32, "v4k", {}, {}, "hd.v4k", "hd_" + H32 + ".v4k"},
        {"hd_" + H31 + ".v2k", "hd_" + H31, {}, "v2k", {}, {}, "hd_" + H31 + ".v2k", "hd_" + H31 + ".v2k"},
        {"hd_" + H33, "hd_" + H33, {}, {}, {}, {}, "hd_" + H33, "hd_" + H33},
        {"_" + H32, "_" + H32, {}, {}, {}, {}, "_" + H32, "_" + H32},
        {"ui.v4k-de_at", "ui", {}, "v4k", "de", "at", "ui.v4k-de_at", "ui.v4k-de_at"},
        {"ui.v4k-zh", "ui", {}, "v4k", "zh", {}, "ui.v4k-zh", "ui.v4k-zh"},
        {"ui.v4k-deu", "ui", {}, "v4k-deu", {}, {}, "ui.v4k-deu", "ui.v4k-deu"},
        {"ui.v4k-de_aut", "ui", {}, "v4k-de_aut", {}, {}, "ui.v4k-de_aut", "ui.v4k-de_aut"},
        {"ui.a-b-c", "ui", {}, "a-b-c", {}, {}, "ui.a-b-c", "ui.a-b-c"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const AssetBundleMeta m(c.file);
        EXPECT_EQ(m.name, c.name);
        EXPECT_EQ(m.hash, c.hash);
        EXPECT_EQ(m.variant, c.variant);
        EXPECT_EQ(m.lang, c.lang);
        EXPECT_EQ(m.country, c.country);
        EXPECT_EQ(m.fullName(), c.fullName);
        EXPECT_EQ(m.fullNameWithHash(), c.fullNameWithHash);
        EXPECT_EQ(m.manifestName(), c.fullName + ".manifest");
    }
}

TEST(AssetBundleMetaTest, TwoDotsAreAParseError) {
    try {
        AssetBundleMeta m("a.b.c");
        FAIL() << "parsed";
    } catch (const BundleNameError& e) {
        EXPECT_STREQ(e.what(), "Could not parse bundle name. Must have 1 dot only in: a.b.c");
    }
}

TEST(AssetBundleMetaTest, OnDemandPackNamesFollowThePlatform) {
    AssetBundleMeta m("hd_" + H32 + ".v2k", "d", std::string("o"), false, 0, std::string("t1"));
    // This form puts the tag before the name and joins the variant with an underscore instead of
    // the dot; the hash is left out. The iOS form is the full name, an underscore and the tag.
    EXPECT_EQ(m.getOnDemandTag(Platform::Android), "qmkass_t1_hd_v2k");
    EXPECT_EQ(m.getOnDemandTag(Platform::iOS), "hd.v2k_t1");
    // The platform alone does not decide: with this method Android gets the same form as iOS.
    m.demandMethod = "l";
    EXPECT_EQ(m.getOnDemandTag(Platform::Android), "hd.v2k_t1");
    // Without a variant the Android form must end after the name, with no underscore left over.
    AssetBundleMeta plain("hd", "d", std::string("o"), false, 0, std::string("t1"));
    EXPECT_EQ(plain.getOnDemandTag(Platform::Android), "qmkass_t1_hd");
}

// For tests that look only at the entries or at whether parsing throws; the URL and the quality
// tag that parseManifestMeta also fills in are dropped.
std::map<std::string, AssetBundleMeta> parse(const std::string& text) {
    std::string url, qt;
    return AssetBundleManifestInfo::parseManifestMeta(text, url, qt);
}

TEST(AssetBundleMetaTest, ManifestMetaEntriesAndTheirErrors) {
    std::string url, qt;
    const auto entries = AssetBundleManifestInfo::parseManifestMeta(
        R"({"..URL": "http://127.0.0.1:1/b", "..QT": "hq",
            "mainbundle_)" + H32 + R"(": {"ltype": "i", "tag": null, "crc": 4294967295, "patch": 0},
            "hd.v2k": {"ltype": "d", "tag": "t", "dmet": "o"}})",
        url, qt);
    EXPECT_EQ(url, "http://127.0.0.1:1/b");
    EXPECT_EQ(qt, "hq");
    // The text has four keys, but the two that start with dots are settings and must not turn up
    // as bundles.
    ASSERT_EQ(entries.size(), 2u);
    // The key in the text carries a hash, yet the entry is found under its full name without it.
    const auto& main = entries.at("mainbundle");
    EXPECT_EQ(main.crc, 4294967295u);
    // The text says "patch": 0 and the entry is still a patch, so it is the presence of the key
    // that counts and not its value.
    EXPECT_TRUE(main.isPatch);
    EXPECT_FALSE(main.tag);
    const auto& hd = entries.at("hd.v2k");
    EXPECT_EQ(hd.crc, 0u) << "no crc is no verification";
    EXPECT_EQ(hd.demandMethod, "o");
    EXPECT_FALSE(hd.isPatch);

    // Two entries with one full name: the later stays.
    const auto twice = parse(R"({"a_)" + H32 + R"(": {"ltype": "i", "tag": "x"}, "a": {"ltype": "w", "tag": "y"}})");
    ASSERT_EQ(twice.size(), 1u);
    EXPECT_EQ(twice.at("a").tag, std::string("x")) << "keys come in text order: the hashed one is later";

    // A crc has to be a whole number that fits 32 bits. -1, 4294967296 (one more than the largest
    // value, accepted above) and 1.5 must throw rather than wrap or be rounded. A tag may be null
    // but not left out.
    const char* failing[] = {
        R"({"a": {"ltype": "i"}})",                       // no tag
        R"({"a": {"tag": null}})",                        // no deploy type
        R"({"a": {"ltype": "i", "tag": null, "crc": -1}})",
        R"({"a": {"ltype": "i", "tag": null, "crc": 4294967296}})",
        R"({"a": {"ltype": "i", "tag": null, "crc": 1.5}})",
        R"({"a": 3})",
        R"({"a": )",
        R"([1])",
        R"({"a.b.c": {"ltype": "i", "tag": null}})",
    };
    for (const char* text : failing)
        EXPECT_ANY_THROW(parse(text)) << text;
}

TEST(AssetBundleMetaTest, NamesThatCouldLeaveTheBundleFolderAreRefused) {
    for (const std::string bad : {"../x", "a/b", "..", "a\\b", ".hidden", "/etc", "x\ny", "%2e%2e"}) {
        SCOPED_TRACE(AssetBundleMeta::printable(bad));
        try {
            parse(R"({")" + nlohmann::json(bad).get<std::string>() + R"(": {"ltype": "i", "tag": null}})");
        } catch (const std::exception&) {
            // A refusal may be any standard exception; only a name that parses reaches the FAIL
            // below.
            continue;
        }
        FAIL() << "accepted";
    }
    // Names in a dependency list are checked like the entries' own, so a good bundle name cannot
    // bring in a path through its dependencies.
    const std::string manifest = R"({"bundles": {"a": {"dependencies": ["../../etc/passwd"], "hash": ")" + H32 + R"("}}})";
    EXPECT_THROW(AssetBundleManifestInfo::parseManifest(manifest), std::runtime_error);
    // The counterpart: a name that uses every permitted separator has to pass, or the check would
    // be too strict.
    EXPECT_TRUE(AssetBundleMeta::isSafeFileName("mainbundle_" + H32 + ".v4k-de_at"));
}

struct ResolveCase {
    const char* what;
    std::vector<std::string> files;
    std::optional<std::string> variant, lang, country;
    std::optional<std::string> expected; // full name
};

TEST(AssetBundleMetaTest, RequestsResolveByVariantThenLanguage) {
    // The variant is settled first, then the language within it. "First variant" means first in
    // the map's order of full names, not in the order listed: hd.v4k is listed before hd.v2k, yet
    // v2k is taken. Asking for de and ch falls back to plain de, never to de_at. With no language
    // asked, only English without a country will do. A single entry for the name is taken whatever
    // was asked.
    const ResolveCase cases[] = {
        {"requested variant", {"hd.v2k", "hd.v4k"}, "v4k", {}, {}, "hd.v4k"},
        {"absent variant: first variant", {"hd.v4k", "hd.v2k"}, "v8k", {}, {}, "hd.v2k"},
        {"no variant asked: first variant", {"hd.v4k", "hd.v2k"}, {}, {}, {}, "hd.v2k"},
        {"an entry without variant is taken", {"hd", "hd.v4k"}, "v4k", {}, {}, "hd"},
        {"exact match", {"ui.v2k-de", "ui.v2k-de_at", "ui.v2k"}, "v2k", "de", "at", "ui.v2k-de_at"},
        {"language without country", {"ui.v2k-de", "ui.v2k-de_at", "ui.v2k-en"}, "v2k", "de", "ch", "ui.v2k-de"},
        {"neither language nor country", {"ui.v2k-fr", "ui.v2k-zz"}, "v2k", "de", {}, std::nullopt},
        {"no language asked: english", {"ui.v2k-zh", "ui.v2k-en"}, "v2k", {}, {}, "ui.v2k-en"},
        {"no language asked: no english with country", {"ui.v2k-en_us", "ui.v2k-zh"}, "v2k", {}, {}, std::nullopt},
        {"only one entry", {"ui.v2k-zh"}, "v4k", "de", {}, "ui.v2k-zh"},
        {"other names are not looked at", {"other"}, {}, {}, {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, AssetBundleMeta> entries;
        for (const auto& f : c.files) {
            AssetBundleMeta m(f);
            entries.insert_or_assign(m.fullName(), m);
        }
        // The request uses the name of the row's first file. Only the "other" row asks for a name
        // that its entries lack.
        const auto name = AssetBundleMeta(c.files.front()).name == "other" ? std::string("hd") : AssetBundleMeta(c.files.front()).name;
        const auto got = AssetBundleLoader::resolveBundle(entries, name, c.variant, c.lang, c.country);
        if (!c.expected) {
            EXPECT_FALSE(got) << got->fullName();
        } else {
            ASSERT_TRUE(got);
            EXPECT_EQ(got->fullName(), *c.expected);
        }
    }
}

TEST(AssetBundleMetaTest, ProgressIsTheRoundedMeanOfTheParticipantsThatReported) {
    std::vector<std::int32_t> heard;
    auto first = std::make_shared<AssetBundleProgress>([&heard](std::int32_t p) { heard.push_back(p); });
    AssetBundleProgress second(*first, true);
    // Registered but never updated. If it counted as zero, the first value heard would be 13 (40 /
    // 3) and not 40.
    AssetBundleProgress never(*first, true);
    first->updateProgress(40);
    second.updateProgress(70);
    // The same value again leaves the mean at 55, and an unchanged mean is not reported a second
    // time.
    second.updateProgress(70);
    first->updateProgress(41); // 55.5 -> 56 (halves to even: 111/2)
    second.updateProgress(100);
    // Step by step: 40 alone; (40 + 70) / 2 = 55; (41 + 70) / 2 = 55.5, so 56; (41 + 100) / 2 =
    // 70.5, so 70. The last one tells rounding to even from rounding up, which would give 71.
    EXPECT_EQ(heard, (std::vector<std::int32_t>{40, 55, 56, 70}));
    (void)never;
}

} // namespace
} // namespace grove
