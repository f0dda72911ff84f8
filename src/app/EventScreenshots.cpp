/*
 * Turns game events into screenshot requests by counting how often each named event has happened.
 * The constructor subscribes to the event bus, every callback ends in happened(), and a request
 * whose event name and count match is passed to the render system once.
 */
#include "app/EventScreenshots.h"

#include "scene/EventsController.h"

#include "engine/components/RenderSystem.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cstring>

namespace grove {

EventScreenshots::EventScreenshots(engine::World& world, engine::RenderSystem& render,
                                   std::vector<EventScreenshotRequest> requests)
    : world_(world), render_(render) {
    for (auto& r : requests)
        entries_.push_back({std::move(r), false});
    // With nothing requested, no event is followed at all.
    if (entries_.empty())
        return;
    // The callbacks capture this, so the object must stay at its address while subscribed.
    subscriptions_.push_back(EventsController::OnGameStart.subscribe([this] { happened("start"); }));
    subscriptions_.push_back(EventsController::OnLogHit.subscribe([this](LogDirection, int) { happened("chop"); }));
    subscriptions_.push_back(
        EventsController::OnLogGroupEnd.subscribe([this](LogDirection, int) { happened("rating"); }));
    subscriptions_.push_back(EventsController::OnGameplayModeChange.subscribe([this](GameMode mode) {
        if (mode == GameMode::Rage)
            happened("rage");
        else if (mode == GameMode::God)
            happened("god");
    }));
    subscriptions_.push_back(
        EventsController::OnPreGameOver.subscribe([this](const std::string&) { happened("loss"); }));
}

// A handed request no longer counts here, even if its frame has not been drawn yet.
std::size_t EventScreenshots::pending() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handed; }));
}

// The pointer is stored as the key without copying the text, so callers must pass string literals.
void EventScreenshots::happened(const char* event) {
    auto it = std::find_if(counts_.begin(), counts_.end(),
                           [event](const auto& c) { return std::strcmp(c.first, event) == 0; });
    if (it == counts_.end()) {
        counts_.emplace_back(event, 0);
        it = counts_.end() - 1;
    }
    // Occurrences count from 1. A request for "chop" 3 with a delay of 5 whose third hit falls on
    // frame 200 is taken at frame 205.
    const std::uint64_t n = ++it->second;
    for (Entry& e : entries_)
        if (!e.handed && e.request.event == event && e.request.occurrence == n) {
            e.handed = true;
            render_.requestScreenshot(world_.clock().frameCount() + e.request.delayFrames, e.request.path);
        }
}

} // namespace grove
