// Shared fixtures of the bridge tests: a bridge that records what it sends, a small core, log capture.
#pragma once

#include "native/CoreNativeBehaviour.h"
#include "native/NComm.h"
#include "native/NativeMessage.h"
#include "native/NativeWire.h"

#include "engine/log/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace grove::test {

// Stands where a native side would be: keeps every message it is asked to deliver.
class RecordingComm : public NComm {
public:
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override {
        sent.push_back(NativeMessage{component, command, reqId, arg1, arg2, data});
    }
    // Delivers a reply as the native side would, through the driver's text entry point.
    void replyText(const NativeMessage& m);

    std::vector<NativeMessage> sent;
    bool listenerReady = false;

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override { listenerReady = true; }
};

// A services core reduced to what the bridge asks of it.
class TestCore : public NCommCore {
public:
    std::unique_ptr<BaseComp> getCustComponent(std::int32_t comp, NComm& nc) override {
        if (!withCustom)
            return nullptr;
        return std::make_unique<BaseComp>(comp, nc);
    }
    void setActiveState(bool state) override { states.push_back(state); }

    bool withCustom = false;
    std::vector<bool> states;
};

// Every test starts without a driver and leaves none behind.
class BridgeTest : public ::testing::Test {
protected:
    void SetUp() override { CoreNativeBehaviour::destroyInstance(); }
    void TearDown() override {
        engine::Log::setSink({});
        CoreNativeBehaviour::destroyInstance();
    }
    // Steps frames of game time; the queue's clock moves with it so queued work drains as in a game.
    void step(float seconds, float dt = 0.1f) {
        auto* bh = CoreNativeBehaviour::instance();
        ASSERT_NE(bh, nullptr);
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            queueClock_ += std::chrono::milliseconds(static_cast<int>(dt * 1000));
            bh->update(dt, queueClock_);
        }
    }
    void captureLog() {
        engine::Log::setSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
            logLines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }

    std::vector<std::string> logLines;
    CQueue::Clock::time_point queueClock_ = CQueue::Clock::now();
};

inline void RecordingComm::replyText(const NativeMessage& m) {
    CoreNativeBehaviour::getInstance(this).onNativeMessage(NativeWire::encodeReply(m));
}

} // namespace grove::test
