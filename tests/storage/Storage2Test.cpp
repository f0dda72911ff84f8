/*
 * Exercises Storage2 through its public and protected interface against a temporary folder or a
 * preference table, with background work running for real and the main-thread queue stepped by
 * hand. A typical test opens a store, changes entries, commits, and calls settle() to let the
 * worker finish and deliver its completion; it then compares the dictionary in memory, the text
 * the store remembers as serialized, and the decrypted medium. What is checked between a commit
 * and settle() is the state while a save or load is under way. The environment, wall clock, log
 * sink and problem listener are static state shared by all stores, so they have to be put back
 * before the next test. The later groups cover conversions, time stamps, retries, overlapping
 * saves, per-user media and preference mode.
 */
#include "storage/Storage2.h"

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "storage/StoreCodec.h"
#include "storage/StringCipher.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>

namespace grove {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono;
using Dict = Storage2::Dict;

// Used both to open the encrypted stores and to decrypt or prepare their files in the tests, so
// the two sides have to stay in step.
constexpr const char* PASS = "#Rw!9pLq%Tz7&uKe*2N";

// Opens the protected state and hooks that the cloud stores build on.
class TestStore : public Storage2 {
public:
    using Storage2::commitIndex;
    using Storage2::data;
    using Storage2::inCommit;
    using Storage2::inDataLoad;
    using Storage2::loadStorageData;
    using Storage2::needsToCommit;
    using Storage2::serializedData;
    using Storage2::Storage2;

    // Counts calls of saveData, not writes: an attempt that fails or finds nothing changed counts
    // too.
    int saves = 0;
    // Runs on the save's background task, before encryption.
    std::function<void(std::int32_t index)> workerHook;

    // commit() and the retry timer reach this override, so the count covers them as well as direct
    // calls. The completion is move-forwarded and must not be used here afterwards.
    void saveData(const UserInfo* user, bool forced, bool resolve, std::int32_t index,
                  SaveCompletion completion) override {
        ++saves;
        Storage2::saveData(user, forced, resolve, index, std::move(completion));
    }

protected:
    // Runs off the main thread, so a hook may block here to hold one save back while the test goes
    // on. The check is needed because calling an empty std::function throws.
    void onPreEncryptDataWorkerThread(const UserInfo*, const std::optional<std::string>&, bool,
                                      const std::optional<std::string>&, std::int32_t index) override {
        if (workerHook)
            workerHook(index);
    }
};

// Tells whether a file was replaced by a new one: the same number before and after means it was
// not. Gives -1 when stat fails.
std::int64_t inodeOf(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? static_cast<std::int64_t>(st.st_ino) : -1;
}

// Bare names without the folder, sorted because directory iteration has no fixed order.
std::vector<fs::path> filesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename());
    std::sort(out.begin(), out.end());
    return out;
}

class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::makeTempDir("store");
        // Plain file mode with no preference table; the preference test switches the environment
        // over itself.
        Storage2::setEnvironment({dir.string(), false, false, nullptr});
    }
    void TearDown() override {
        // Must come first: a save still running needs the environment and the folder that the next
        // lines take away.
        main.settle();
        Storage2::setEnvironment({});
        Storage2::setWallClock({});
        fs::remove_all(dir);
    }

    // Inits a single store and waits for its load, so callers start with a store that is ready to
    // use. Pass std::nullopt for a store kept as plain JSON. The registry gets only a raw pointer;
    // the returned unique_ptr owns the store.
    std::unique_ptr<TestStore> open(const std::string& name, std::optional<std::string> pass = PASS) {
        auto store = std::make_unique<TestStore>(name, std::move(pass), false);
        int done = 0;
        Storage2::masterInit({{name, store.get()}}, false, false, [&] { ++done; });
        main.settle();
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(store->isInited());
        return store;
    }

    // The medium's name is the store's name with a prefix: "msk" lives in st_msk inside the test
    // folder.
    fs::path fileOf(const std::string& name) const { return dir / (std::string("st_") + name); }

    fs::path dir;
    // Bound for the whole fixture. Completions wait in its queue until check() or settle() drains
    // it, which lets a test look at a store before its result arrives.
    test::ManualMainThread main;
};

// [SECTION] Initialisation

TEST_F(StoreTest, MasterInitOfAnEmptyRegistryCallsBackAtOnce) {
    // With no load to wait for, the callback runs inside masterInit itself; there is deliberately
    // no settle() before the check.
    int done = 0;
    Storage2::masterInit({}, false, false, [&] { ++done; });
    EXPECT_EQ(done, 1);
}

TEST_F(StoreTest, MasterInitCallsBackOnceAfterTheLastStoreHasLoaded) {
    // Mixes encrypted and plain stores; all three files are missing, so each load ends with an
    // empty dictionary.
    TestStore a("a", PASS, false), b("b", std::nullopt, false), c("c", PASS, false);
    int done = 0;
    bool allInitedAtDone = false;
    Storage2::masterInit({{"a", &a}, {"b", &b}, {"c", &c}}, false, false, [&] {
        ++done;
        allInitedAtDone = a.isInited() && b.isInited() && c.isInited();
    });
    // The results have not been drained yet, so the callback cannot have run.
    EXPECT_EQ(done, 0);
    main.settle();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(allInitedAtDone);
}

