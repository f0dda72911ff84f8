// The Facebook storage provider against a storage service on 127.0.0.1 that answers what each test
// scripts: loads, saves, versions, retries, stale answers and sign-in changes.
#include "FacebookTestSupport.h"

#include "native/BridgeCloudCore.h"
#include "native/FBStorageProvider.h"

#include <atomic>
#include <condition_variable>
#include <deque>

namespace grove::test {
namespace {

using Reply = std::pair<int, std::string>;

// The service belongs to the fixture and outlives the cores and providers that a test creates, so
// its list of seen requests keeps growing across them.
class FBStorageProviderTest : public FacebookFixture {
protected:
    // Answers in order; after the script, {"v":1,"o":1}.
    void script(std::vector<Reply> replies) {
        // The answer function outlives this call and must be copyable, which a mutex is not, so
        // queue and mutex are shared. The lock is there because answers are made outside the
        // test's own flow, while it waits.
        auto queue = std::make_shared<std::deque<Reply>>(replies.begin(), replies.end());
        auto mutex = std::make_shared<std::mutex>();
        service.setAnswer([queue, mutex](const FormService::Seen&) {
            std::lock_guard lock(*mutex);
            if (queue->empty())
                return Reply(200, R"({"v":1,"o":1})");
            auto r = queue->front();
            queue->pop_front();
            return r;
        });
    }
    // The fixture keeps ownership; the reference is valid until fb is reset. Tests that call this
    // repeatedly reset fb first, since assigning cloudCore destroys the object the old provider
    // was initialised with.
    FBStorageProvider& provider(FacadeCore& core) {
        cloudCore = std::make_unique<BridgeCloudCore>(core.getNComm());
        fb = std::make_unique<FBStorageProvider>(core, service.base());
        fb->init(
            *cloudCore,
            [this](const std::optional<std::string>& data, const std::optional<UserInfo>& user) {
                delivered.push_back(data.value_or("<none>") + "@" + (user ? user->id : "-"));
            },
            "tsl");
        return *fb;
    }
    void TearDown() override {
        // The provider goes first because it was given both cloudCore and the core that the base
        // class tears down.
        fb.reset();
        cloudCore.reset();
        FacebookFixture::TearDown();
    }

    FormService service{FBStorageProvider::STORAGE_PATH};
    std::unique_ptr<BridgeCloudCore> cloudCore;
    std::unique_ptr<FBStorageProvider> fb;
    std::vector<std::string> delivered;
};

TEST_F(FBStorageProviderTest, LoadAnswerWithOnlyAVersionMakesTheProviderAvailableWithoutACopy) {
    auto& core = facebookCore();
    // The version comes as text here and must still be read as 7.
    script({{200, R"({"v":"7"})"}});
    auto& p = provider(core);
    EXPECT_FALSE(p.isAvailable());
    core.fbLogin(false, false);
    waitWeb();
    EXPECT_TRUE(p.isAvailable());
    EXPECT_EQ(p.getLastDataVersion(), 7);
    EXPECT_FALSE(p.getData().has_value());
    EXPECT_EQ(delivered, std::vector<std::string>{"<none>@fb1001"}) << "no main user yet: a null copy is delivered";
    EXPECT_EQ(p.getCryptUser()->id, "fb1001");

    const auto seen = service.seen();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].order, (std::vector<std::string>{"a", "u", "n", "t"}));
    EXPECT_EQ(seen[0].fields.at("a"), "grove-sim-app");
    EXPECT_EQ(seen[0].fields.at("n"), "tsl");
}

TEST_F(FBStorageProviderTest, SaveFormValuesArePercentEncodedOnce) {
    auto& core = facebookCore();
    script({{200, R"({"v":3,"d":"old"})"}});
    auto& p = provider(core);
    core.fbLogin(false, false);
    waitWeb();
    p.setNewData(std::nullopt, "a+b/c=d==&x y%");
    waitWeb();
    const auto seen = service.seen();
    ASSERT_EQ(seen.size(), 2u);
    // The values must be encoded exactly once. A raw + would be read back as a space, and encoding
    // twice would turn %2B into %252B. The space itself becomes %20, and v=3 is the version from
    // the load.
    EXPECT_NE(seen[1].body.find("&n=tsl&d=a%2Bb%2Fc%3Dd%3D%3D%26x%20y%25&v=3&t=sim1%3A"), std::string::npos)
        << seen[1].body;
    EXPECT_EQ(seen[1].fields.at("d"), "a+b/c=d==&x y%");
}

