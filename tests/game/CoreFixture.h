// The real game core on the simulator bridge, with its stores in a temporary directory and every message
// it sends recorded.
#pragma once

#include "../native/NativeTestSupport.h"

#include "game/GCore.h"
#include "native/Ads.h"
#include "native/GameLib.h"
#include "native/Misc.h"

#include "storage/BGTask.h"
#include "storage/Storage2.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace grove::test {

class CoreFixture : public BridgeTest {
protected:
    void SetUp() override {
        BridgeTest::SetUp();
        GCore::resetInstance();
        std::string tmpl = (std::filesystem::temp_directory_path() / "gcore-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        Storage2::Environment env;
        env.persistentDataPath = dir_.string();
        Storage2::setEnvironment(env);
    }
    void TearDown() override {
        if (GCore::hasInstance())
            settle();
        GCore::resetInstance();
        BGTask::waitIdle();
        BridgeTest::TearDown();
        std::filesystem::remove_all(dir_);
    }

    // The core of this "process", created on first use and traced.
    GCore& core() {
        const bool fresh = !GCore::hasInstance();
        GCore& c = GCore::get();
        if (fresh)
            c.getNComm().setTrace([this](bool sent, const NativeMessage& m) {
                if (sent)
                    this->sent.push_back(m);
            });
        return c;
    }
    // Starts the core and lets the simulator answer until start-up has ended.
    void init() {
        bool done = false;
        core().initCore([&done] { done = true; });
        settle();
        ASSERT_TRUE(done) << "start-up never ended";
    }
    // Ends this core as a process exit would (after its stores have written) and starts the next one.
    void restart() {
        settle();
        GCore::resetInstance();
        BGTask::waitIdle();
        CoreNativeBehaviour::destroyInstance();
        sent.clear();
        init();
    }
    // Lets background store work finish and its results come back.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            BGTask::waitIdle();
            step(0.3f, 0.3f);
        }
    }
    // The second interactive sign-in of the simulator succeeds.
    void signIn() {
        core().gamesServicesLogin();
        ASSERT_TRUE(core().isLoggedInGameServices());
    }
    // Tells the core that an interstitial is ready, as the native side would.
    void interstitialLoaded() {
        core().getNComm().onNativeMessage(NComm::COMP_ADS, Ads::R_INT_AD_STATUS, 0, 1, 0, Json());
    }
    void interstitialVisible(bool visible) {
        core().getNComm().onNativeMessage(NComm::COMP_ADS, Ads::R_INT_AD_SHOW_STATUS, 0, visible ? 1 : 0, 0, Json());
    }
    void setTotal(std::int64_t total) { core().getTransactionsLog().set("ts", total); }

    // Plays a run: `groups` groups at the multiplier, every log of each chopped.
    void playRun(int groups, int multiplier = 1) {
        core().onGameStarted();
        for (int g = 0; g < groups; ++g) {
            const LogGroup group = core().getNewLogGroup(multiplier);
            for (int i = 0; i < group.getGroupCount(); ++i)
                core().onLogHit(true);
        }
    }
    // Ends the run and returns its result (the flow must have reached it).
    GameEndedResult endRun() {
        std::optional<GameEndedResult> result;
        core().onGameEnded([&](GameEndedResult r) { result = std::move(r); }, {}, {});
        EXPECT_TRUE(result) << "the end flow never reached its result";
        return result ? *result : GameEndedResult(false, false, 0, 0, Character::None);
    }

    std::size_t countSent(std::int32_t component, std::int32_t command) const {
        return static_cast<std::size_t>(std::count_if(sent.begin(), sent.end(), [&](const NativeMessage& m) {
            return m.component == component && m.command == command;
        }));
    }
    const NativeMessage* lastSent(std::int32_t component, std::int32_t command) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->component == component && it->command == command)
                return &*it;
        return nullptr;
    }

    std::filesystem::path dir_;
    std::vector<NativeMessage> sent;
};

} // namespace grove::test