TEST_F(StoreTest, AMissingFileLoadsAsEmptyAndTheStoreIsInited) {
    auto store = open("msk");
    EXPECT_TRUE(store->getData().empty());
    // An empty dictionary still counts as data; hasData() does not mean that there are entries.
    EXPECT_TRUE(store->hasData());
    // No text was read, so there is none to remember, and loading alone does not create the file.
    EXPECT_FALSE(store->serializedData.has_value());
    EXPECT_FALSE(fs::exists(fileOf("msk")));
}

TEST_F(StoreTest, UseBeforeInitRaisesTheFixedErrors) {
    TestStore store("msk", PASS, false);
    const std::string notInited = "Storage not inited (msk)";
    // Wrapped in functions so that one loop can check that each call throws the same message, with
    // the store's name in it.
    const std::function<void()> calls[] = {
        [&] { store.get("k", Storage2::Value(1)); }, [&] { store.get("k", true); }, [&] { store.set("k", 1); },
        [&] { store.setTimedValue("k", 1); },        [&] { store.commit(); },       [&] { store.forceCommit(false); },
    };
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error";
        } catch (const StorageError& e) {
            EXPECT_EQ(e.what(), notInited);
        }
    }
    try {
        // This call has its own constant message, which does not depend on the store's name.
        store.setCommitEnabled(false);
        ADD_FAILURE() << "no error";
    } catch (const StorageError& e) {
        EXPECT_STREQ(e.what(), Storage2::SET_COMMIT_ENABLED_NOT_INITED);
    }
    // Postponing lets reads and writes through, but never a commit.
    store.setPostponeCheckInited(true);
    // The store was never loaded; the entry lives only in memory.
    store.set("k", 1);
    EXPECT_EQ(store.get("k", 0), 1);
    EXPECT_THROW(store.commit(), StorageError);
}

TEST_F(StoreTest, TheNewDataListenerMayReadAndWriteBeforeInit) {
    TestStore store("msk", PASS, false);
    // Starts as true, so a listener that never ran would fail the check below.
    bool sawInited = true;
    store.setOnDataLoadCommitCB(
        [&](Storage2& s) {
            sawInited = s.isInited();
            s.set("seen", s.get("seen", 0) + 1);
        },
        {});
    Storage2::masterInit({{"msk", &store}}, false, false, {});
    main.settle();
    EXPECT_FALSE(sawInited);
    EXPECT_EQ(store.get("seen", 0), 1);
    // With the postponement off, the read can only pass because the store is really inited.
    store.setPostponeCheckInited(false);
    EXPECT_NO_THROW(store.get("seen", 0));
}

TEST_F(StoreTest, AFailingNewDataListenerIsLoggedAndInitStillCompletes) {
    std::vector<std::string> logged;
    // The sink is static and captures a local vector by reference, so it has to go before this
    // test returns.
    engine::Log::setSink([&](engine::LogLevel, std::string_view, std::string_view m) { logged.emplace_back(m); });
    TestStore store("msk", PASS, false);
    store.setOnDataLoadCommitCB([](Storage2&) { throw std::runtime_error("listener broke"); }, {});
    int done = 0;
    Storage2::masterInit({{"msk", &store}}, false, false, [&] { ++done; });
    main.settle();
    // Removed ahead of the assertions, because a failing ASSERT leaves the test at once and would
    // leave the sink pointing at a dead vector.
    engine::Log::setSink({});
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(store.isInited());
    // One message and one completion: the exception is caught, logged once, and does not stop the
    // init.
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("listener broke"), std::string::npos);
}

// [SECTION] Stored form

TEST_F(StoreTest, StoredFormIsPlainJsonWithoutAPasswordAndBase64WithOne) {
    for (const bool encrypted : {false, true}) {
        const std::string name = encrypted ? "enc" : "plain";
        auto store = open(name, encrypted ? std::optional<std::string>(PASS) : std::nullopt);
        store->set("zeta", 1).set("alpha", "two").set("mid", Dict{{"b", 1}, {"a", Dict::array({1, 2})}});
        store->commit();
        main.settle();
        // Keys stand in the order they were set, also in the nested object: "zeta" before "alpha"
        // and "b" before "a". Sorted keys would fail here.
        const std::string expectedJson = R"({"zeta":1,"alpha":"two","mid":{"b":1,"a":[1,2]}})";
        const std::string text = test::readFile(fileOf(name));
        EXPECT_EQ(encrypted ? StringCipher::Decrypt(text, PASS) : text, expectedJson) << name;
        // The remembered text is the stored form, so it is the encrypted text when there is a
        // password, not the JSON.
        EXPECT_EQ(store->serializedData, text);
    }
}

