#include "native/CoreNativeBehaviour.h"

#include "native/NComm.h"
#include "native/NativeWire.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "storage/MainThread.h"

#include <atomic>
#include <exception>
#include <mutex>

namespace grove {
namespace {

constexpr const char* TAG = "CoreNativeBehaviour";

std::atomic<CoreNativeBehaviour*> g_instance{nullptr};
// Held by run() (any thread) and destroyInstance(), so a late background result never lands in a
// queue that is being destroyed.
std::mutex g_runMutex;
std::unique_ptr<CoreNativeBehaviour>& owner() {
    static std::unique_ptr<CoreNativeBehaviour> driver;
    return driver;
}

template <class F> void guarded(const char* step, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "{} failed: {}", step, e.what());
    } catch (...) {
        engine::Log::error(TAG, "{} failed with an unknown exception", step);
    }
}

Bytes toBytes(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

} // namespace

CoreNativeBehaviour* CoreNativeBehaviour::instance() {
    return g_instance.load();
}

CoreNativeBehaviour::CoreNativeBehaviour(Key) {
    MainThread::bind(&cq_);
}

CoreNativeBehaviour& CoreNativeBehaviour::getInstance(NComm* nComm) {
    if (auto* live = g_instance.load())
        return *live;
    // The driver is made while the core is built, early on the main thread: the right moment for
    // the HTTP library's global set-up, which must not race other threads.
    engine::initWebGlobal();
    CoreNativeBehaviour* made = nullptr;
    if (auto* world = engine::World::current()) {
        made = world->findObjectOfType<CoreNativeBehaviour>(true);
        if (!made) {
            auto& object = world->createObject(std::string(OBJECT_NAME));
            world->dontDestroyOnLoad(object);
            made = &object.addComponent<CoreNativeBehaviour>(Key{});
        }
        made->inWorld_ = true;
    } else {
        owner() = std::make_unique<CoreNativeBehaviour>(Key{});
        made = owner().get();
    }
    made->setNComm(nComm);
    MainThread::bind(&made->cq_);
    g_instance = made;
    return *made;
}

void CoreNativeBehaviour::destroyInstance() {
    std::unique_ptr<CoreNativeBehaviour> dying;
    {
        std::lock_guard lock(g_runMutex);
        auto* live = g_instance.exchange(nullptr);
        dying = std::move(owner());
        if (live && live->inWorld_) {
            // The World frees it at the end of its frame; until then it is no longer the driver.
            MainThread::unbind(&live->cq_);
            live->nComm_ = nullptr;
            if (!live->isDestroying())
                live->world().destroy(live->gameObject());
        }
    }
}

CoreNativeBehaviour::~CoreNativeBehaviour() {
    MainThread::unbind(&cq_);
    // Freed by its World (scene teardown, World destroyed): stop being the driver.
    std::lock_guard lock(g_runMutex);
    CoreNativeBehaviour* self = this;
    g_instance.compare_exchange_strong(self, nullptr);
}

void CoreNativeBehaviour::update() {
    // The queue's cadence follows the engine's unscaled clock: real time when windowed, the fixed frame
    // time when headless, so a headless run drains at the same frames every time.
    const auto& clock = world().clock();
    const auto unscaled =
        std::chrono::duration_cast<CQueue::Clock::duration>(std::chrono::duration<double>(clock.unscaledTime()));
    update(clock.deltaTime(), queueEpoch_ + unscaled);
}

void CoreNativeBehaviour::run(Action action) {
    std::lock_guard lock(g_runMutex);
    if (auto* bh = g_instance.load())
        bh->cq_.add(std::move(action));
}

void CoreNativeBehaviour::waitForSeconds(float seconds, Action action) {
    auto* bh = g_instance.load();
    if (!bh || !action)
        return;
    const double dueAt = bh->gameTime_ + std::max(0.0f, seconds);
    auto it = bh->timers_.begin();
    while (it != bh->timers_.end() && it->dueAt <= dueAt)
        ++it;
    bh->timers_.insert(it, Timer{dueAt, std::move(action)});
}

