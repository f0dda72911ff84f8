/*
 * Plays the host's side of saved games and of the secure key store in memory. A request passed to
 * send is recorded and, when online, answered into an outbox; deliver later hands the answers to
 * onNativeMessage, so none arrives while send is still running. Whether an upload is accepted
 * depends on the newest version in the shared HostCloud and on what this device last saw, kept in
 * seen_. ManualCloudCore adds timers on a clock that moves only in advance.
 */
#include "TestHostComm.h"

#include "native/BridgeCloudCore.h"
#include "native/GameLib.h"
#include "native/Misc.h"

namespace grove::test {

std::optional<HostCloud::Version> HostCloud::head(const std::string& store, const std::string& player) const {
    const auto it = saves_.find({store, player});
    if (it == saves_.end() || it->second.empty())
        return std::nullopt;
    return it->second.back();
}

// One counter numbers the writes of all stores and players, starting at 1, which leaves 0 free to
// mean "no copy". Appending keeps the newest version at the back, where head looks for it.
std::int32_t HostCloud::put(const std::string& store, const std::string& player, const std::string& text, int writer) {
    const std::int32_t v = nextVersion_++;
    saves_[{store, player}].push_back(Version{text, v, writer});
    return v;
}

std::size_t HostCloud::versionCount(const std::string& store, const std::string& player) const {
    const auto it = saves_.find({store, player});
    return it == saves_.end() ? 0 : it->second.size();
}

std::unique_ptr<TestHostComm> TestHostComm::make(HostCloud& cloud, bool editorContext) {
    return NComm::create<TestHostComm>(nullptr, editorContext, cloud);
}

// Devices are numbered from 1, so none is mistaken for writer 0, the test itself. The cloud is
// held by reference and must outlive the device.
TestHostComm::TestHostComm(NCommCore* core, bool isEditorContext, HostCloud& cloud)
    : NComm(core, isEditorContext), cloud_(cloud), device_(cloud.nextDevice_++) {}

void TestHostComm::reply(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                         std::int32_t arg2, Json data) {
    outbox_.push_back(NativeMessage{component, command, reqId, arg1, arg2, std::move(data)});
}

void TestHostComm::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                        std::int32_t arg2, const Json& data) {
    const NativeMessage m{component, command, reqId, arg1, arg2, data};
    // Recorded before the online check, so requests sent while offline still show up in
    // requests().
    sent.push_back(m);
    if (!online)
        return;
    if (component == COMP_GAME_LIB) {
        switch (command) {
        case GameLib::GET_STORAGE_DATA:
            onLoad(m);
            break;
        case GameLib::SET_STORAGE_DATA:
            onUpload(m);
            break;
        case GameLib::IS_STORAGE_AVAILABLE:
            reply(COMP_GAME_LIB, GameLib::R_IS_STORAGE_AVAILABLE, reqId, 1, 0, Json());
            break;
        default:
            break;
        }
    } else if (component == COMP_MISC) {
        if (command == Misc::MISC_GET_SECURE) {
            // The first argument is 2 without a secure store and 1 with one. A missing key also
            // gives 1 and is told apart by data without "v".
            if (!cloud_.secureSupported) {
                reply(COMP_MISC, Misc::R_MISC_GET_SECURE, reqId, 2, 0, Json());
                return;
            }
            const auto it = cloud_.secure.find(data.value("k", ""));
            reply(COMP_MISC, Misc::R_MISC_GET_SECURE, reqId, 1, 0,
                  it == cloud_.secure.end() ? Json() : Json{{"v", it->second}});
        } else if (command == Misc::MISC_SAVE_SECURE) {
            if (cloud_.secureSupported)
                cloud_.secure[data.value("k", "")] = data.value("v", "");
            reply(COMP_MISC, Misc::R_MISC_SAVE_SECURE, reqId, cloud_.secureSupported ? 1 : 0, 0, Json());
        }
    }
}

// Answers carry request id 0 and name the store and player in their data instead, so pushCopy can
// use the same path for a copy nobody asked for.
void TestHostComm::onLoad(const NativeMessage& m) {
    const std::string store = m.data.value("n", "");
    const std::string player = m.data.value("i", "");
    if (failLoads) {
        reply(COMP_GAME_LIB, GameLib::R_GET_STORAGE_DATA, 0, 0, 0, Json{{"n", store}, {"i", player}});
        return;
    }
    Json d{{"n", store}, {"i", player}};
    std::int32_t version = 0;
    if (auto head = cloud_.head(store, player)) {
        d["s"] = head->text;
        version = head->version;
    }
    // Noted when the answer is queued, not when it is delivered, so an upload sent in between
    // already counts as based on this copy. A failed load leaves the entry as it was.
    seen_[{store, player}] = version;
    reply(COMP_GAME_LIB, GameLib::R_GET_STORAGE_DATA, 0, 1, version, std::move(d));
}