TEST_F(StoreTest, ValuesSurviveASaveAndAReload) {
    {
        // Destroyed at the end of this block, so the values checked further down can only come
        // from the file.
        auto store = open("tsl");
        // 1 << 40 does not fit 32 bits and shows that integers are not narrowed on the way.
        store->set("int", 7).set("neg", -3).set("long", std::int64_t{1} << 40).set("dbl", 2.5).set("flag", true);
        store->set("text", "Größe").set("none", nullptr).set("list", Dict::array({1, "a", false}));
        store->commit();
        main.settle();
    }
    auto store = open("tsl");
    EXPECT_EQ(store->get("int", 0), 7);
    EXPECT_EQ(store->get("neg", 0), -3);
    EXPECT_EQ(store->get("long", std::int64_t{0}), std::int64_t{1} << 40);
    EXPECT_DOUBLE_EQ(Storage2::toDouble(store->get("dbl", Storage2::Value())), 2.5);
    EXPECT_TRUE(store->get("flag", false));
    EXPECT_EQ(store->get("text", ""), "Größe");
    // A stored null is an entry: the read gives null, not the default 5 that an absent key would
    // give.
    EXPECT_TRUE(store->get("none", Storage2::Value(5)).is_null());
    EXPECT_EQ(store->get("list", Storage2::Value()), Dict::array({1, "a", false}));
    // Entry order is kept through the medium.
    std::vector<std::string> keys;
    for (const auto& item : store->getData().items())
        keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"int", "neg", "long", "dbl", "flag", "text", "none", "list"}));
}

// A file that exists but does not give a dictionary is kept aside before anything overwrites it.
TEST_F(StoreTest, AnUnreadableFileIsKeptAsideAndTheStoreStartsEmpty) {
    struct Case {
        const char* label;
        std::string content;
    };
    // The cases fail at different stages: some do not decrypt, others decrypt to text that is not
    // JSON or is not an object. The outcome has to be the same for all of them.
    const Case cases[] = {
        {"garbage", "\x01\x02 not a store"},
        {"wrong password", StringCipher::Encrypt(R"({"a":1})", "other password")},
        {"plain json read with a password", R"({"a":1})"},
        {"not an object", StringCipher::Encrypt("[1,2]", PASS)},
        {"not json", StringCipher::Encrypt("{\"a\":", PASS)},
        {"empty", ""},
        // Copying or dumping it would overflow the stack: refused before it is parsed.
        {"nested 100,000 deep",
         StringCipher::Encrypt("{\"ts\":" + std::string(100000, '[') + std::string(100000, ']') + "}", PASS)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh folder for each case keeps the file counts below meaningful.
        fs::remove_all(dir);
        fs::create_directories(dir);
        test::writeFile(fileOf("msk"), c.content);
        auto store = open("msk");
        EXPECT_TRUE(store->getData().empty());
        // The refused text is not remembered as the stored one, though the file did exist.
        EXPECT_FALSE(store->serializedData.has_value());
        const auto files = filesIn(dir);
        ASSERT_EQ(files.size(), 1u);
        // rfind with position 0 is a prefix test; what follows "bad-" is left open.
        EXPECT_EQ(files[0].string().rfind("st_msk.bad-", 0), 0u) << files[0];
        // Byte for byte the old content: the file was set aside as it was, not rewritten.
        EXPECT_EQ(test::readFile(dir / files[0]), c.content);

        store->set("a", 2);
        store->commit();
        main.settle();
        // The new store file plus the one kept aside, which the save must leave alone.
        EXPECT_EQ(filesIn(dir).size(), 2u);
        EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"a":2})");
    }
}

TEST_F(StoreTest, AStoreFileThatIsNotARegularFileIsKeptAsideWithoutBlocking) {
    struct Case {
        const char* label;
        std::function<void(const fs::path&)> make;
    };
    // Reading these as a store would go wrong in different ways: opening a FIFO for reading waits
    // for a writer, a directory has no text, and /dev/zero never ends.
    const Case cases[] = {
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"directory", [](const fs::path& p) { fs::create_directory(p); }},
        {"symbolic link to /dev/zero", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(fileOf("msk"));
        // A reader blocked in open() on the FIFO lets a non-blocking writer open it: then the load would hang,
        // and the watchdog frees it so that the test can fail instead.
        std::atomic<bool> loaded{false};
        // Set only by the watchdog; if it is true, the load did open the FIFO and block.
        std::atomic<bool> readerBlocked{false};
        // The path is copied into the thread; the flags are shared by reference, which holds
        // because the thread is joined before they go out of scope.
        std::thread watchdog([&, path = fileOf("msk")] {
            // Gives up after 100 rounds of 20 ms, about 2 s, or at the first round after the load
            // is done.
            for (int i = 0; i < 100 && !loaded; ++i) {
                std::this_thread::sleep_for(milliseconds(20));
                struct stat st {};
                // lstat looks at the link itself and not at its target. The check skips the cases
                // without a FIFO, and also a path that has already been moved aside.
                if (::lstat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode))
                    continue;
                // A non-blocking open for writing fails on a FIFO that nobody has open for
                // reading, so success proves that there is a reader.
                const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0) {
                    // Closing the only writer then gives the reader end of file, which releases
                    // the hanging load.
                    readerBlocked = true;
                    ::close(fd);
                    return;
                }
            }
        });
        auto store = open("msk");
        // Set before the join so that the watchdog stops at its next round instead of running out
        // its 2 s.
        loaded = true;
        watchdog.join();
        EXPECT_FALSE(readerBlocked);
        EXPECT_TRUE(store->getData().empty());
        const auto files = filesIn(dir);
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files[0].string().rfind("st_msk.bad-", 0), 0u) << files[0];

        store->set("a", 2);
        store->commit();
        main.settle();
        // The name is free again after the move, so this save creates a regular file there.
        EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"a":2})");
    }
}

