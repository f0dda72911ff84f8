// grovectl store, run as the built binary, and a store file read back by the openssl tool.
#include "storage/CipherParams.h"
#include "storage/Storage2.h"
#include "storage/StringCipher.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace grove {
namespace {

namespace fs = std::filesystem;
using Dict = Storage2::Dict;

// Contains characters that a shell treats specially, such as # and &, so the command lines below
// put it in single quotes.
constexpr const char* PASS = "#Rw!9pLq%Tz7&uKe*2N";

// Gives each test its own directory, runs the tool's store commands on files in it and can let the
// real Storage2 write a file for the tool to read.
class GrovectlStoreTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::makeTempDir("grovectl"); }
    void TearDown() override { fs::remove_all(dir); }

    test::CommandResult grovectl(const std::string& args, const std::string& stdinFile = "") {
        return test::runGrovectl("store " + args, test::RunOptions::stdinFrom(stdinFile));
    }

    // A store written by the store itself, as the game would.
    void writeStore(const std::string& name, const Dict& content) {
        // The environment must name the directory before masterInit, which looks for the store's
        // file there. The first settle completes the load, as set raises an error on a store that
        // is not inited.
        Storage2::setEnvironment({dir.string(), false, false, nullptr});
        test::ManualMainThread main;
        Storage2 store(name, PASS, false);
        Storage2::masterInit({{name, &store}}, false, false, {});
        main.settle();
        for (const auto& item : content.items())
            store.set(item.key(), item.value());
        // The commit finishes in the background, so the second settle is what guarantees that the
        // file exists when this method returns.
        store.commit();
        main.settle();
        Storage2::setEnvironment({});
    }

    fs::path dir;
};

// Mixes a flag with its time stamp, non-ASCII text and a list. The outer braces form an object
// because each element is a pair that starts with a string; {1, 2} does not fit that and becomes
// an array.
const Dict CONTENT = {{"snd", true}, {"t+snd-t", 86400}, {"name", "Größe"}, {"list", {1, 2}}};

TEST_F(GrovectlStoreTest, DecodePrintsTheJsonOfAStoreTheGameWrote) {
    writeStore("tsl", CONTENT);
    const auto r = grovectl(std::string("decode --password '") + PASS + "' '" + (dir / "st_tsl").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(Dict::parse(r.out), CONTENT);
    // Parsing alone would accept any layout. This fixes the printed form as well: entry order
    // kept, two spaces of indent and one newline at the end.
    EXPECT_EQ(r.out, CONTENT.dump(2) + "\n");
}

// The input is indented by four, yet the decrypted file equals the compact dump, so the tool
// parses and writes the JSON anew instead of encrypting the text it was given.
TEST_F(GrovectlStoreTest, EncodeWritesWhatTheStoreReads) {
    test::writeFile(dir / "in.json", CONTENT.dump(4));
    const auto r = grovectl(std::string("encode --password '") + PASS + "' '" + (dir / "st_tsl").string() + "'",
                            (dir / "in.json").string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(dir / "st_tsl"), PASS), CONTENT.dump());

    // Reads the tool's file through the store itself, which proves more than decrypting it by
    // hand.
    Storage2::setEnvironment({dir.string(), false, false, nullptr});
    test::ManualMainThread main;
    Storage2 store("tsl", PASS, false);
    Storage2::masterInit({{"tsl", &store}}, false, false, {});
    main.settle();
    EXPECT_EQ(store.getData(), CONTENT);
    Storage2::setEnvironment({});
}

// The key b stands before a in the input and must stay there in both directions; sorted keys would
// fail here. The stored form is compact and has no newline at the end.
TEST_F(GrovectlStoreTest, PlainStoresNeedNoPassword) {
    test::writeFile(dir / "in.json", R"({"b":1,"a":2})");
    ASSERT_EQ(grovectl("encode '" + (dir / "st_p").string() + "'", (dir / "in.json").string()).status, 0);
    EXPECT_EQ(test::readFile(dir / "st_p"), R"({"b":1,"a":2})");
    const auto r = grovectl("decode '" + (dir / "st_p").string() + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, "{\n  \"b\": 1,\n  \"a\": 2\n}\n");
}

