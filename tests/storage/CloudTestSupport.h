// Fixtures of the cloud-store tests: simulated devices (a store, a bridge to the test host, a game
// clock) sharing one host cloud, a wall clock and the main-thread queue, all stepped by hand.
#pragma once

#include "TestSupport.h"
#include "host/TestHostComm.h"

#include "native/GameLib.h"
#include "storage/CloudLogStorage2.h"
#include "storage/StoreCodec.h"

#include <memory>
#include <string>
#include <vector>

namespace grove::test {

inline const std::string TSL_PASSWORD = "#Rw!9pLq%Tz7&uKe*2N";

// The wall clock of every store in the test.
inline std::chrono::system_clock::time_point& wallNow() {
    static std::chrono::system_clock::time_point now =
        std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    return now;
}

inline UserInfo player(const std::string& id) {
    UserInfo u;
    u.id = id;
    return u;
}

// The password of a user's copy: the store password without its first k characters, followed by the
// last k characters of the id (k = min(3, id length)).
inline std::string userPassword(const std::string& pass, const std::string& id) {
    const std::size_t k = std::min<std::size_t>(3, id.size());
    return pass.substr(k) + id.substr(id.size() - k);
}

struct Device {
    // With a plain CloudStorage2 when `logStore` is false; its merge callback takes other values by
    // their stamps and fills in missing keys.
    Device(HostCloud& cloud, fs::path dir, bool logStore = true, bool cloudSync = true)
        : dir(std::move(dir)), comm(TestHostComm::make(cloud)), core(*comm), cloudSync(cloudSync) {
        auto onInitial = [this](CloudStorage2&) { ++initialLoads; };
        if (logStore) {
            auto s = std::make_unique<CloudLogStorage2>("tsl", TSL_PASSWORD, false, core, onInitial);
            s->setOnDataUpdatedConflictCallback([this](bool changed) { updates.push_back(changed); },
                                                [this](CloudLogStorage2& st, Storage2::Dict& other) {
                                                    conflictKeys.push_back(other);
                                                    mergeOthers(st, other);
                                                });
            log = s.get();
            store = std::move(s);
        } else {
            store = std::make_unique<CloudStorage2>(
                "tsl", TSL_PASSWORD, false, core, [this](CloudStorage2&, bool changed) { updates.push_back(changed); },
                [this](CloudStorage2& st, Storage2::Dict& other) {
                    conflictKeys.push_back(other);
                    if (mergeThrows)
                        throw std::runtime_error("merge failed");
                    mergeOthers(st, other);
                },
                onInitial);
        }
    }

    static void mergeOthers(CloudStorage2& st, Storage2::Dict& other) {
        for (const auto& item : other.items()) {
            const std::string& key = item.key();
            if (key.rfind("t+", 0) == 0)
                continue;
            if (other.contains(Storage2::timedKey(key)))
                st.mergeTimedValue(key, other);
            else
                st.mergeOther(key, item.value());
        }
    }

    void open() {
        Storage2::setEnvironment({dir.string()});
        Storage2::masterInit({{"tsl", store.get()}}, cloudSync, false, [this] { inited = true; });
    }

    fs::path file(const std::optional<std::string>& user = std::nullopt) const {
        return dir / (user ? "st_tsl" + CloudStorage2::userSuffix(*user) : std::string("st_tsl"));
    }
    // The stored copy of a file, decrypted (device copy with the store password).
    Storage2::Dict readCopy(const std::optional<std::string>& user = std::nullopt) const {
        return StoreCodec::decode(readFile(file(user)), user ? userPassword(TSL_PASSWORD, *user) : TSL_PASSWORD);
    }

    std::size_t uploads() const { return comm->requests(NComm::COMP_GAME_LIB, GameLib::SET_STORAGE_DATA).size(); }
    std::size_t loads() const { return comm->requests(NComm::COMP_GAME_LIB, GameLib::GET_STORAGE_DATA).size(); }

    fs::path dir;
    std::unique_ptr<TestHostComm> comm;
    ManualCloudCore core;
    bool cloudSync;
    std::unique_ptr<CloudStorage2> store;
    CloudLogStorage2* log = nullptr;
    bool inited = false;
    bool mergeThrows = false;
    int initialLoads = 0;
    std::vector<bool> updates;
    std::vector<Storage2::Dict> conflictKeys;
};

class CloudTest : public ::testing::Test {
protected:
    void SetUp() override {
        Storage2::setWallClock([] { return wallNow(); });
        root = makeTempDir("cloud");
    }
    void TearDown() override {
        settle();
        devices.clear();
        Storage2::setWallClock({});
        fs::remove_all(root);
    }

    Device& addDevice(const std::string& tag, bool logStore = true, bool cloudSync = true) {
        fs::create_directories(root / tag);
        devices.push_back(std::make_unique<Device>(cloud, root / tag, logStore, cloudSync));
        return *devices.back();
    }
    Device& openDevice(const std::string& tag, bool logStore = true, bool cloudSync = true) {
        Device& d = addDevice(tag, logStore, cloudSync);
        d.open();
        settle();
        return d;
    }

    // Lets background work, queued actions and host replies run until nothing is left.
    void settle() {
        for (int i = 0; i < 1000; ++i) {
            BGTask::waitIdle();
            int delivered = 0;
            for (auto& d : devices)
                delivered += d->comm->deliver();
            if (main.queue().size() == 0 && delivered == 0) {
                BGTask::waitIdle();
                if (main.queue().size() == 0)
                    return;
            }
            main.check();
        }
        FAIL() << "never settled";
    }

    // Steps game time on every device (and the wall clock) in quarter seconds, settling in between.
    void advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.25f) {
            wallNow() += std::chrono::milliseconds(250);
            for (auto& d : devices)
                d->core.advance(0.25f);
            settle();
        }
    }

    HostCloud cloud;
    ManualMainThread main;
    fs::path root;
    std::vector<std::unique_ptr<Device>> devices;
};

} // namespace grove::test