TEST_F(FBStorageProviderTest, SaveAcceptedUpdatesTheVersionAConflictDeliversTheServersCopy) {
    auto& core = facebookCore();
    std::vector<std::string> completed;
    core.getMisc().addFBLoginCB({}, {}, {}, [&](const std::string& t) { completed.push_back(t); });
    // In order: the load, an accepted save ("o") and a conflict ("c"). The "r" of the accepted
    // save reaches the fourth login callback as "life".
    script({{200, R"({"v":2,"d":"server-2"})"},
            {200, R"({"v":3,"o":1,"r":"life"})"},
            {200, R"({"v":5,"c":1,"d":"server-5"})"}});
    auto& p = provider(core);
    p.setMainUser(std::nullopt, false);
    core.fbLogin(false, false);
    waitWeb();
    EXPECT_EQ(delivered, std::vector<std::string>{"server-2@fb1001"});

    p.setNewData(std::nullopt, "mine-1");
    waitWeb();
    EXPECT_EQ(p.getLastDataVersion(), 3);
    EXPECT_EQ(p.getData(), "mine-1");
    EXPECT_EQ(delivered.size(), 1u) << "an accepted save delivers nothing";
    EXPECT_EQ(completed, std::vector<std::string>{"life"});

    p.setNewData(std::nullopt, "mine-2");
    waitWeb();
    // In a conflict the server wins: version and copy are replaced by the server's, "mine-2" is
    // dropped, and the new copy is delivered.
    EXPECT_EQ(p.getLastDataVersion(), 5);
    EXPECT_EQ(p.getData(), "server-5");
    EXPECT_EQ(delivered, (std::vector<std::string>{"server-2@fb1001", "server-5@fb1001"}));
    // Index 2 is the second save, after the load and the first save. It must carry version 3 from
    // the accepted save, not 2 from the load.
    EXPECT_EQ(service.seen()[2].fields.at("v"), "3");
}