// [SECTION] Reading and conversions

TEST_F(StoreTest, TypedReadsConvertTheStoredForms) {
    auto store = open("msk");
    store->set("frac", 2.9).set("negfrac", -2.9).set("big", std::int64_t{0x100000005}).set("huge", 1e20);
    store->set("flag", true).set("text", "x").set("n", 5);
    // Doubles are cut towards zero, not rounded: 2.9 gives 2 and -2.9 gives -2.
    EXPECT_EQ(store->get("frac", 0), 2);
    EXPECT_EQ(store->get("negfrac", 0), -2);
    // 0x100000005 is 2^32 + 5; an integer read as 32 bits keeps its low 32 bits, which leaves 5.
    EXPECT_EQ(store->get("big", 0), 5);
    // A double out of range is clamped instead: 1e20 gives the largest 32-bit value. Wrapping
    // applies to stored integers only.
    EXPECT_EQ(store->get("huge", 0), INT32_MAX);
    EXPECT_EQ(store->get("absent", 42), 42);
    EXPECT_EQ(store->get("absent", std::int64_t{-1}), -1);
    EXPECT_EQ(store->get("big", std::int64_t{0}), 0x100000005);
    EXPECT_TRUE(store->get("flag", false));
    EXPECT_EQ(store->get("absent", "dflt"), "dflt");

    // A typed read of another kind of value is an invalid cast.
    const std::function<void()> badReads[] = {
        [&] { store->get("n", false); },
        [&] { store->get("text", 0); },
        [&] { store->get("frac", std::int64_t{0}); },
        [&] { store->get("flag", 0); },
    };
    // The list includes "frac" read as 64 bits: the same 2.9 that gave 2 for a 32-bit default
    // throws for a 64-bit one.
    for (const auto& read : badReads)
        EXPECT_THROW(read(), InvalidCastError);
}

TEST(StorageConversionTest, ConversionsAcceptTheirKindsOnly) {
    using V = Storage2::Value;
    struct IntCase {
        V value;
        std::int32_t expected;
    };
    // Integers wrap modulo 2^32: 0xFFFFFFFF becomes -1, and -4294967291, which is -2^32 + 5,
    // becomes 5. Doubles are cut towards zero and clamped, so -1e30 gives INT32_MIN, and NaN gives
    // 0.
    const IntCase ints[] = {{V(7), 7},
                            {V(-7), -7},
                            {V(std::uint64_t{0xFFFFFFFF}), -1},
                            {V(std::int64_t{-4294967291}), 5},
                            {V(2.9), 2},
                            {V(-2.9), -2},
                            {V(-1e30), INT32_MIN},
                            {V(std::nan("")), 0}};
    for (const auto& c : ints)
        EXPECT_EQ(Storage2::toInt(c.value), c.expected) << c.value.dump();
    // Unlike get() with a 64-bit default, which refuses a stored double, toLong accepts one and
    // cuts 3.99 to 3.
    EXPECT_EQ(Storage2::toLong(V(3.99)), 3);
    EXPECT_EQ(Storage2::toLong(V(std::int64_t{1} << 62)), std::int64_t{1} << 62);
    EXPECT_DOUBLE_EQ(Storage2::toDouble(V(3)), 3.0);
    EXPECT_FLOAT_EQ(Storage2::toFloat(V(0.25)), 0.25f);
    // No coercion from text, booleans or null: even the string "1" is refused as a number.
    for (const V& bad : {V("1"), V(true), V(nullptr), V::array(), V::object()}) {
        EXPECT_THROW(Storage2::toInt(bad), InvalidCastError) << bad.dump();
        EXPECT_THROW(Storage2::toLong(bad), InvalidCastError) << bad.dump();
        EXPECT_THROW(Storage2::toDouble(bad), InvalidCastError) << bad.dump();
    }
    // The reverse holds too: the number 1 is not a boolean.
    EXPECT_THROW(Storage2::toBool(V(1)), InvalidCastError);

    const Dict dict{{"i", 3}, {"b", true}};
    EXPECT_EQ(Storage2::toInt(dict, "i", 0), 3);
    // The dictionary overloads give the default only for a missing key; "x" is not in the
    // dictionary.
    EXPECT_EQ(Storage2::toInt(dict, "x", 9), 9);
    EXPECT_EQ(Storage2::toLong(dict, "x", std::int64_t{9}), 9);
    EXPECT_TRUE(Storage2::toBool(dict, "b", false));
    EXPECT_EQ(Storage2::get(dict, "x", "d"), "d");
    EXPECT_EQ(Storage2::get(dict, "i", 0), 3);
}

// [SECTION] Timed values

