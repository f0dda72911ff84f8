// The per-frame driver of the bridge: receives native replies, pumps the bridge and the bundle
// manager, drains the main-thread queue, runs timed callbacks in game time and web requests.
#pragma once

#include "native/NativeTypes.h"

#include "engine/core/Behaviour.h"
#include "engine/web/WebRequests.h"
#include "storage/CQueue.h"

#include <chrono>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grove {

class NComm;

// At most one exists; it lives from the first bridge built outside an editor context until
// destroyInstance() (process end, or between tests), or until the World that holds it goes.
//
// With an engine World running it is a component of the persistent object OBJECT_NAME (kept across
// scene loads, owned by that object) and the World's frame drives update() with the game-time delta
// and forwards pause, focus and quit. Without a World it is owned here and its owner calls update().
// Either way its queue is the main-thread queue (MainThread) while it lives.
class CoreNativeBehaviour : public engine::Behaviour {
    struct Key {
        explicit Key() = default;
    };

public:
    using Action = std::function<void()>;
    using WWWResult = std::function<void(Bytes body, std::string error)>;

    // The name the native side addresses replies to.
    static constexpr std::string_view OBJECT_NAME = "[libCoreNativeBehaviour]";

    // The live driver or null.
    static CoreNativeBehaviour* instance();
    // The live driver, created and bound to `nComm` when there is none; a live one is not rebound.
    static CoreNativeBehaviour& getInstance(NComm* nComm);
    // Drops the driver with its queue, timers and pending requests (their callbacks are never called).
    // Main thread; a concurrent run() either lands before or is dropped.
    static void destroyInstance();

    // Any thread: the action runs on the main thread during a later update(); dropped without a driver.
    static void run(Action action);
    // Main thread: runs the action once `seconds` of game time have passed; dropped without a driver.
    // There is no cancellation: an action that may outlive its object must be guarded (LifeToken).
    static void waitForSeconds(float seconds, Action action);
    // Binds the bundle manager's per-frame step (empty unbinds); pass a guarded callback.
    static void setABLoader(Action abUpdate);

    // Only through getInstance().
    explicit CoreNativeBehaviour(Key);

    // True when the driver is a component of a World's object.
    bool inWorld() const { return inWorld_; }

    void setNComm(NComm* nComm) { nComm_ = nComm; }
    NComm* getNComm() const { return nComm_; }
    CQueue& cq() { return cq_; }

    // The per-frame step: bridge, bundle manager, web results, queue, then due timers. Each step is
    // guarded: an exception is logged and the frame goes on.
    void update(float gameDt);
    // As update(), with the queue's clock given: tests step both clocks by hand.
    void update(float gameDt, CQueue::Clock::time_point now);

    // A reply as JSON text. Malformed replies are logged (component, command, request id only) and lost.
    void onNativeMessage(std::string_view msg);

    // Text body: sent byte for byte as application/x-www-form-urlencoded unless `headers` name another
    // content type. Without postData a GET. onResult runs on the main thread from update().
    void onWWWRequest(const std::string& url, const std::optional<std::string>& postData,
                      const std::optional<engine::WebHeaders>& headers, const WWWResult& onResult);
    // A present form is POSTed URL-encoded (each field encoded once); an absent one makes a GET.
    void onWWWRequest(const std::string& url, const std::optional<engine::WebForm>& form, const WWWResult& onResult);
    // Applies to requests started afterwards.
    void setWebTimeout(std::chrono::milliseconds timeout);
    // Blocks until no web request is on the wire (bounded); for tests.
    bool waitWebIdle(std::chrono::milliseconds maxWait);

    // Activity changes, forwarded to the core while a bridge is bound.
    void onApplicationPause(bool paused) override;
    void onApplicationFocus(bool focus) override;
    void onApplicationQuit() override;

    double gameTime() const { return gameTime_; }
    std::size_t pendingTimers() const { return timers_.size(); }

    ~CoreNativeBehaviour() override;

protected:
    // The World's frame: one step with the clock's game-time delta.
    void update() override;

private:
    engine::WebRequests& web();
    void tellCore(bool active);
    void runTimers();

    struct Timer {
        double dueAt;
        Action action;
    };

    NComm* nComm_ = nullptr; // cleared by the bridge's destructor
    bool inWorld_ = false;
    // Origin of the queue clock in a World (its unscaled time is added to it).
    CQueue::Clock::time_point queueEpoch_ = CQueue::Clock::now();
    Action abUpdate_;
    CQueue cq_;
    std::list<Timer> timers_; // in order of due time, then of starting
    double gameTime_ = 0;
    std::chrono::milliseconds webTimeout_ = engine::WebRequests::DEFAULT_TIMEOUT;
    std::unique_ptr<engine::WebRequests> web_;
};

} // namespace grove
