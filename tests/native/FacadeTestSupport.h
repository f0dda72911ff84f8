// Fixtures of the services facade tests: a core that records its hooks, stores in a temporary
// directory, and a log of every message the bridge sends and dispatches.
#pragma once

#include "NativeTestSupport.h"

#include "native/Ads.h"
#include "native/BaseCore.h"
#include "native/GameLib.h"
#include "native/Misc.h"

#include "storage/BGTask.h"
#include "storage/Storage2.h"
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace grove::test {

class FacadeCore : public BaseCore {
public:
    explicit FacadeCore(Platform platform = Platform::Other) : BaseCore(false, platform) {
        getNComm().setTrace([this](bool sent, const NativeMessage& m) { (sent ? this->sent : replies).push_back(m); });
    }

    // A store that joins the initial cloud load; the test reports its first data with cloudLoaded().
    Storage2& addCloud(const std::string& name) {
        return registerCloudStorage(std::make_unique<Storage2>(name, std::nullopt, false),
                                    [this, name](const std::optional<UserInfo>& user) {
                                        cloudUsers.push_back(name + ":" + (user ? user->id : std::string("-")));
                                    });
    }
    void cloudLoaded(const std::string& name) { onInitialCloudStorageDataLoad(getStorage(name)); }
    using BaseCore::onReportAchievement;

    // The last request of this component and command, or null.
    const NativeMessage* lastSent(std::int32_t component, std::int32_t command) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->component == component && it->command == command)
                return &*it;
        return nullptr;
    }
    std::size_t countSent(std::int32_t component, std::int32_t command) const {
        std::size_t n = 0;
        for (const auto& m : sent)
            n += m.component == component && m.command == command ? 1 : 0;
        return n;
    }
    // Answers the last request of `command` as the native side would.
    void answer(std::int32_t component, std::int32_t command, std::int32_t replyCommand, std::int32_t arg1,
                std::int32_t arg2, const Json& data = Json()) {
        const NativeMessage* request = lastSent(component, command);
        ASSERT_NE(request, nullptr) << "no request " << component << "/" << command;
        getNComm().onNativeMessage(component, replyCommand, request->reqId, arg1, arg2, data);
    }

    std::vector<std::string> events;
    std::vector<std::string> cloudUsers;
    std::vector<NativeMessage> sent;
    std::vector<NativeMessage> replies;
    bool consent = true;

protected:
    void onResume() override {
        events.push_back("onResume");
        BaseCore::onResume();
    }
    void onPause() override { events.push_back("onPause"); }
    void onConsentChanged(bool npa) override { events.push_back(npa ? "consent:npa" : "consent:personalised"); }
    bool shouldRequestConsent() override { return consent; }
    std::string onGetConsentPrivacyPolicyUrl() override { return "http://127.0.0.1/privacy"; }
    std::string onGetConsentPublisherId() override { return "pub-test"; }
};

class FacadeTest : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        dir_ = makeTempDir("facade");
        previousEnv_ = Storage2::environment();
        Storage2::Environment env;
        env.persistentDataPath = dir_.string();
        Storage2::setEnvironment(env);
    }
    void TearDown() override {
        cores_.clear();
        BGTask::waitIdle();
        BridgeTest::TearDown();
        Storage2::setEnvironment(previousEnv_);
        std::filesystem::remove_all(dir_);
    }
    FacadeCore& makeCore(Platform platform = Platform::Other) {
        cores_.push_back(std::make_unique<FacadeCore>(platform));
        return *cores_.back();
    }
    // Ends a core's life as a process exit would, after its stores have written.
    void closeCore() {
        settle();
        cores_.clear();
        BGTask::waitIdle();
        CoreNativeBehaviour::destroyInstance();
    }
    // Lets background store work finish and its results come back.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            BGTask::waitIdle();
            step(0.3f, 0.3f);
        }
    }
    // Runs initCore as far as the native side lets it; initCB leaves "initCB" in the core's events.
    // Returns how often initCB has run so far.
    static long initCalls(const FacadeCore& core) {
        return std::count(core.events.begin(), core.events.end(), "initCB");
    }
    long startInit(FacadeCore& core) {
        core.initCore([&core] { core.events.push_back("initCB"); });
        settle();
        return initCalls(core);
    }

    std::filesystem::path dir_;
    Storage2::Environment previousEnv_;
    std::vector<std::unique_ptr<FacadeCore>> cores_;
};

} // namespace grove::test