class ScopedTimeZone {
public:
    // Copies the old value before setenv, which may overwrite or free the text that getenv pointed
    // to. tzset makes the C library take up the new zone. TZ belongs to the whole process, so
    // scopes must nest and not overlap across threads.
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        ::setenv("TZ", tz, 1);
        ::tzset();
    }
    // Unsets the variable if there was none before; setting it to an empty string would not be the
    // same state.
    ~ScopedTimeZone() {
        if (old_)
            ::setenv("TZ", old_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Empty when TZ was not set at the start.
    std::optional<std::string> old_;
};

// Builds an absolute instant from Unix time. The time zone plays no part until timeStamp turns the
// instant into local time.
system_clock::time_point utc(std::int64_t unixSeconds, int millis = 0) {
    return system_clock::time_point(seconds(unixSeconds) + milliseconds(millis));
}

TEST(StorageTimeStampTest, SecondsSinceOctober2017OnTheLocalWallClockRoundedHalfToEven) {
    constexpr std::int64_t EPOCH = 1506816000; // 2017-10-01T00:00:00Z
    struct Case {
        const char* tz;
        system_clock::time_point at;
        std::int32_t expected;
    };
    // Ties go to the even second: 10.5 gives 10 and 11.5 gives 12, while 10.501 is past the tie
    // and gives 11. In TZ notation the sign counts westwards, so "CET-1" is one hour ahead of UTC
    // (+3600) and "EST5" five hours behind (-18000). Times before the epoch are negative.
    const Case cases[] = {
        {"UTC0", utc(EPOCH), 0},
        {"UTC0", utc(EPOCH + 10, 500), 10},
        {"UTC0", utc(EPOCH + 11, 500), 12},
        {"UTC0", utc(EPOCH + 10, 501), 11},
        {"UTC0", utc(EPOCH - 1), -1},
        // One hour east of UTC: local midnight came an hour earlier.
        {"CET-1", utc(EPOCH), 3600},
        {"EST5", utc(EPOCH), -18000},
    };
    for (const auto& c : cases) {
        // Lives for one case, so the previous zone is back before the next one is set.
        ScopedTimeZone zone(c.tz);
        EXPECT_EQ(Storage2::timeStamp(c.at), c.expected) << c.tz;
    }
}

TEST_F(StoreTest, SetTimedValueWritesTheCompanionStamp) {
    ScopedTimeZone zone("UTC0");
    // One day after the stamp's epoch, which gives 86400; the zone is fixed to UTC so that no
    // local offset is added.
    Storage2::setWallClock([] { return utc(1506816000 + 86400); });
    auto store = open("tsl");
    store->setTimedValue("snd", true);
    // The stamp's key wraps the entry's key: "snd" is stamped under "t+snd-t".
    EXPECT_EQ(store->getData(), (Dict{{"snd", true}, {"t+snd-t", 86400}}));
    Dict other;
    // The static form does the same on any dictionary, without a store being involved.
    Storage2::setTimedValue(other, "mus", 3);
    EXPECT_EQ(other, (Dict{{"mus", 3}, {"t+mus-t", 86400}}));
}

// [SECTION] Loads and commits

TEST_F(StoreTest, DuringALoadWritesAndCommitsAreDroppedAndReadsGiveTheDefault) {
    test::writeFile(fileOf("msk"), StringCipher::Encrypt(R"({"k":1})", PASS));
    auto store = open("msk");
    // Raised by hand to stand for a commit still waiting when the load begins.
    store->needsToCommit = true;
    bool loaded = false;
    store->loadStorageData(nullptr, [&] { loaded = true; });
    ASSERT_TRUE(store->inDataLoad);
    // The default, though the first load had already brought in k = 1: the old data is not
    // readable during a reload.
    EXPECT_EQ(store->get("k", 0), 0);
    store->set("k", 5);
    store->commit();
    // No commit is left waiting, so the dropped write cannot cause a save later.
    EXPECT_FALSE(store->needsToCommit);
    EXPECT_EQ(store->saves, 0);
    main.settle();
    EXPECT_TRUE(loaded);
    // The value from the file; neither the 5 written during the load nor the default survives.
    EXPECT_EQ(store->get("k", 0), 1);
}

TEST_F(StoreTest, CommitsDuringASaveLeadToExactlyOneMoreSave) {
    auto store = open("msk");
    store->set("v", 0);
    store->commit();
    EXPECT_TRUE(store->inCommit);
    // While the first save runs, these commits start nothing and only raise needsToCommit. The
    // single follow-up save then takes the data as it is by then, v = 5.
    for (int i = 1; i <= 5; ++i) {
        store->set("v", i);
        store->commit();
    }
    EXPECT_EQ(store->saves, 1);
    EXPECT_TRUE(store->needsToCommit);
    main.settle();
    EXPECT_EQ(store->saves, 2);
    EXPECT_FALSE(store->inCommit);
    EXPECT_FALSE(store->needsToCommit);
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":5})");
}

