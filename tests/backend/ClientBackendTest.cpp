// The game's client and the backend together over 127.0.0.1, on SQLite and on PostgreSQL: a request to
// friends registered, answered, completed and granted; a progress store mirrored to the backend from two
// devices of one Facebook player, with a conflict merged.
#include "BackendTestSupport.h"

#include "native/FacebookTestSupport.h"

#include "native/FBRequestManager.h"
#include "native/FBStorageProvider.h"
#include "storage/CloudLogStorage2.h"
#include "storage/host/TestHostComm.h"

namespace grove::test {
namespace {

// Takes only the parameter interface, because TestWithParam would bring in a second testing::Test
// base beside the one that FacebookFixture supplies.
class ClientBackendTest : public FacebookFixture, public testing::WithParamInterface<Database> {
protected:
    void SetUp() override {
        FacebookFixture::SetUp();
        std::string why;
        // A skip leaves here before backend_ exists; TearDown still runs, and resetting the empty
        // pointer does nothing.
        if (!RunningBackend::configure(GetParam(), backendDir_.path(), config_, why))
            GTEST_SKIP() << why;
        backend_ = std::make_unique<RunningBackend>(config_);
    }
    // The devices go first and the backend last, so the server is still listening while the
    // clients finish their work.
    void TearDown() override {
        devices_.clear();
        FacebookFixture::TearDown();
        backend_.reset();
    }
    // A core on the simulator whose tokens the backend accepts.
    FacadeCore& signedInCore() {
        auto& core = facebookCore();
        // The key is set before the login, so that tokens are signed with the one
        // RunningBackend::configure gave the service; with another key its answers would be 401.
        sim(core).fbSimulation().tokenKey = TEST_TOKEN_KEY;
        core.setFBLoginCB([](const FBLoginData&) {}, {});
        core.fbLogin(true, false);
        return core;
    }

    // One device of the player: its own game-services account and files, the simulator for Facebook.
    struct Device {
        Device(const std::string& backendBase, HostCloud& cloud, const std::string& gsUser) {
            fb = std::make_unique<BaseCore>(false, Platform::Other);
            // The cast holds only because the core was made for Platform::Other on the line
            // before.
            auto& simulator = static_cast<Other&>(fb->getNComm());
            simulator.fbSimulation().available = true;
            simulator.fbSimulation().tokenKey = TEST_TOKEN_KEY;
            host = TestHostComm::make(cloud);
            cloudCore = std::make_unique<ManualCloudCore>(*host);
            CloudStorage2::Providers providers;
            auto p = std::make_unique<FBStorageProvider>(*fb, backendBase);
            // Ownership moves on into the store's provider list; this plain pointer is kept for
            // the checks and must not be used once the store is gone.
            provider = p.get();
            providers.push_back(std::move(p));
            store = std::make_unique<CloudLogStorage2>("tsl", std::string("#Rw!9pLq%Tz7&uKe*2N"), false, *cloudCore,
                                                       nullptr, std::move(providers));
            Storage2::masterInit({{"tsl", store.get()}}, true, false, nullptr);
            user.id = gsUser;
        }
        // The store is dropped while the cores it refers to still exist, and background tasks are
        // waited for before the remaining members are destroyed.
        ~Device() {
            store.reset();
            BGTask::waitIdle();
        }
        std::unique_ptr<BaseCore> fb;
        std::unique_ptr<TestHostComm> host;
        std::unique_ptr<ManualCloudCore> cloudCore;
        std::unique_ptr<CloudLogStorage2> store;
        FBStorageProvider* provider = nullptr;
        UserInfo user;
    };
    // The vector holds pointers, so a reference returned here stays valid when a second device is
    // added.
    Device& device(const std::string& gsUser) {
        devices_.push_back(std::make_unique<Device>(backend_->base(), cloud_, gsUser));
        return *devices_.back();
    }
    // One step's result can start the next: a web answer may lead to a delivery, and that to
    // another request. Eight rounds let such chains run out, advancing each device's cloud core by
    // 2.4 in all.
    void settleAll() {
        for (int i = 0; i < 8; ++i) {
            waitWeb();
            for (auto& d : devices_) {
                d->host->deliver();
                d->cloudCore->advance(0.3f);
            }
        }
    }

