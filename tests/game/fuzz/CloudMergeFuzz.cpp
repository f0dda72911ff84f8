// libFuzzer target for a whole cloud copy arriving at a device that has progress: the copy is handed over as the
// game services do (a load's answer or a conflict report), decoded and merged by the progress store and the
// game's progress view, saved, and loaded again by a new store. The all-time total and the best run never go
// below the device's own, nothing escapes the store's API, and the saved result loads again.
// The first byte: bit 0 picks the conflict report, bit 1 hands the bytes over as they are (otherwise they are a
// JSON document the cloud side encrypts, so the fuzzer reaches the merge rather than the cipher).
#include "game/ProgressStore.h"

#include "fuzz/FuzzMainQueue.h"

#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"
#include "storage/CloudLogStorage2.h"
#include "storage/StoreCodec.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;
using grove::CloudLogStorage2;
using grove::CloudStorage2;
using grove::ProgressStore;
using Dict = grove::Storage2::Dict;

const std::string PASSWORD = "fuzz password";
const std::string PLAYER = "player1";
constexpr std::int64_t LOCAL_TOTAL = 1000;
constexpr std::int64_t LOCAL_BEST = 12;

// The game services' saved-game side, answered by hand; timers never fire (a run is over in moments).
struct StubCore : grove::CloudCore, grove::CloudSavedGames {
    std::map<std::string, std::pair<StorageDataCB, ConflictCB>> listeners;
    CloudSavedGames& getSavedGames() override { return *this; }
    void waitForSeconds(float, Action) override {}
    void loadStorageData(const std::string&, const std::string&, bool, bool) override {}
    void setStorageData(const std::string&, const std::string&, bool, std::int32_t, const std::string&, bool,
                        DoneCB) override {}
    void setSavedGameCB(const std::string& name, StorageDataCB cb, ConflictCB conflictCB) override {
        listeners[name] = {std::move(cb), std::move(conflictCB)};
    }
};

using grove::fuzz::MainQueue;

// A device's progress store and the game's view over it, merging copies as the game core does.
struct Device {
    StubCore core;
    CloudLogStorage2 store{"tsl", PASSWORD, false, core, {}};
    ProgressStore view{store};

    explicit Device(MainQueue& main) {
        store.setOnDataUpdatedConflictCallback({}, [this](CloudLogStorage2&, Dict& other) { view.mergeCopy(other); });
        bool done = false;
        grove::Storage2::masterInit({{"tsl", &store}}, true, false, [&] { done = true; });
        main.settle();
        grove::UserInfo user;
        user.id = PLAYER;
        store.setUser(user);
        main.settle();
        if (!done || !store.isInited())
            std::abort();
    }
};

// The device's own progress, saved by a store before any copy arrives: a total kept in its log, a best run,
// a setting and a character.
std::string localCopy() {
    Dict local;
    local["ts"] = LOCAL_TOTAL;
    local["bs"] = LOCAL_BEST;
    local["snd"] = true;
    local["t+snd"] = 1700000000000;
    local["c"] = 2;
    local["cub_2"] = true;
    local[CloudLogStorage2::keyOf(ProgressStore::TOTAL_SCORE_ITEM)] =
        CloudLogStorage2::encodeLog({{1000, 900}, {2000, 100}});
    return grove::StoreCodec::encode(local, CloudStorage2::personalPassword(PASSWORD, PLAYER));
}

void check(bool holds) {
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path dir = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        std::string pattern = (fs::temp_directory_path() / "grove-merge-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        std::atexit([] { fs::remove_all(dir); });
        grove::Storage2::setEnvironment({pattern, false, false, nullptr});
        grove::Storage2::setWallClock(
            [] { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); });
        return fs::path(pattern);
    }();
    static const std::string local = localCopy();
    static MainQueue main;
    if (size < 1)
        return 0;
    const bool conflictReport = data[0] & 1;
    std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (!(data[0] & 2)) {
        auto doc = engine::json::parseOrDiscard<Dict>(text);
        if (doc.is_discarded())
            return 0;
        text = grove::StoreCodec::encode(doc, CloudStorage2::personalPassword(PASSWORD, PLAYER));
    }

    fs::remove_all(dir);
    fs::create_directory(dir);
    std::ofstream(dir / ("st_tsl" + CloudStorage2::userSuffix(PLAYER)), std::ios::binary) << local;
    std::int64_t merged = 0;
    try {
        Device device(main);
        check(device.view.getTotalScore() == LOCAL_TOTAL);
        auto& [onData, onConflict] = device.core.listeners.at("tsl");
        if (conflictReport)
            onConflict({text}, PLAYER);
        else
            onData(grove::StorageData{text, true, PLAYER, 1});
        main.settle();
        merged = device.view.getTotalScore();
        check(merged >= LOCAL_TOTAL);
        check(device.view.getLong(ProgressStore::PREF_BEST_RUN, 0) >= LOCAL_BEST);
        device.view.set("fuzz", 1);
        device.view.commit();
        main.settle();
    } catch (const std::exception&) {
        std::abort(); // nothing a copy holds may throw out of the store
    }
    Device again(main);
    check(again.store.get("fuzz", 0) == 1);
    check(again.view.getTotalScore() == merged);
    return 0;
}