TEST_F(StoreTest, CommittingUnchangedDataWritesNothing) {
    auto store = open("msk");
    store->set("v", 1);
    store->commit();
    main.settle();
    // Taken after the first save has landed, as the reference for the check at the end.
    const auto inode = inodeOf(fileOf("msk"));
    const auto stored = store->serializedData;
    ASSERT_TRUE(stored);

    std::optional<std::string> reported;
    bool changed = true;
    // A direct call shows what the completion receives: the stored text as usual, with the flag
    // saying that nothing was written.
    store->saveData(nullptr, false, false, store->commitIndex, [&](const std::optional<std::string>& t, bool c) {
        reported = t;
        changed = c;
    });
    main.settle();
    EXPECT_EQ(reported, stored);
    EXPECT_FALSE(changed);
    store->commit();
    main.settle();
    // Still the same file, so neither the direct save nor the commit replaced it.
    EXPECT_EQ(inodeOf(fileOf("msk")), inode);
}

TEST_F(StoreTest, ASaveWorksOnACopyTakenWhenItStarts) {
    auto store = open("msk");
    // The second callback gets the copy that is about to be saved. What it adds goes to the medium
    // but not into the store.
    store->setOnDataLoadCommitCB({}, [](Dict& copy) { copy["added"] = true; });
    store->set("v", 1);
    store->commit();
    // Comes after the copy was taken, so the file keeps v = 1; without another commit the 2 stays
    // in memory.
    store->set("v", 2);
    main.settle();
    EXPECT_FALSE(store->containsKey("added"));
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":1,"added":true})");
}

TEST_F(StoreTest, AFailedWriteIsNotReportedAsWrittenAndTheNextCommitRetries) {
    auto store = open("msk");
    // With the folder gone, the writes fail until it is created again.
    fs::remove_all(dir);
    store->set("v", 1);
    // Starts with a text, so an empty result proves that the completion ran and reported none.
    std::optional<std::string> reported = "unset";
    bool changed = true;
    // The call below bypasses commit(), so the test gives the save a fresh index itself.
    ++store->commitIndex;
    store->saveData(nullptr, false, false, store->commitIndex, [&](const std::optional<std::string>& t, bool c) {
        reported = t;
        changed = c;
    });
    main.settle();
    EXPECT_FALSE(reported.has_value());
    EXPECT_FALSE(changed);
    EXPECT_FALSE(store->serializedData.has_value());

    store->commit();
    main.settle();
    // A failed save still ends the commit; otherwise the next one would only be noted and not
    // started.
    EXPECT_FALSE(store->inCommit);
    fs::create_directories(dir);
    // The data has not changed since the failed attempts, yet it is written: a failure must not
    // count as stored.
    store->commit();
    main.settle();
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":1})");
    EXPECT_EQ(store->serializedData, test::readFile(fileOf("msk")));
}

// The disk fills after one save and the player goes on playing: nothing commits again for a while, yet the
// change is written once space returns, without waiting for the next commit.
TEST_F(StoreTest, AFailedWriteIsRetriedOnATimerWithBackOffUntilItSucceeds) {
    auto store = open("msk");
    std::vector<std::pair<std::string, bool>> told;
    // Static like the log sink and bound to a local vector, so it is removed at the end of the
    // test.
    Storage2::setSaveProblemListener([&](const std::string& name, bool failing) { told.emplace_back(name, failing); });
    fs::remove_all(dir); // every write fails until the folder is back
    store->set("v", 1);
    store->commit();
    main.settle();
    EXPECT_TRUE(store->isSaveFailing());
    EXPECT_TRUE(store->isRetryPending());
    EXPECT_EQ(Storage2::failingStores(), std::vector<std::string>{"msk"});
    // Taken as a baseline, so that only the timer's retries are counted from here on.
    const int savesAfterFailure = store->saves;

    // Drains are 0.25 s apart: the first retry comes after 1 s, the next after 2 s more.
    const auto advance = [&](int drains) {
        // Each check() moves the clock by one drain; settle() then finishes a retry that became
        // due. Delivering its result takes a drain of its own, so time can move on a little
        // further than the number given.
        for (int i = 0; i < drains; ++i) {
            main.check();
            main.settle();
        }
    };
    // 3 drains are 0.75 s, short of the first wait of 1 s; the 2 after them pass it.
    advance(3);
    EXPECT_EQ(store->saves, savesAfterFailure);
    advance(2);
    EXPECT_EQ(store->saves, savesAfterFailure + 1);
    // Another 6 drains are 1.5 s, still inside the 2 s wait that began when the first retry
    // failed.
    advance(6);
    EXPECT_EQ(store->saves, savesAfterFailure + 1) << "the second retry waits twice as long";
    fs::create_directories(dir);
    // These drains complete the 2 s, and the retry now finds the folder.
    advance(3);
    EXPECT_EQ(store->saves, savesAfterFailure + 2);
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":1})");
    EXPECT_FALSE(store->isSaveFailing());
    EXPECT_FALSE(store->isRetryPending());
    EXPECT_TRUE(Storage2::failingStores().empty());
    // The listener hears about changes of state only: two attempts failed, but there is one call
    // with true and one with false.
    EXPECT_EQ(told, (std::vector<std::pair<std::string, bool>>{{"msk", true}, {"msk", false}}));
    Storage2::setSaveProblemListener({});
}

