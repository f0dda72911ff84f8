// The engine's log: levelled lines to standard error, the only place the system writes diagnostics.
#pragma once

#include <fmt/format.h>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3, Off = 4 };

// Parses "debug", "info", "warning" (or "warn"), "error", "off"; returns false for anything else.
bool parseLogLevel(std::string_view text, LogLevel& out);

class Log {
public:
    // A sink receives every line that passes the level; the default writes to standard error.
    using Sink = std::function<void(LogLevel, std::string_view tag, std::string_view message)>;

    static void setLevel(LogLevel level);
    static LogLevel level();
    static bool enabled(LogLevel level) { return level >= Log::level() && level != LogLevel::Off; }

    // Replaces the sink (tests capture lines with it); an empty sink restores standard error.
    static void setSink(Sink sink);

    static void write(LogLevel level, std::string_view tag, std::string_view message);

    template <class... Args> static void debug(std::string_view tag, fmt::format_string<Args...> fmt, Args&&... args) {
        if (enabled(LogLevel::Debug))
            write(LogLevel::Debug, tag, fmt::format(fmt, std::forward<Args>(args)...));
    }
    template <class... Args> static void info(std::string_view tag, fmt::format_string<Args...> fmt, Args&&... args) {
        if (enabled(LogLevel::Info))
            write(LogLevel::Info, tag, fmt::format(fmt, std::forward<Args>(args)...));
    }
    template <class... Args> static void warn(std::string_view tag, fmt::format_string<Args...> fmt, Args&&... args) {
        if (enabled(LogLevel::Warning))
            write(LogLevel::Warning, tag, fmt::format(fmt, std::forward<Args>(args)...));
    }
    template <class... Args> static void error(std::string_view tag, fmt::format_string<Args...> fmt, Args&&... args) {
        if (enabled(LogLevel::Error))
            write(LogLevel::Error, tag, fmt::format(fmt, std::forward<Args>(args)...));
    }
};

} // namespace engine