void CoreNativeBehaviour::setABLoader(Action abUpdate) {
    if (auto* bh = g_instance.load())
        bh->abUpdate_ = std::move(abUpdate);
}

void CoreNativeBehaviour::update(float gameDt) {
    update(gameDt, CQueue::Clock::now());
}

void CoreNativeBehaviour::update(float gameDt, CQueue::Clock::time_point now) {
    if (nComm_)
        guarded("bridge update", [&] { nComm_->onUpdate(); });
    if (abUpdate_)
        guarded("bundle manager update", [&] { abUpdate_(); });
    if (web_)
        web_->update(); // guards each callback itself
    cq_.check(now);     // guards each action itself
    gameTime_ += std::max(0.0f, gameDt);
    runTimers();
}

void CoreNativeBehaviour::runTimers() {
    // Timers started by a firing timer wait at least until the next frame, even with 0 s.
    const double now = gameTime_;
    std::list<Timer> due;
    auto end = timers_.begin();
    while (end != timers_.end() && end->dueAt <= now)
        ++end;
    due.splice(due.begin(), timers_, timers_.begin(), end);
    for (auto& timer : due)
        guarded("timed action", [&] { timer.action(); });
}

void CoreNativeBehaviour::onNativeMessage(std::string_view msg) {
    std::string error;
    auto message = NativeWire::parseReply(msg, error);
    if (!message) {
        engine::Log::warn(TAG, "malformed native reply dropped ({})", error);
        return;
    }
    if (nComm_)
        nComm_->onNativeMessage(message->component, message->command, message->reqId, message->arg1, message->arg2,
                                message->data);
}

engine::WebRequests& CoreNativeBehaviour::web() {
    if (!web_ || web_->timeout() != webTimeout_) {
        if (web_ && web_->pending() != 0)
            return *web_; // keep the running client; the new time-out applies once it is idle
        web_ = std::make_unique<engine::WebRequests>(webTimeout_);
    }
    return *web_;
}

void CoreNativeBehaviour::setWebTimeout(std::chrono::milliseconds timeout) {
    webTimeout_ = timeout;
}

bool CoreNativeBehaviour::waitWebIdle(std::chrono::milliseconds maxWait) {
    return !web_ || web_->waitIdle(maxWait);
}

namespace {

engine::WebRequests::Callback adapt(NComm::WWWResult onResult) {
    return [onResult = std::move(onResult)](const engine::WebResult& result) {
        if (!onResult)
            return;
        if (result.ok())
            onResult(toBytes(result.body), std::string());
        else
            onResult(Bytes(), result.error);
    };
}

} // namespace

void CoreNativeBehaviour::onWWWRequest(const std::string& url, const std::optional<std::string>& postData,
                                       const std::optional<engine::WebHeaders>& headers, const WWWResult& onResult) {
    try {
        const engine::WebHeaders noHeaders;
        if (postData)
            web().postText(url, *postData, headers ? *headers : noHeaders, adapt(onResult));
        else
            web().get(url, headers ? *headers : noHeaders, adapt(onResult));
    } catch (const std::exception& e) {
        if (onResult)
            onResult(Bytes(), e.what());
    }
}

void CoreNativeBehaviour::onWWWRequest(const std::string& url, const std::optional<engine::WebForm>& form,
                                       const WWWResult& onResult) {
    try {
        if (form)
            web().postForm(url, *form, adapt(onResult));
        else
            web().get(url, {}, adapt(onResult));
    } catch (const std::exception& e) {
        if (onResult)
            onResult(Bytes(), e.what());
    }
}

void CoreNativeBehaviour::tellCore(bool active) {
    if (!nComm_ || !nComm_->getCore())
        return;
    guarded("activity change", [&] { nComm_->getCore()->setActiveState(active); });
}

void CoreNativeBehaviour::onApplicationPause(bool paused) {
    tellCore(!paused);
}
void CoreNativeBehaviour::onApplicationFocus(bool focus) {
    tellCore(focus);
}
void CoreNativeBehaviour::onApplicationQuit() {
    tellCore(false);
}

} // namespace grove
