/*
 * Tests the per-frame driver behind the bridge: timers, work queued from other threads, frame
 * hooks, activity changes and web requests. Creating a bridge also brings the driver into being,
 * so tests do that first and then reach it through instance(). Time moves only when update or step
 * is called, which makes the timer results exact. Web transfers run outside the frame against a
 * local server, and their callbacks wait for the next frame.
 */
#include "NativeTestSupport.h"

#include "native/GameLibTypes.h"
#include "support/LocalHttpServer.h"

#include <mutex>
#include <thread>

namespace grove::test {
namespace {

using namespace std::chrono_literals;

class CoreNativeBehaviourTest : public BridgeTest {};

// The timer adds up the time passed to update: 0.3 and 0.2 reach the delay of 0.5, and the 0
// between them adds nothing. It fires once and is then removed.
TEST_F(CoreNativeBehaviourTest, WaitForSecondsCountsGameTime) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto* bh = CoreNativeBehaviour::instance();
    int runs = 0;
    CoreNativeBehaviour::waitForSeconds(0.5f, [&] { ++runs; });
    bh->update(0.3f);
    EXPECT_EQ(runs, 0);
    bh->update(0.0f); // a paused game: no game time passes
    EXPECT_EQ(runs, 0);
    bh->update(0.2f);
    EXPECT_EQ(runs, 1);
    bh->update(5.0f);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(bh->pendingTimers(), 0u);
}

TEST_F(CoreNativeBehaviourTest, TimersFireInDueOrderAndZeroDelayWaitsAFrame) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto* bh = CoreNativeBehaviour::instance();
    std::vector<int> order;
    CoreNativeBehaviour::waitForSeconds(1.0f, [&] { order.push_back(2); });
    // Registered second but due first, so it shows that order follows the due time. The timer it
    // adds while update is running waits for the next update, even with a delay of 0.
    CoreNativeBehaviour::waitForSeconds(0.5f, [&] {
        order.push_back(1);
        CoreNativeBehaviour::waitForSeconds(0.0f, [&] { order.push_back(3); });
    });
    // An exception from a timer must not leave update or stop the timers still to come.
    CoreNativeBehaviour::waitForSeconds(1.0f, [] { throw std::runtime_error("timer bug"); });
    bh->update(1.0f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    bh->update(0.016f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// The order is the point here: both calls are made before the bridge creates the driver. Such work
// is lost, not kept for later, even though the step is well past the delay of 0.1.
TEST_F(CoreNativeBehaviourTest, WithoutADriverQueuedAndTimedWorkIsDropped) {
    int runs = 0;
    CoreNativeBehaviour::run([&] { ++runs; });
    CoreNativeBehaviour::waitForSeconds(0.1f, [&] { ++runs; });
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    step(1.0f);
    EXPECT_EQ(runs, 0);
}

TEST_F(CoreNativeBehaviourTest, RunFromAnotherThreadExecutesOnTheFrameLoop) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    // A default id matches no running thread, so the check also fails if the callback never runs.
    std::thread::id ranOn;
    // The join makes sure the work is queued before the frames run. The inner callback runs later
    // on this thread, so ranOn needs no lock.
    std::thread([&] { CoreNativeBehaviour::run([&] { ranOn = std::this_thread::get_id(); }); }).join();
    step(0.3f);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// step(0.3f) makes three frames of 0.1, and each one calls both hooks once.
TEST_F(CoreNativeBehaviourTest, FramePumpsBridgeAndBundleManagerHook) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    int bridge = 0, bundles = 0;
    comm->setOnUpdateCB([&] { ++bridge; });
    CoreNativeBehaviour::setABLoader([&] { ++bundles; });
    step(0.3f);
    EXPECT_EQ(bridge, 3);
    EXPECT_EQ(bundles, 3);
    // The bundle hook must still get its call in the frame where the bridge hook throws, which
    // raises its count from 3 to 4.
    comm->setOnUpdateCB([] { throw std::runtime_error("hook bug"); });
    EXPECT_NO_THROW(step(0.1f));
    EXPECT_EQ(bundles, 4);
}

TEST_F(CoreNativeBehaviourTest, ActivityChangesReachTheCore) {
    // Declared before the bridge, which holds its address, so that it is destroyed after it.
    TestCore core;
    auto comm = NComm::create<RecordingComm>(&core, false);
    auto* bh = CoreNativeBehaviour::instance();
    bh->onApplicationPause(true);
    bh->onApplicationPause(false);
    bh->onApplicationFocus(false);
    bh->onApplicationQuit();
    // The core is told whether it is active, so pausing gives false, resuming true, and losing
    // focus or quitting false.
    EXPECT_EQ(core.states, (std::vector<bool>{false, true, false, false}));
}

// A real server on 127.0.0.1 for the driver's web requests; the handlers run on the server's thread.
class Server {
public:
    std::string url(const char* path) const { return http.url(path); }

    // Guards body, which the server's thread writes and the test reads.
    std::mutex mutex;
    std::string body;
    // Stays the last member: the handlers use mutex and body, so both must exist before the server
    // starts and outlast it.
    LocalHttpServer http{[this](httplib::Server& server) {
        server.Get("/missing", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
        server.Get("/image", [](const httplib::Request&, httplib::Response& res) {
            // The explicit length of 6 keeps the zero byte and the "x" after it; a plain C string
            // would end before them.
            res.set_content(std::string("\x89PNG\0x", 6), "image/png");
        });
        server.Post("/form", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            body = req.body;
            res.set_content("{\"v\":1}", "application/json");
        });
    }};
};

// The callback holds a pointer to this object, so it must stay in place until the request has
// reported.
struct Result {
    int calls = 0;
    Bytes body;
    std::string error;
    NComm::WWWResult cb() {
        return [this](Bytes b, std::string e) {
            ++calls;
            body = std::move(b);
            error = std::move(e);
        };
    }
};

TEST_F(CoreNativeBehaviourTest, WebRequestsThroughTheBridge) {
    Server server;
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    auto* bh = CoreNativeBehaviour::instance();
    Result missing, image, form;
    comm->onWWWRequest("", std::nullopt, std::nullopt, {}); // nothing to do, nothing happens
    comm->onWWWRequest(server.url("/missing"), std::nullopt, std::nullopt, missing.cb());
    // The typed empty optional selects the overload that takes a form. Having no form makes it a
    // GET, the only method the server answers for this path.
    comm->onWWWRequest(server.url("/image"), std::optional<engine::WebForm>(), image.cb());
    comm->onWWWRequest(server.url("/form"), engine::WebForm{{"a", "app 1"}, {"u", "x&y"}}, form.cb());
    // Waits for the transfers alone and delivers nothing; the callbacks run in the step below.
    ASSERT_TRUE(bh->waitWebIdle(10s));
    EXPECT_EQ(missing.calls + image.calls + form.calls, 0) << "results wait for the frame";
    step(0.1f);
    EXPECT_EQ(missing.calls, 1);
    EXPECT_TRUE(missing.body.empty());
    EXPECT_NE(missing.error.find("404"), std::string::npos);
    EXPECT_EQ(image.body, (Bytes{0x89, 'P', 'N', 'G', 0, 'x'}));
    EXPECT_TRUE(image.error.empty());
    EXPECT_EQ(form.calls, 1);
    std::lock_guard lock(server.mutex);
    // In a form, a space is sent as %20 and an ampersand inside a value as %26, so that it does
    // not split the field.
    EXPECT_EQ(server.body, "a=app%201&u=x%26y");
}

TEST_F(CoreNativeBehaviourTest, AchievementImagesLoadOverHttp) {
    Server server;
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    Achievement withImage(Json{{"i", "a"}, {"p", 0}, {"m", server.url("/image")}});
    Achievement broken(Json{{"i", "b"}, {"p", 0}, {"m", server.url("/missing")}});
    // These records are built straight from JSON, so they have to be given the bridge that carries
    // out their web request.
    withImage.setNComm(comm.get());
    broken.setNComm(comm.get());
    std::optional<Bytes> good, bad;
    withImage.loadImage([&](Bytes b) { good = std::move(b); });
    broken.loadImage([&](Bytes b) { bad = std::move(b); });
    ASSERT_TRUE(CoreNativeBehaviour::instance()->waitWebIdle(10s));
    step(0.1f);
    EXPECT_EQ(good, (Bytes{0x89, 'P', 'N', 'G', 0, 'x'}));
    EXPECT_EQ(bad, Bytes{}) << "a failed load is delivered as no image";
}

// The counterpart of the request above with neither address nor callback: once there is a
// callback, an empty address must be reported to it, exactly once and with an error.
TEST_F(CoreNativeBehaviourTest, EmptyUrlWithACallbackReportsAnError) {
    auto comm = NComm::create<RecordingComm>(nullptr, false);
    Result result;
    comm->onWWWRequest("", std::nullopt, std::nullopt, result.cb());
    ASSERT_TRUE(CoreNativeBehaviour::instance()->waitWebIdle(10s));
    step(0.1f);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.error.empty());
}

} // namespace
} // namespace grove::test
