/*
 * Tests the bridge that carries requests to the native side and replies back. A component call
 * stores its callback under a request id and sends a message; the reply enters as text through the
 * driver or directly through onNativeMessage(), and component, command and id lead it to that
 * callback. Tests built on RecordingComm get no replies of their own, so they decide when one
 * comes and what is wrong with it; others build platform variants with initInstance(). The driver
 * is shared by the whole process and binds to a bridge, so the fixture removes it around each
 * test.
 */
#include "NativeTestSupport.h"

#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/Other.h"
#include "native/PlatformVariants.h"

#include <thread>

#include <stdexcept>

namespace grove::test {
namespace {

class NCommTest : public BridgeTest {};

TEST_F(NCommTest, IsAvailableWorkedExample) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto& gameLib = comm->getGameLib();
    // Ids are shared by the commands of a component, so these four calls make the next request
    // number 5.
    for (int i = 0; i < 4; ++i)
        gameLib.isCloudStorageAvailable({}); // requests 1..4
    std::optional<bool> available;
    gameLib.isAvailable([&](bool a) { available = a; });
    // The fields are component 1, command 24 and request 5, then two unused arguments and no data.
    // The reply has its own command, 23, and repeats the 5; its first argument, 1, becomes true.
    ASSERT_EQ(comm->sent.back(), (NativeMessage{1, 24, 5, 0, 0, Json()}));
    comm->replyText(NativeMessage{1, 23, 5, 1, 0, Json()});
    EXPECT_EQ(available, true);
}

TEST_F(NCommTest, DispatchEdgeCases) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto& bh = CoreNativeBehaviour::getInstance(comm.get());
    int calls = 0;
    comm->getGameLib().isAvailable([&](bool) { ++calls; });
    // Capturing starts after the set-up, so the log holds only what the messages below cause.
    captureLog();

    bh.onNativeMessage(R"({"co":9,"c":23,"r":1,"a1":1,"a2":0,"d":null})");
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(logLines.empty()) << "an unknown component is dropped quietly";

    // The value 3.0 is whole but written as a fraction, so it does not read as an integer. The
    // message after it lacks "d", which is not the same as the null accepted further down.
    bh.onNativeMessage(R"({"co":1,"c":3.0,"r":1,"a1":1,"a2":0,"d":null})");
    bh.onNativeMessage(R"({"co":1,"c":23,"r":1,"a1":1,"a2":0})");
    EXPECT_EQ(calls, 0) << "fractional command and missing \"d\" are not dispatched";

    // The request is still pending here, which shows that the rejected messages did not use it up.
    bh.onNativeMessage(R"({"co":1,"c":23,"r":1,"a1":1,"a2":0,"d":null})");
    bh.onNativeMessage(R"({"co":1,"c":23,"r":1,"a1":1,"a2":0,"d":null})");
    EXPECT_EQ(calls, 1) << "a duplicate reply finds no pending request";
}

TEST_F(NCommTest, MalformedReplyIsLoggedWithoutItsPayload) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    captureLog();
    // Three ways to be malformed: a fractional argument, missing fields and text that is not JSON.
    // Parser errors can quote what they read, so the last one must be kept out of the log too.
    CoreNativeBehaviour::getInstance(comm.get())
        .onNativeMessage(R"({"co":1,"c":1,"r":0,"a1":1,"a2":0.5,"d":{"t":"secret-token-123","i":"player-42"}})");
    CoreNativeBehaviour::getInstance(comm.get()).onNativeMessage(R"({"co":1,"c":1,"d":"secret-token-123"})");
    CoreNativeBehaviour::getInstance(comm.get()).onNativeMessage("{\"t\":\"secret-token-123\" garbage");
    ASSERT_EQ(logLines.size(), 3u);
    EXPECT_NE(logLines[0].find("component 1, command 1, request 0"), std::string::npos) << logLines[0];
    // An id that cannot be read is logged as "?", while the readable 0 above is logged as it is.
    EXPECT_NE(logLines[1].find("component 1, command 1, request ?"), std::string::npos) << logLines[1];
    for (const auto& line : logLines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("player-42"), std::string::npos) << line;
    }
}

