/*
 * Tests secure storage of device values over a simulated host, with an encrypted Storage2 as the
 * fallback. Requests leave through the bridge, and their answers take effect while the fixture
 * steps the driver, so a test steps before it looks at a result that needs the host. The fixture
 * keeps the fallback, the host's own table and the log of requests, which lets a test check where
 * a value went and how often the host was asked.
 */
#include "CloudTestSupport.h"

#include "native/BridgeCloudCore.h"
#include "native/CoreNativeBehaviour.h"
#include "native/Misc.h"

namespace grove::test {
namespace {

// The real driver runs the bridge: replies of the host go through the bridge's own reply entry.
class SecureStoreTest : public ::testing::Test {
protected:
    // Starts from a fresh driver instance and binds its queue before masterInit, because the
    // fallback's load result comes back through that queue.
    void SetUp() override {
        CoreNativeBehaviour::destroyInstance();
        dir = makeTempDir("secure");
        comm = TestHostComm::make(host, false);
        binding = std::make_unique<MainThread::Binding>(CoreNativeBehaviour::instance()->cq());
        Storage2::setEnvironment({dir.string()});
        Storage2::masterInit({{"sec", &fallback}}, false, false, nullptr);
        step();
        ASSERT_TRUE(fallback.isInited());
    }
    // The binding refers to the queue of the driver instance, so it has to go before the instance
    // is destroyed.
    void TearDown() override {
        binding.reset();
        comm.reset();
        CoreNativeBehaviour::destroyInstance();
        fs::remove_all(dir);
    }
    // Waits for background work first so that its results are queued when the frame runs. Clock
    // and frame time advance together by 0.25 s, so the default of 8 frames makes 2 s.
    void step(int frames = 8) {
        for (int i = 0; i < frames; ++i) {
            BGTask::waitIdle();
            clock += std::chrono::milliseconds(250);
            CoreNativeBehaviour::instance()->update(0.25f, clock);
        }
    }
    std::size_t secureGets() const { return comm->requests(NComm::COMP_MISC, Misc::MISC_GET_SECURE).size(); }

    HostCloud host;
    fs::path dir;
    std::unique_ptr<TestHostComm> comm;
    std::unique_ptr<MainThread::Binding> binding;
    Storage2 fallback{"sec", std::string("fallback-pass"), false};
    CQueue::Clock::time_point clock{};
};

TEST_F(SecureStoreTest, WithoutASecureStoreValuesGoToTheEncryptedFallbackAndTheAnswerIsKept) {
    host.secureSupported = false;
    BridgeSecureKeyStore keys(*comm);
    SecureDeviceStorage secure(keys, true, fallback);
    secure.save("a", "x");
    step();
    EXPECT_EQ(secureGets(), 1u) << "the first save asks once whether a secure store exists";
    EXPECT_EQ(fallback.get("sec_dev_st_a", ""), "x");
    const auto stored = StoreCodec::decode(readFile(dir / "st_sec"), std::string("fallback-pass"));
    EXPECT_EQ(stored["sec_dev_st_a"], "x");

    std::optional<std::string> got;
    secure.get("a", [&](std::optional<std::string> v) { got = v; });
    // No step lies between the call and this check: once the missing secure store is known, reads
    // need no host.
    EXPECT_EQ(got, "x") << "answered at once from the fallback";
    EXPECT_EQ(secureGets(), 1u);
    bool called = false;
    secure.get("missing", [&](std::optional<std::string> v) {
        called = true;
        EXPECT_FALSE(v);
    });
    EXPECT_TRUE(called);
}

TEST_F(SecureStoreTest, AFallbackValueMovesIntoTheSecureStoreAndStaysInTheFallback) {
    // Only the fallback holds the value at first, as if saved before a secure store was available.
    fallback.set("sec_dev_st_tok", "t1");
    BridgeSecureKeyStore keys(*comm);
    SecureDeviceStorage secure(keys, false, fallback);
    std::optional<std::string> got;
    secure.get("tok", [&](std::optional<std::string> v) { got = v; });
    step();
    EXPECT_EQ(got, "t1");
    EXPECT_EQ(host.secure["tok"], "t1");
    EXPECT_EQ(fallback.get("sec_dev_st_tok", ""), "t1");
    const auto saves = comm->requests(NComm::COMP_MISC, Misc::MISC_SAVE_SECURE);
    ASSERT_EQ(saves.size(), 1u);
    // The false given to the constructor reaches the host as this argument.
    EXPECT_EQ(saves[0].arg1, 2) << "must not be backed up";

    secure.save("tok", "t2");
    step();
    EXPECT_EQ(host.secure["tok"], "t2");
    got.reset();
    secure.get("tok", [&](std::optional<std::string> v) { got = v; });
    step();
    EXPECT_EQ(got, "t2");
}

TEST_F(SecureStoreTest, AFallbackWithoutAPasswordIsRefused) {
    BridgeSecureKeyStore keys(*comm);
    Storage2 plain("plain", std::nullopt, false);
    try {
        SecureDeviceStorage secure(keys, true, plain);
        FAIL() << "accepted a plain fallback";
    } catch (const StorageError& e) {
        EXPECT_STREQ(e.what(), SecureDeviceStorage::FALLBACK_NOT_ENCRYPTED);
    }
}

TEST_F(SecureStoreTest, TheBridgeCoreRunsTimersInTheDriversGameTime) {
    BridgeCloudCore core(*comm);
    int fired = 0;
    core.waitForSeconds(1.0f, [&] { ++fired; });
    // Three frames make 0.75 s, short of the 1 s timer; the fourth reaches it.
    step(3);
    EXPECT_EQ(fired, 0);
    step(1);
    EXPECT_EQ(fired, 1);
}

} // namespace
} // namespace grove::test