TEST_F(StoreTest, RetryingFailedSavesNowWritesWithoutWaitingForTheTimer) {
    auto store = open("msk");
    fs::remove_all(dir);
    store->set("v", 2);
    store->commit();
    main.settle();
    ASSERT_TRUE(store->isRetryPending());
    fs::create_directories(dir);
    // Starts the save within the call: it is in flight before the manual clock has moved at all.
    Storage2::retryFailedSavesNow();
    EXPECT_TRUE(Storage2::anySaveInFlight());
    main.settle();
    EXPECT_FALSE(Storage2::anySaveInFlight());
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":2})");
    // The successful save also takes back the retry that the timer still had planned.
    EXPECT_FALSE(store->isRetryPending());
}

// A commit made while no main-thread queue is bound (outside the frame loop) once lost its completion, which left
// inCommit set: every later commit only raised needsToCommit and nothing was saved again.
TEST_F(StoreTest, ACommitOutsideTheFrameLoopDoesNotBlockLaterCommits) {
    auto store = open("msk");
    MainThread::unbind(&main.queue());
    store->set("v", 1);
    store->commit();
    // The save has to finish while no queue is bound, so the wait comes before the queue is bound
    // again. waitIdle is used because settle() would drain the queue.
    BGTask::waitIdle();
    MainThread::bind(&main.queue());
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":1})");
    store->set("v", 2);
    store->commit();
    main.settle();
    // The second commit started a save of its own, so the first did not leave the store marked as
    // busy.
    EXPECT_FALSE(store->inCommit);
    EXPECT_FALSE(store->needsToCommit);
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("msk")), PASS), R"({"v":2})");
}

// The earlier save is held back until the forced one has written; it must not land over it.
TEST_F(StoreTest, TheSaveStartedLastWinsWhenAForcedSaveOvertakesAnother) {
    auto store = open("msk");
    std::promise<void> release;
    // Shared because std::function needs a callable that can be copied, and a plain future can
    // only be moved.
    std::shared_future<void> released = release.get_future().share();
    // Index 1 is the first commit; the forced one has a later index and passes straight through.
    store->workerHook = [released](std::int32_t index) {
        if (index == 1)
            released.wait();
    };
    store->set("v", 1);
    store->commit();
    store->set("v", 2);
    // Starts a second save at once although the first is still running, where a plain commit would
    // only be noted.
    store->forceCommit(false);
    // Bounded wait for the forced save's result to be queued; no time passes for the store.
    const auto deadline = steady_clock::now() + seconds(20);
    // waitIdle or settle() would hang here, because the held save cannot finish before the
    // release. The clock is the real one and only bounds the wait.
    while (main.queue().size() == 0 && steady_clock::now() < deadline)
        std::this_thread::yield();
    // One result, the forced save's. If this fails and the test returns, destroying the promise
    // also makes the future ready, so the held worker is not stuck.
    ASSERT_EQ(main.queue().size(), 1u);
    release.set_value();
    main.settle();
    const std::string onDisk = test::readFile(fileOf("msk"));
    EXPECT_EQ(StringCipher::Decrypt(onDisk, PASS), R"({"v":2})");
    // The store remembers the winner's text too, so memory and medium agree even though the older
    // save finished last.
    EXPECT_EQ(store->serializedData, onDisk);
    EXPECT_FALSE(store->inCommit);
}

TEST_F(StoreTest, SetDataDuringALoadIsNotUndoneByTheLoadsResult) {
    test::writeFile(fileOf("msk"), StringCipher::Encrypt(R"({"local":1})", PASS));
    auto store = open("msk");
    bool loaded = false;
    // Not drained yet, so the load's result is still to come when setData is called.
    store->loadStorageData(nullptr, [&] { loaded = true; });
    store->setData(nullptr, Dict{{"cloud", 2}});
    // setData ends the load itself, without waiting for the file.
    EXPECT_FALSE(store->inDataLoad);
    main.settle();
    // The late result is dropped, but the load's callback still runs, so nobody waiting for it is
    // left hanging.
    EXPECT_TRUE(loaded);
    EXPECT_EQ(store->getData(), (Dict{{"cloud", 2}}));
}

TEST_F(StoreTest, CloudOnlyUserDataIsNeitherReadNorWrittenLocally) {
    test::writeFile(fileOf("tsl"), StringCipher::Encrypt(R"({"device":1})", PASS));
    TestStore store("tsl", PASS, false);
    // Set up by hand because open() passes false for both flags.
    Storage2::masterInit({{"tsl", &store}}, true, true, {});
    main.settle();
    // Without a user the local file is read as usual, even with these flags.
    ASSERT_EQ(store.get("device", 0), 1);
    const auto inode = inodeOf(fileOf("tsl"));

    const UserInfo user{"player-1", "P", {}, "", ""};
    bool called = false;
    store.loadStorageData(&user, [&] { called = true; });
    // Checked without settle(): with no file to read, the load finishes inside the call.
    EXPECT_TRUE(called);
    EXPECT_TRUE(store.getData().empty());

    store.set("v", 1);
    std::vector<bool> changes;
    // Saves the same data twice: the first time it counts as changed, the second time not,
    // although nothing goes to the local file.
    for (int i = 0; i < 2; ++i) {
        store.saveData(&user, false, false, store.commitIndex, [&](const std::optional<std::string>& t, bool c) {
            EXPECT_TRUE(t.has_value());
            changes.push_back(c);
        });
        main.settle();
    }
    EXPECT_EQ(changes, (std::vector<bool>{true, false}));
    // The device's own file was not replaced by either save.
    EXPECT_EQ(inodeOf(fileOf("tsl")), inode);
}