TEST_F(NCommTest, ThrowingCallbackIsContainedAndLaterRepliesStillArrive) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto& gameLib = comm->getGameLib();
    // Becomes request 1; the healthy listener below is request 2.
    gameLib.isAvailable([](bool) { throw std::runtime_error("listener bug"); });
    bool second = false;
    gameLib.isAvailable([&](bool) { second = true; });
    // The exception must not travel out of the dispatch into whoever delivered the reply.
    EXPECT_NO_THROW(comm->onNativeMessage(1, GameLib::R_IS_AVAILABLE, 1, 1, 0, Json()));
    EXPECT_NO_THROW(comm->onNativeMessage(1, GameLib::R_IS_AVAILABLE, 2, 1, 0, Json()));
    EXPECT_TRUE(second);
    // The request whose callback threw is gone as well, so a failing listener leaves nothing
    // pending.
    EXPECT_EQ(gameLib.pendingRequests(), 0u);
}

TEST_F(NCommTest, ComponentsAreCreatedOnceAndUnknownIdsThrowOutsideDispatch) {
    TestCore core;
    auto comm = NComm::create<RecordingComm>(&core, false);
    EXPECT_EQ(&comm->getComponent(4), &comm->getComponent(4));
    EXPECT_NE(dynamic_cast<Misc*>(&comm->getComponent(4)), nullptr);
    try {
        // Asking for an unknown component throws here, although a message naming one is dropped
        // quietly in dispatch.
        comm->getComponent(9);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unknown component: 9");
    }
    try {
        // The custom component comes from the core, which returns null until withCustom is set.
        comm->getComponent(NComm::COMP_CUST);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), NComm::CUSTOM_COMPONENT_NOT_DEFINED);
    }
    core.withCustom = true;
    // The earlier refusal was not remembered: the core is asked again and now supplies the
    // component.
    EXPECT_EQ(comm->getComponent(NComm::COMP_CUST).getCommId(), 6);
}

TEST_F(NCommTest, RequestIdsCountPerComponent) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    comm->getGameLib().isAvailable({});
    comm->getGameLib().isAvailable({});
    comm->getMisc().getPackageVersion({});
    ASSERT_EQ(comm->sent.size(), 3u);
    EXPECT_EQ(comm->sent[0].reqId, 1);
    EXPECT_EQ(comm->sent[1].reqId, 2);
    // The first Misc request is 1 again, so an id identifies a request only together with its
    // component.
    EXPECT_EQ(comm->sent[2].reqId, 1);
}

TEST_F(NCommTest, FailureReplyCallsOnlyTheErrorCallback) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    int ok = 0, err = 0;
    comm->getGameLib().removeGame(
        "g1", [&] { ++ok; }, [&] { ++err; });
    // A first argument of 2 means failure and selects the second callback.
    comm->onNativeMessage(1, GameLib::R_TB_REMOVE_GAME, 1, 2, 0, Json());
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(err, 1);
}

TEST_F(NCommTest, GetIntKeyAcceptsIntegersWithin32Bits) {
    // The number under "d" is 2 to the power of 32, too large for 32 bits; cutting it down would
    // give 0. The string "7" is not converted either.
    const Json d = Json::parse(R"({"a":7,"b":-7,"c":7.5,"d":4294967296,"e":"7","f":null})");
    // Built from a signed C++ integer, which a Json value may hold in another type than a parsed
    // positive number; both must be readable.
    Json stored = {{"a", std::int32_t{7}}};
    EXPECT_EQ(BaseComp::getIntKey(stored, "a"), 7);
    EXPECT_EQ(BaseComp::getIntKey(d, "a"), 7);
    EXPECT_EQ(BaseComp::getIntKey(d, "b"), -7);
    for (const char* bad : {"c", "d", "e", "f", "missing"})
        EXPECT_ANY_THROW(BaseComp::getIntKey(d, bad)) << bad;
}

// Records which listener set-up a construction reaches.
class ProbeComm : public RecordingComm {
protected:
    // Friendship is not inherited, so NComm is named again for create() to reach the protected
    // part of this class.
    friend class NComm;
    using RecordingComm::RecordingComm;
    // Does not call the base version, so listenerReady stays false unless something else runs that
    // set-up.
    void initListener() override { probeReady = true; }

public:
    bool probeReady = false;
};

TEST_F(NCommTest, VariantListenerRunsOnTheCompleteObject) {
    auto comm = NComm::create<ProbeComm>(nullptr, false);
    // A virtual call from a base constructor would not reach this class's override, so true means
    // that create() calls it after construction.
    EXPECT_TRUE(comm->probeReady);
    EXPECT_FALSE(comm->listenerReady) << "the most derived set-up runs, once";
}

