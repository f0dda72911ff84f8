/*
 * Registers a callback with the bridge and, for each ad it accepts, opens the video screen with a
 * watcher whose callbacks carry the outcome back. attachTo() installs the callback, present()
 * serves it and detach() removes it by its token. The bridge is a raw pointer paired with a weak
 * lifetime, and the callback holds a handle, so either side may be destroyed first.
 */
#include "startup/AdVideoPresenter.h"

#include "startup/UIVideoScreen.h"
#include "startup/VideoManager.h"
#include "ui/UIScreenManager.h"

#include "engine/log/Log.h"
#include "game/GCore.h"

#include <exception>

namespace grove {
namespace {

constexpr const char* TAG = "ads";

} // namespace

void AdVideoPresenter::start() {
    // A bridge attached before start is kept, not replaced by the core's.
    if (bridge_ || !GCore::hasInstance())
        return;
    attachTo(dynamic_cast<Other*>(&GCore::get().getNComm()));
}

void AdVideoPresenter::attachTo(Other* bridge) {
    detach();
    if (!bridge)
        return;
    bridge_ = bridge;
    bridgeAlive_ = bridge->lifetime();
    const auto self = engine::handleOf(*this);
    token_ = bridge->setAdPresenter([self](Other::AdKind kind, Other::AdClosed closed) {
        auto* presenter = self.get();
        return presenter && presenter->present(kind, std::move(closed));
    });
}

void AdVideoPresenter::detach() {
    // Once the lifetime has expired bridge_ dangles, so it is only forgotten, not called.
    if (bridge_ && !bridgeAlive_.expired())
        bridge_->clearAdPresenter(token_);
    bridge_ = nullptr;
}

void AdVideoPresenter::onDestroy() {
    detach();
}

bool AdVideoPresenter::present(Other::AdKind kind, Other::AdClosed closed) {
    auto* screen = videoScreen.get();
    auto* manager = UIScreenManager::Instance();
    if (!screen || !manager || manager->IsScreenOpen(screen))
        return false;
    VideoWatcher watcher;
    watcher.resumeAfter = kind == Other::AdKind::Interstitial ? INTERSTITIAL_SKIP_AFTER : 0.0f;
    // The handle is copied so that the callback does not need this presenter; if the screen or its
    // video manager is gone by then, the ad is reported as not watched.
    const auto shown = videoScreen;
    watcher.onFinished = [shown, closed = std::move(closed)] {
        const auto* s = shown.get();
        const auto* video = s ? s->videoManager.get() : nullptr;
        closed(video && video->videoPlayed);
    };
    // The clip promotes this very game.
    watcher.onOpenStore = [] {
        if (!GCore::hasInstance())
            return;
        try {
            GCore& core = GCore::get();
            core.openStorePage(false, true, core.getCleaveMI());
        } catch (const std::exception& e) {
            engine::Log::info(TAG, "no store page here: {}", e.what());
        }
    };
    manager->OpenScreen(screen, std::any(watcher));
    return true;
}

} // namespace grove