TEST_F(StoreTest, ResultsForADestroyedStoreAreDropped) {
    auto store = open("msk");
    store->set("v", 1);
    store->commit();
    // Finishes the write but leaves its result in the queue, so that the store can be destroyed
    // between the two.
    BGTask::waitIdle();
    ASSERT_GT(main.queue().size(), 0u);
    store.reset();
    main.settle();
    // The write had finished before the store went away; only the delivery of its result is
    // dropped.
    EXPECT_TRUE(fs::exists(fileOf("msk")));
}

// Derived stores choose the medium's name and the password through the hooks.
class PerUserStore : public Storage2 {
public:
    using Storage2::getName;
    using Storage2::loadStorageData;
    using Storage2::saveData;
    using Storage2::Storage2;

protected:
    // For user "P1" the base name "tsl" becomes "tsl_uP1"; without a user the base name stays.
    std::string getName(const UserInfo* user, const std::string& baseName, bool) const override {
        return user ? baseName + "_u" + user->id : baseName;
    }
    // Appends the user's id to the password. With a user a password must be set, because it is
    // dereferenced unchecked.
    std::optional<std::string> getPassword(const UserInfo* user, const std::optional<std::string>& password,
                                           bool) const override {
        return user ? std::optional<std::string>(*password + user->id) : password;
    }
};

TEST_F(StoreTest, TheNameAndPasswordHooksChooseTheMedium) {
    // Written with the name and password that the hooks give for user P1, so the load below
    // succeeds only if both are applied.
    test::writeFile(fileOf("tsl_uP1"), StringCipher::Encrypt(R"({"mine":1})", std::string(PASS) + "P1"));
    PerUserStore store("tsl", PASS, false);
    Storage2::masterInit({{"tsl", &store}}, false, false, {});
    main.settle();
    // Init runs without a user and looks for the base name, which has no file.
    EXPECT_TRUE(store.getData().empty());
    EXPECT_EQ(store.getName(), "tsl");

    const UserInfo user{"P1", "", {}, "", ""};
    store.loadStorageData(&user, {});
    main.settle();
    EXPECT_EQ(store.get("mine", 0), 1);
    store.set("mine", 2);
    store.saveData(&user, false, false, 1, {});
    main.settle();
    EXPECT_EQ(StringCipher::Decrypt(test::readFile(fileOf("tsl_uP1")), std::string(PASS) + "P1"), R"({"mine":2})");
    // Saving for the user must not create the medium of the base name.
    EXPECT_FALSE(fs::exists(fileOf("tsl")));
}

// [SECTION] Preference mode

TEST_F(StoreTest, PreferenceModeKeepsTheStoreInTheTable) {
    {
        // Destroyed at the end of this block; opening a second table on the same folder later
        // shows that the entry outlives the object.
        engine::PlayerPrefs prefs(dir.string());
        // The environment holds a plain pointer to the table, so it has to be set anew before a
        // store is used with another table.
        Storage2::setEnvironment({dir.string(), true, false, &prefs});
        TestStore store("msk", PASS, false);
        int done = 0;
        Storage2::masterInit({{"msk", &store}}, false, false, [&] { ++done; });
        // A missing entry finishes the load at once.
        EXPECT_EQ(done, 1);
        store.set("v", 1);
        store.commit();
        main.settle();
        // The entry's key is the same prefixed name that serves as the file name in file mode.
        EXPECT_EQ(StringCipher::Decrypt(prefs.getString("st_msk"), PASS), R"({"v":1})");
    }
    engine::PlayerPrefs reopened(dir.string());
    Storage2::setEnvironment({dir.string(), true, false, &reopened});
    TestStore store("msk", PASS, false);
    Storage2::masterInit({{"msk", &store}}, false, false, {});
    main.settle();
    EXPECT_EQ(store.get("v", 0), 1);
    EXPECT_EQ(store.serializedData, reopened.getString("st_msk"));

    // Damages the entry behind the store's back; the reload has to notice, start empty and keep
    // the old text under a ".bad" key.
    reopened.setString("st_msk", "damaged");
    store.loadStorageData(nullptr, {});
    main.settle();
    EXPECT_TRUE(store.getData().empty());
    EXPECT_EQ(reopened.getString("st_msk.bad"), "damaged");
    // Goes back to file mode before the table is destroyed at the end of the test, since TearDown
    // still drains work after that.
    Storage2::setEnvironment({dir.string(), false, false, nullptr});
}

} // namespace
} // namespace grove
