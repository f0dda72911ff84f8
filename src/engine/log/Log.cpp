/*
 * Passes log lines to a replaceable sink, or to standard error when none is set. The level is
 * atomic, so the check that the logging templates make before they format text takes no lock.
 * write does not look at the level itself, so a direct call to it is not filtered. One mutex
 * covers both swapping the sink and using it.
 */
#include "engine/log/Log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

std::atomic<LogLevel> g_level{LogLevel::Info};
std::mutex g_sinkMutex; // lines may come from worker threads
Log::Sink g_sink;

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    case LogLevel::Off:
        break;
    }
    return "off";
}

} // namespace

bool parseLogLevel(std::string_view text, LogLevel& out) {
    struct Entry {
        std::string_view name;
        LogLevel level;
    };
    static constexpr Entry entries[] = {{"debug", LogLevel::Debug},     {"info", LogLevel::Info},
                                        {"warning", LogLevel::Warning}, {"warn", LogLevel::Warning},
                                        {"error", LogLevel::Error},     {"off", LogLevel::Off}};
    for (const auto& e : entries) {
        if (e.name == text) {
            out = e.level;
            return true;
        }
    }
    return false;
}

void Log::setLevel(LogLevel level) {
    g_level = level;
}
LogLevel Log::level() {
    return g_level;
}

void Log::setSink(Sink sink) {
    std::lock_guard lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void Log::write(LogLevel level, std::string_view tag, std::string_view message) {
    std::lock_guard lock(g_sinkMutex);
    if (g_sink) {
        // The mutex is held during this call, so the sink must not log or call setSink: either
        // would lock it again.
        g_sink(level, tag, message);
        return;
    }
    std::fprintf(stderr, "[%s] %.*s: %.*s\n", levelName(level), static_cast<int>(tag.size()), tag.data(),
                 static_cast<int>(message.size()), message.data());
}

} // namespace engine