    TempDir backendDir_{"grove-client-backend"};
    backend::BackendConfig config_;
    std::unique_ptr<RunningBackend> backend_;
    HostCloud cloud_;
    std::vector<std::unique_ptr<Device>> devices_;
};

TEST_P(ClientBackendTest, InviteAnswerCompleteGrant) {
    auto& core = signedInCore();
    std::vector<std::string> recipients;
    core.fbInvite("Join", "Chop with me", [&](bool ok, const std::string&, const auto& r, const auto&, const auto&) {
        EXPECT_TRUE(ok);
        recipients = r;
    });
    // Checked without waiting, so the simulator has to call back inside fbInvite.
    EXPECT_EQ(recipients.size(), 2u);

    auto& m = core.getFBRequestManager();
    // Has to be set before the requests below are sent, since the port is chosen anew for each
    // run.
    m.setRequestsUrl(backend_->base() + backend::BackendService::REQUESTS_PATH);
    std::vector<std::string> granted, typesCompleted;
    // The third callback decides on the client when a request has enough answers. It counts them
    // without asking who was invited, which leaves that check to the backend.
    m.setOnRequestCB(
        core.getStorage("fbq"), [](const FBRequestData&) {},
        [&](const std::vector<std::string>& types) { typesCompleted = types; },
        [&m](const std::string& data) { return m.getAnswers()[data].size() >= 2; },
        [&](const std::string& data) { granted.push_back(data); });

    std::vector<bool> sent;
    m.requestFromFriends("life", 2, "Help!", "Send me a life", [&](bool ok) { sent.push_back(ok); });
    m.requestFromFriends("axe", 2, "Help!", "Send me an axe", [&](bool ok) { sent.push_back(ok); });
    waitWeb();
    EXPECT_EQ(sent, (std::vector<bool>{true, true}));

    // Two friends answer "life"; for "axe" one friend and someone the request never reached.
    sim(core).simulateFBIncomingRequest("fb1002", "life");
    sim(core).simulateFBIncomingRequest("fb1003", "life");
    sim(core).simulateFBIncomingRequest("fb1004", "axe");
    sim(core).simulateFBIncomingRequest("fb9999", "axe");
    EXPECT_EQ(sim(core).fbPendingIncomingRequests(), 0u);
    // Both types have two answers by now, so the client's own count passes "axe" as well as
    // "life"; the difference in the result comes from the backend.
    m.checkCompletedRequests();
    waitWeb();
    EXPECT_EQ(granted, std::vector<std::string>{"life"}) << "the backend refused the uninvited answer";
    // A granted request's answers are removed, so that they cannot be counted towards the next
    // one.
    EXPECT_EQ(m.getAnswers().count("life"), 0u);
    EXPECT_EQ(m.getAnswers().at("axe").size(), 2u) << "kept for a later check";

    // The owner's next storage answer reports the completion.
    auto reply = backend_->storage(
        {{"a", "grove-sim-app"}, {"u", "fb1001"}, {"n", "tsl"}, {"t", simToken("grove-sim-app", "fb1001")}});
    // Asked as the simulator's own app and user, this shows that the completion was recorded by
    // the service and not just granted on the client.
    EXPECT_EQ(reply.json.value("r", ""), "life");
}

TEST_P(ClientBackendTest, AStoreMirroredFromTwoDevicesMergesAConflict) {
    auto& a = device("gs-phone");
    a.store->setUser(a.user);
    a.fb->getMisc().fbLogin(false, false);
    // The login alone does not make the provider available at once; the web calls behind it have
    // to be answered first.
    settleAll();
    ASSERT_TRUE(a.provider->isAvailable());
    a.store->addTransaction(1, 10);
    a.store->commit();
    settleAll();
    // The first save was based on version 0 and became 1.
    EXPECT_EQ(a.provider->getLastDataVersion(), 1);

    auto& b = device("gs-tablet");
    b.store->setUser(b.user);
    b.fb->getMisc().fbLogin(false, false);
    settleAll();
    ASSERT_TRUE(b.provider->isAvailable());
    // The two devices have different game-services accounts, so the value can only have come
    // through the Facebook player's copy on the backend.
    EXPECT_EQ(b.store->getItemValue(1, 0), 10) << "the phone's progress reached the tablet";

    // Both play without hearing of each other; the phone saves first.
    a.store->addTransaction(1, 17);
    a.store->commit();
    settleAll();
    EXPECT_EQ(a.provider->getLastDataVersion(), 2);
    b.store->addTransaction(2, 5);
    b.store->commit(); // saved on version 1: the backend answers with the phone's copy, the tablet merges
    settleAll();
    // A transaction sets the item's value and does not add to it: 10 and then 17 reads as 17, not
    // 27. Item 2 was changed on the tablet alone and has to survive the merge.
    EXPECT_EQ(b.store->getItemValue(1, 0), 17);
    EXPECT_EQ(b.store->getItemValue(2, 0), 5);
    // The save on version 1 was refused, the merge took in version 2, and the repeated save made
    // 3.
    EXPECT_EQ(b.provider->getLastDataVersion(), 3) << "the merged copy was saved on top";

    a.store->addTransaction(1, 18);
    a.store->commit();
    settleAll();
    EXPECT_EQ(a.store->getItemValue(1, 0), 18);
    // The phone never set item 2 itself, so the 5 shows that it merged version 3 before its own
    // save became 4.
    EXPECT_EQ(a.store->getItemValue(2, 0), 5) << "the tablet's progress reached the phone";
    EXPECT_EQ(a.provider->getLastDataVersion(), 4);
    const auto stored = backend_->storage(
        {{"a", "grove-sim-app"}, {"u", "fb1001"}, {"n", "tsl"}, {"t", simToken("grove-sim-app", "fb1001")}});
    // Read straight from the service, because getLastDataVersion() gives only what each client
    // believes.
    EXPECT_EQ(stored.json.value("v", 0), 4);
}

INSTANTIATE_TEST_SUITE_P(Databases, ClientBackendTest, testing::Values(Database::SQLite, Database::PostgreSQL),
                         databaseName);

} // namespace
} // namespace grove::test
