// A stand-in for the host's native side in cloud tests: a bridge variant that receives the requests
// the components send and answers through the bridge's reply entry, keeping saved-game versions the
// way a host's cloud does and producing conflicts on demand.
#pragma once

#include "native/NComm.h"
#include "native/NativeMessage.h"
#include "storage/CloudCore.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace grove::test {

class TestHostComm;

// The host's cloud, shared by every device of a test.
class HostCloud {
public:
    struct Version {
        std::string text;
        std::int32_t version = 0;
        // Which device wrote it (0: written by the test).
        int writer = 0;
    };
    using Key = std::pair<std::string, std::string>; // (store name, player id)

    // Newest copy of a store for a player, or none.
    std::optional<Version> head(const std::string& store, const std::string& player) const;
    // Writes a copy as another device would.
    std::int32_t put(const std::string& store, const std::string& player, const std::string& text, int writer = 0);
    std::size_t versionCount(const std::string& store, const std::string& player) const;

    // The secure key store of the host.
    bool secureSupported = true;
    std::map<std::string, std::string> secure;

private:
    friend class TestHostComm;
    std::map<Key, std::vector<Version>> saves_;
    std::int32_t nextVersion_ = 1;
    int nextDevice_ = 1;
};

class TestHostComm : public NComm {
public:
    // An editor-context bridge: several devices may live in one test without fighting over the driver.
    static std::unique_ptr<TestHostComm> make(HostCloud& cloud, bool editorContext = true);

    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;
    // Delivers every queued reply (and those they cause); returns how many.
    int deliver();
    void onUpdate() override;

    // Sends the cloud's conflict report of these versions to the device.
    void reportConflict(const std::string& store, const std::string& player, std::vector<std::string> versions);
    // Sends a copy to the device unasked, as a host does after another device saved.
    void pushCopy(const std::string& store, const std::string& player);

    std::vector<NativeMessage> requests(std::int32_t component, std::int32_t command) const;
    std::size_t pendingReplies() const { return outbox_.size(); }

    // Offline: requests get no answer at all.
    bool online = true;
    // Loads answered "not ok".
    bool failLoads = false;
    // Uploads answered "not ok" (nothing stored) / not answered (but stored).
    bool failUploads = false;
    bool answerUploads = true;
    std::vector<NativeMessage> sent;

protected:
    friend class NComm;
    TestHostComm(NCommCore* core, bool isEditorContext, HostCloud& cloud);
    void initListener() override {}

private:
    void reply(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
               Json data);
    void onLoad(const NativeMessage& m);
    void onUpload(const NativeMessage& m);

    HostCloud& cloud_;
    const int device_;
    std::deque<NativeMessage> outbox_;
    // The version each (store, player) was last seen or written by this device.
    std::map<HostCloud::Key, std::int32_t> seen_;
};

// A device's services core for the cloud stores: saved games over its TestHostComm, timers on a game
// clock the test steps by hand.
class ManualCloudCore : public CloudCore {
public:
    explicit ManualCloudCore(NComm& comm);
    ~ManualCloudCore() override;
    CloudSavedGames& getSavedGames() override;
    void waitForSeconds(float seconds, Action action) override;
    // Moves the game clock on and runs the timers that are due (timers they start wait for the next
    // advance).
    void advance(float seconds);
    double now() const { return time_; }
    std::size_t pendingTimers() const { return timers_.size(); }

private:
    std::unique_ptr<CloudCore> bridge_;
    double time_ = 0;
    std::multimap<double, Action> timers_;
};

} // namespace grove::test