TEST_F(FBStorageProviderTest, ASecondSaveWhileTheFirstIsInFlightMakesTheFirstAnswerStale) {
    auto& core = facebookCore();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    int saves = 0;
    service.setAnswer([&](const FormService::Seen& s) {
        // Only saves carry "d", so a request without it is the load, which is answered at once and
        // not counted.
        if (!s.fields.count("d"))
            return Reply(200, R"({"v":1})");
        std::unique_lock lock(m);
        if (++saves == 1) {
            // Waiting gives up the lock, so the second save can enter and be answered while this
            // one hangs. Its version 40 would stand out if the late answer were applied.
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
            return Reply(200, R"({"v":40,"o":1})");
        }
        return Reply(200, R"({"v":2,"o":1})");
    });
    auto& p = provider(core);
    core.fbLogin(false, false);
    waitWeb();
    p.setNewData(std::nullopt, "first");
    for (int i = 0; i < 200 && saves == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The second save may start only after the first has reached the service, otherwise there
    // would be no answer to become stale.
    p.setNewData(std::nullopt, "second");
    for (int i = 0; i < 200 && saves < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        // Changing the flag under the lock keeps the waiting answer from missing the signal
        // between its check and its sleep.
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    waitWeb();
    EXPECT_EQ(p.getLastDataVersion(), 2) << "the first save's answer was ignored";
    EXPECT_EQ(p.getData(), "second");
}

TEST_F(FBStorageProviderTest, LoggingOutClearsTheCopyAndAnotherUserLoadsAgain) {
    auto& core = facebookCore();
    script({{200, R"({"v":4,"d":"copy"})"}, {200, R"({"v":9,"d":"other"})"}});
    auto& p = provider(core);
    core.fbLogin(false, false);
    waitWeb();
    ASSERT_TRUE(p.isAvailable());
    core.fbLogout();
    EXPECT_FALSE(p.isAvailable());
    EXPECT_FALSE(p.getData().has_value());
    EXPECT_FALSE(p.getCryptUser().has_value());

    // The simulated player is replaced before the new login, so the same login call now signs in
    // another user and must trigger a load of that user's data.
    sim(core).fbSimulation().player = {"fb7777", "Other Player"};
    core.fbLogin(false, false);
    waitWeb();
    EXPECT_EQ(p.getData(), "other");
    EXPECT_EQ(service.seen().back().fields.at("u"), "fb7777");
}

TEST_F(FBStorageProviderTest, BadLoadAnswersAreRetriedFiveTimesTransportErrorsForever) {
    struct Case {
        const char* name;
        Reply reply;
        std::size_t requestsAfterTenMinutes; // the first load and one retry a minute while allowed
    };
    // The 6 is the first load plus five retries; the 11 is the first load plus one retry in each
    // of the ten minutes. An empty body with status 200 counts as a transport error, whereas an
    // unusable JSON answer uses up the five tries.
    const std::vector<Case> cases = {
        {"not JSON", {200, "<html>"}, 6},         {"empty object", {200, "{}"}, 6},
        {"no version", {200, R"({"d":"x"})"}, 6}, {"version not a number", {200, R"({"v":"7a"})"}, 6},
        {"HTTP error", {500, "{}"}, 11},          {"empty body", {200, ""}, 11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& core = facebookCore();
        // The service remembers requests of earlier cases, so each case counts from here.
        const std::size_t before = service.seen().size();
        service.setAnswer([reply = c.reply](const FormService::Seen&) { return reply; });
        auto& p = provider(core);
        core.fbLogin(false, false);
        for (int minute = 0; minute < 10; ++minute) {
            // The pending answer has to arrive before time moves on, because the retry is
            // scheduled by the answer.
            waitWeb();
            step(60.0f, 0.5f);
        }
        waitWeb();
        EXPECT_EQ(service.seen().size() - before, c.requestsAfterTenMinutes);
        EXPECT_FALSE(p.isAvailable());
        // The provider must be gone before its core is closed, and the next case starts with a new
        // pair.
        fb.reset();
        closeCore();
    }
}

TEST_F(FBStorageProviderTest, BadSaveAnswersAreRetriedFiveTimesTransportErrorsForever) {
    const struct {
        const char* name;
        Reply reply;
        std::size_t savesAfterTwoMinutes; // the save and one retry every 10 s while allowed
    } cases[] = {
        {"neither accepted nor a conflict", {200, R"({"v":3})"}, 6},
        {"conflict without a version", {200, R"({"c":1,"d":"x"})"}, 6},
        {"not JSON", {200, "oops"}, 6},
        {"HTTP error", {503, "{}"}, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& core = facebookCore();
        std::atomic<std::size_t> saves{0};
        service.setAnswer([&saves, reply = c.reply](const FormService::Seen& s) {
            if (!s.fields.count("d"))
                return Reply(200, R"({"v":2})");
            // Counting here leaves out the load, which was answered above. The counter is atomic
            // because the service's answers and the test may touch it from different threads.
            ++saves;
            return reply;
        });
        auto& p = provider(core);
        core.fbLogin(false, false);
        waitWeb();
        p.setNewData(std::nullopt, "mine");
        for (int i = 0; i < 12; ++i) {
            waitWeb();
            step(10.0f, 0.5f);
        }
        waitWeb();
        EXPECT_EQ(saves.load(), c.savesAfterTwoMinutes);
        EXPECT_EQ(p.getLastDataVersion(), 2) << "no bad answer changes the version";
        fb.reset();
        closeCore();
    }
}

TEST_F(FBStorageProviderTest, AnAnswerForAPreviousUserIsIgnored) {
    auto& core = facebookCore();
    std::mutex m;
    std::condition_variable cv;
    bool release = false;
    service.setAnswer([&](const FormService::Seen& s) {
        // The first user's answer is held back until the second user's load is under way, so it
        // comes late and for the wrong user.
        if (s.fields.at("u") == "fb1001") {
            std::unique_lock lock(m);
            cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
            return Reply(200, R"({"v":3,"d":"for-1001"})");
        }
        return Reply(200, R"({"v":8,"d":"for-2002"})");
    });
    auto& p = provider(core);
    core.fbLogin(false, false);
    sim(core).fbSimulation().player = {"fb2002", "Second"};
    core.getMisc().fbLogin(false, false); // another user signs in while the first load is on the wire
    // Waits up to a second for the second load to reach the service. Releasing earlier could let
    // the first answer in before the change of user had its effect on the wire.
    for (int i = 0; i < 100 && service.seen().size() < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    {
        std::lock_guard lock(m);
        release = true;
    }
    cv.notify_all();
    waitWeb();
    EXPECT_EQ(p.getData(), "for-2002");
    EXPECT_EQ(p.getLastDataVersion(), 8);
    // A single delivery proves that the late copy was neither kept nor handed out in passing.
    EXPECT_EQ(delivered, std::vector<std::string>{"for-2002@fb2002"});
}

} // namespace
} // namespace grove::test