TEST_F(NCommTest, InitInstanceSelectsTheVariant) {
    EXPECT_NE(dynamic_cast<Other*>(NComm::initInstance(nullptr, Platform::Other, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<iOS*>(NComm::initInstance(nullptr, Platform::iOS, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<OSX*>(NComm::initInstance(nullptr, Platform::OSX, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<ThirdParty*>(NComm::initInstance(nullptr, Platform::ThirdParty, true).get()), nullptr);
    EXPECT_NE(dynamic_cast<Switch*>(NComm::initInstance(nullptr, Platform::Switch, true).get()), nullptr);
    auto wsa = NComm::initInstance(nullptr, Platform::WSA, true);
    EXPECT_TRUE(WSA::isRunningOnPhone());
    EXPECT_TRUE(WSA::isTouchCapable());
    EXPECT_FALSE(WSA::isConsole());
    try {
        NComm::initInstance(nullptr, Platform::Tizen, true);
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), NComm::UNIMPLEMENTED_PLATFORM);
    }
    // 42 is no named platform; the cast is valid C++, so the choice has to refuse values outside
    // the enum at run time.
    EXPECT_ANY_THROW(NComm::initInstance(nullptr, static_cast<Platform>(42), true));
    EXPECT_EQ(CoreNativeBehaviour::instance(), nullptr) << "an editor context makes no driver";
}

TEST_F(NCommTest, PluginVariantsSendIntoTheDefaultsWithoutReplies) {
    for (Platform p :
         {Platform::iOS, Platform::Android, Platform::OSX, Platform::WSA, Platform::ThirdParty, Platform::Switch}) {
        auto comm = NComm::initInstance(nullptr, p, false);
        bool called = false;
        comm->getGameLib().isAvailable([&](bool) { called = true; });
        // Gives a queued reply the chance to arrive, so the silence below is not just a missing
        // frame.
        comm->onUpdate();
        EXPECT_FALSE(called);
        EXPECT_EQ(comm->getGameLib().pendingRequests(), 1u) << "the request waits, as on a silent native side";
    }
    auto android = NComm::initInstance(nullptr, Platform::Android, false);
    // The facade tests rely on this: without its Java class the Android bridge answers nothing,
    // and a test can play the native side.
    EXPECT_FALSE(static_cast<Android&>(*android).hasJavaClass());
}

TEST_F(NCommTest, OSXRepliesAreQueuedForTheMainThread) {
    auto comm = NComm::initInstance(nullptr, Platform::OSX, false);
    auto& osx = static_cast<OSX&>(*comm);
    std::optional<bool> available;
    comm->getGameLib().isAvailable([&](bool a) { available = a; });
    // Joining at once puts the message in the queue before the checks and keeps the two threads
    // from touching the result together.
    std::thread([&] {
        osx.onOSXMessage(Json{{"co", 1}, {"c", 23}, {"r", 1}, {"a1", 1}, {"a2", 0}, {"d", nullptr}});
    }).join();
    EXPECT_FALSE(available.has_value());
    // Frames drain the queue, so the callback runs on the thread that steps the driver.
    step(0.1f);
    EXPECT_EQ(available, true);
}

TEST_F(NCommTest, DestroyedBridgeIsUnboundFromTheDriver) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto* bh = CoreNativeBehaviour::instance();
    ASSERT_EQ(bh->getNComm(), comm.get());
    auto second = NComm::create<RecordingComm>(nullptr, false);
    EXPECT_EQ(bh->getNComm(), comm.get()) << "a live driver is not rebound";
    comm.reset();
    // The driver is left without a bridge and does not move on to the second one, so a late
    // message and a frame must both cope with none.
    EXPECT_EQ(bh->getNComm(), nullptr);
    EXPECT_NO_THROW(bh->onNativeMessage(R"({"co":1,"c":23,"r":1,"a1":1,"a2":0,"d":null})"));
    step(0.1f);
}

TEST_F(NCommTest, ExternalClaimStopsDispatch) {
    class Claiming : public RecordingComm {
    protected:
        friend class NComm;
        using RecordingComm::RecordingComm;

    public:
        // Returning true claims the message, and normal dispatch is then skipped.
        bool handleExternalComponentCommand(std::int32_t component, std::int32_t, std::int32_t, std::int32_t,
                                            std::int32_t, const Json&) override {
            return component == NComm::COMP_GAME_LIB;
        }
    };
    auto comm = NComm::create<Claiming>(nullptr, false);
    bool called = false;
    comm->getGameLib().isAvailable([&](bool) { called = true; });
    // The reply fits pending request 1 in every other way, so only the claim can keep the callback
    // from running.
    comm->onNativeMessage(1, GameLib::R_IS_AVAILABLE, 1, 1, 0, Json());
    EXPECT_FALSE(called);
}

} // namespace
} // namespace grove::test
