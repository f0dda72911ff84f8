// The event trace (--events-out): one JSON object per line for every moment of play, for tools and tests.
#pragma once

#include "engine/app/FrameHook.h"
#include "engine/event/Subscription.h"
#include "game/GameTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace grove {

struct VellRunResult;

class EventTraceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Follows the event bus and the screen manager's events for as long as it lives, and writes each moment as
// it happens; every line is flushed, so a killed game leaves whole lines. The format is in docs/event-trace.md.
// A group end waits for the end of its frame: the rating that follows it is given by a listener that may run
// after this one. The run's end comes from the session (runEnded), with the core's best run.
// Writing never throws: a failed write is logged once and the trace stops. Main thread only.
class EventTrace final : public engine::FrameHook {
public:
    // Creates or empties the file; throws EventTraceError naming it when it cannot be written.
    EventTrace(engine::Engine& engine, const std::filesystem::path& path);
    ~EventTrace() override;
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    void runEnded(const VellRunResult& result);

    void frameEnd() override { flushGroup(); }

private:
    struct PendingGroup {
        std::uint64_t frame = 0;
        LogDirection side = LogDirection::Left;
        int centred = 0;
        std::uint64_t ratingsBefore = 0;
    };

    nlohmann::ordered_json line(const char* event) const;
    void write(const nlohmann::ordered_json& line);
    void writeLine(const nlohmann::ordered_json& line);
    void flushGroup();

    engine::Engine& engine_;
    std::filesystem::path path_;
    std::FILE* file_ = nullptr;
    std::optional<PendingGroup> group_;
    std::vector<engine::Subscription> subscriptions_;
};

} // namespace grove
