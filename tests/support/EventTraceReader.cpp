/*
 * Turns a trace file with one JSON object per line into a list of events, and offers searches over
 * that list. A line that does not fit marks the running test as failed, but reading goes on, so
 * one run reports all such lines.
 */
#include "support/EventTraceReader.h"

#include <gtest/gtest.h>

#include <fstream>

namespace grove::test {

std::vector<TraceEvent> readEventTrace(const std::filesystem::path& path) {
    std::vector<TraceEvent> events;
    std::ifstream in(path);
    if (!in) {
        ADD_FAILURE() << "no event trace at " << path;
        return events;
    }
    int number = 0;
    for (std::string text; std::getline(in, text);) {
        ++number;
        // With exceptions off, bad JSON gives a discarded value, which is not an object and so
        // takes the same path below as a wrong shape.
        nlohmann::json line = nlohmann::json::parse(text, nullptr, false);
        if (!line.is_object() || !line.contains("frame") || !line["frame"].is_number_unsigned() ||
            !line.contains("event") || !line["event"].is_string()) {
            ADD_FAILURE() << path << " line " << number << " is not an event: " << text;
            continue;
        }
        TraceEvent e;
        e.frame = line["frame"].get<std::uint64_t>();
        e.event = line["event"].get<std::string>();
        // Moved last, since frame and event are read out of it first.
        e.line = std::move(line);
        events.push_back(std::move(e));
    }
    return events;
}

std::vector<TraceEvent> eventsNamed(const std::vector<TraceEvent>& events, const std::string& name) {
    std::vector<TraceEvent> named;
    for (const auto& e : events)
        if (e.event == name)
            named.push_back(e);
    return named;
}

std::size_t findEvent(const std::vector<TraceEvent>& events, const std::string& name, std::size_t from) {
    for (std::size_t i = from; i < events.size(); ++i)
        if (events[i].event == name)
            return i;
    return events.size();
}

std::string describe(const std::vector<TraceEvent>& events) {
    std::string text = "event trace:\n";
    for (const auto& e : events)
        text += e.line.dump() + "\n";
    return text;
}

} // namespace grove::test
