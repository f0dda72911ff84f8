// Screenshots taken at moments of play (the first chop, a rating, god mode, the loss) instead of fixed frames.
#pragma once

#include "app/CommandLine.h"

#include "engine/event/Subscription.h"

#include <cstddef>
#include <vector>

namespace engine {
class RenderSystem;
class World;
} // namespace engine

namespace grove {

// Follows the event bus for as long as it lives; a request is handed to the render system when its moment
// comes. Frame numbers of a seeded headless run move with every tuning change, moments do not.
class EventScreenshots {
public:
    EventScreenshots(engine::World& world, engine::RenderSystem& render, std::vector<EventScreenshotRequest> requests);

    // Requests whose moment never came.
    std::size_t pending() const;

private:
    void happened(const char* event);

    engine::World& world_;
    engine::RenderSystem& render_;
    struct Entry {
        EventScreenshotRequest request;
        bool handed = false;
    };
    std::vector<Entry> entries_;
    std::vector<std::pair<const char*, std::uint64_t>> counts_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace grove