TEST_F(GrovectlStoreTest, ParamsPrintTheValuesInUseAsHex) {
    const auto r = grovectl("params");
    ASSERT_EQ(r.status, 0) << r.out;
    const CipherParams p = CipherParams::current();
    EXPECT_EQ(r.out, "iv " + test::toHex(p.initVector) + "\nsalt " +
                         test::toHex(std::string(p.salt.begin(), p.salt.end())) + "\n");
}

// Each failure must end with status 1 and a message that names its cause.
TEST_F(GrovectlStoreTest, BadInputIsAClearErrorAndChangesNothing) {
    writeStore("tsl", CONTENT);
    const std::string store = "'" + (dir / "st_tsl").string() + "'";
    const std::string original = test::readFile(dir / "st_tsl");
    // Exclamation marks are outside the base64 alphabet, so this file fails before any decryption
    // and the password does not matter.
    test::writeFile(dir / "damaged", original.substr(0, original.size() / 2) + "!!");
    test::writeFile(dir / "array.json", "[1,2]");
    test::writeFile(dir / "broken.json", "{\"a\":");
    struct Case {
        std::string args;
        std::string stdinFile;
        std::string message;
    };
    // A wrong password shows up as padding that does not fit after decryption. The last encode
    // case names a directory that does not exist but still reports the JSON, so the input is
    // checked before the output path is used.
    const Case cases[] = {
        {"decode --password wrong " + store, "", StringCipher::ERR_BAD_PADDING},
        {"decode --password x '" + (dir / "damaged").string() + "'", "", StringCipher::ERR_NOT_BASE64},
        {"decode " + store, "", "an encrypted store needs --password"},
        {"decode --password x '" + (dir / "absent").string() + "'", "", "cannot read"},
        {"encode --password x " + store, (dir / "array.json").string(), "not a JSON object"},
        {"encode --password x " + store, (dir / "broken.json").string(), "not JSON"},
        {"encode --password x '" + (dir / "no" / "st_x").string() + "'", (dir / "broken.json").string(), "not JSON"},
        {"decode", "", "no store file given"},
        {"frobnicate", "", "usage"},
    };
    for (const auto& c : cases) {
        const auto r = grovectl(c.args, c.stdinFile);
        EXPECT_EQ(r.status, 1) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.args << "\n" << r.out;
        EXPECT_EQ(r.out.find(PASS), std::string::npos);
    }
    // Two encode cases were aimed at this file; their input was refused before a byte of it
    // changed.
    EXPECT_EQ(test::readFile(dir / "st_tsl"), original);
}

// The stored form is standard: openssl alone reads a store the game wrote.
TEST_F(GrovectlStoreTest, OpensslDecryptsAStoreFile) {
    writeStore("msk", CONTENT);
    const CipherParams p = CipherParams::current();
    // Derives the key as the store does: PBKDF2 with SHA-1, 1000 rounds and 32 bytes, the key size
    // of AES-256.
    const auto kdf = test::runCommand("openssl kdf -keylen 32 -kdfopt digest:SHA1 -kdfopt 'pass:" + std::string(PASS) +
                                      "' -kdfopt hexsalt:" + test::toHex(std::string(p.salt.begin(), p.salt.end())) +
                                      " -kdfopt iter:1000 PBKDF2");
    ASSERT_EQ(kdf.status, 0) << kdf.out;
    std::string key;
    // The kdf command prints hex pairs separated by colons, while -K takes plain hex digits.
    for (const char c : kdf.out)
        if (c != ':' && c != '\n')
            key.push_back(c);
    // With -a the input is base64, and -A accepts it as one long line without breaks.
    const auto dec =
        test::runCommand("openssl enc -d -aes-256-cbc -a -A -K " + key + " -iv " + test::toHex(p.initVector),
                         test::RunOptions::stdinFrom((dir / "st_msk").string()));
    ASSERT_EQ(dec.status, 0) << dec.out;
    EXPECT_EQ(Dict::parse(dec.out), CONTENT);
}

} // namespace
} // namespace grove
