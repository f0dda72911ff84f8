// Reading the game's event trace (--events-out) in end-to-end tests.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace grove::test {

struct TraceEvent {
    std::uint64_t frame = 0;
    std::string event;
    nlohmann::json line; // the whole line, for the event's own fields

    std::string text(const char* key) const { return line.value(key, std::string()); }
    long long number(const char* key) const { return line.value(key, -1LL); }
};

// Every line of the trace in order. A missing file or a line that is not an object with a frame and an event
// fails the calling test (and the line is left out).
std::vector<TraceEvent> readEventTrace(const std::filesystem::path& path);

// The events of one name, in order.
std::vector<TraceEvent> eventsNamed(const std::vector<TraceEvent>& events, const std::string& name);

// The index of the first event of that name at or after `from`, or events.size().
std::size_t findEvent(const std::vector<TraceEvent>& events, const std::string& name, std::size_t from = 0);

// The trace as written, for failure messages.
std::string describe(const std::vector<TraceEvent>& events);

} // namespace grove::test