// Uploads name the player under "u", loads under "i". A first argument of 1 marks the resolution
// of a conflict; the second is the version the device saved over.
void TestHostComm::onUpload(const NativeMessage& m) {
    const std::string store = m.data.value("n", "");
    const std::string player = m.data.value("u", "");
    const std::string text = m.data.value("s", "");
    const bool resolve = m.arg1 == 1;
    if (failUploads) {
        reply(COMP_GAME_LIB, GameLib::R_SET_STORAGE_DATA, m.reqId, 0, 0, Json());
        return;
    }
    // Example: device 1 loads version 3, then device 2 writes version 4. An upload by device 1
    // over version 3 finds another writer, 4 != 3 and a last seen version of 3, so it is refused.
    // A store this device never saw reads as 0, which matches no version.
    const auto head = cloud_.head(store, player);
    // The copy the device saved over must still be the newest one, unless it resolves a conflict.
    const bool current =
        !head || head->writer == device_ || head->version == m.arg2 || seen_[{store, player}] == head->version;
    if (!resolve && !current) {
        // The refusal is queued first, so the device learns that its upload failed before the
        // conflict report arrives.
        reply(COMP_GAME_LIB, GameLib::R_SET_STORAGE_DATA, m.reqId, 0, 0, Json());
        reportConflict(store, player, {head->text, text});
        return;
    }
    seen_[{store, player}] = cloud_.put(store, player, text, device_);
    if (answerUploads)
        reply(COMP_GAME_LIB, GameLib::R_SET_STORAGE_DATA, m.reqId, 1, 0, Json());
}

// Marks the newest copy as seen, so the device's next upload is accepted even without the resolve
// flag, unless another device writes in between.
void TestHostComm::reportConflict(const std::string& store, const std::string& player,
                                  std::vector<std::string> versions) {
    if (auto head = cloud_.head(store, player))
        seen_[{store, player}] = head->version;
    reply(COMP_GAME_LIB, GameLib::R_RESOLVE_STORAGE_CONFLICT, 0, 0, 0,
          Json{{"n", store}, {"l", std::move(versions)}, {"i", player}});
}

// Bypasses send, so it works while offline and is not recorded in sent; failLoads still applies.
void TestHostComm::pushCopy(const std::string& store, const std::string& player) {
    onLoad(NativeMessage{COMP_GAME_LIB, GameLib::GET_STORAGE_DATA, 0, 0, 0, Json{{"n", store}, {"i", player}}});
}

int TestHostComm::deliver() {
    int n = 0;
    while (!outbox_.empty()) {
        // Taken off the queue before the call, because handling a message may send requests whose
        // answers join the same outbox.
        NativeMessage m = std::move(outbox_.front());
        outbox_.pop_front();
        onNativeMessage(m.component, m.command, m.reqId, m.arg1, m.arg2, m.data);
        ++n;
    }
    return n;
}

void TestHostComm::onUpdate() {
    // The base update runs first, so answers to requests it sends are delivered in the same call.
    NComm::onUpdate();
    deliver();
}

std::vector<NativeMessage> TestHostComm::requests(std::int32_t component, std::int32_t command) const {
    std::vector<NativeMessage> out;
    for (const auto& m : sent)
        if (m.component == component && m.command == command)
            out.push_back(m);
    return out;
}

ManualCloudCore::ManualCloudCore(NComm& comm) : bridge_(std::make_unique<BridgeCloudCore>(comm)) {}
ManualCloudCore::~ManualCloudCore() = default;

CloudSavedGames& ManualCloudCore::getSavedGames() {
    return bridge_->getSavedGames();
}

// Stores the absolute due time. A negative wait counts as zero, and even then the action waits for
// the next advance.
void ManualCloudCore::waitForSeconds(float seconds, Action action) {
    timers_.emplace(time_ + std::max(0.0f, seconds), std::move(action));
}

void ManualCloudCore::advance(float seconds) {
    time_ += seconds;
    // Due actions are collected before any runs; otherwise one that starts a new zero-wait timer
    // each time would keep the loop going forever. The small tolerance absorbs rounding from
    // summing the steps.
    std::vector<Action> due;
    while (!timers_.empty() && timers_.begin()->first <= time_ + 1e-9) {
        due.push_back(std::move(timers_.begin()->second));
        timers_.erase(timers_.begin());
    }
    for (auto& action : due)
        action();
}

} // namespace grove::test
