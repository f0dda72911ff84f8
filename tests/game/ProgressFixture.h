// A real progress store in a temporary directory, loaded and ready, for the rules that live on it.
#pragma once

#include "../storage/TestSupport.h"

#include "game/ProgressStore.h"
#include "storage/Storage2.h"

#include "engine/log/Log.h"

#include <memory>
#include <string>
#include <vector>

namespace grove::test {

class ProgressFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = makeTempDir("gcore");
        Storage2::setEnvironment({dir_.string()});
        open();
    }
    void TearDown() override {
        engine::Log::setSink({});
        progress_.reset();
        store_.reset();
        BGTask::waitIdle();
        fs::remove_all(dir_);
    }
    // Loads the store from disk again, as the next launch would.
    void open() {
        progress_.reset();
        store_ = std::make_unique<Storage2>("tsl", std::string("pw"), false);
        Storage2::masterInit({{"tsl", store_.get()}}, false, false, [] {});
        main_.settle();
        progress_ = std::make_unique<ProgressStore>(*store_);
    }
    void reopen() {
        main_.settle();
        open();
    }
    void captureLog() {
        engine::Log::setSink([this](engine::LogLevel, std::string_view tag, std::string_view message) {
            logLines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }

    fs::path dir_;
    ManualMainThread main_;
    std::unique_ptr<Storage2> store_;
    std::unique_ptr<ProgressStore> progress_;
    std::vector<std::string> logLines;
};

} // namespace grove::test
