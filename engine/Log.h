#pragma once
// The platform log. Debug lines carry no behaviour.

#include <functional>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {
void debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Lines below `level` are dropped (default Info; LUMETTA_LOG=debug lowers it).
void set_level(LogLevel level);
LogLevel level();
/// Replaces the sink (default: stderr). Null restores the default. Tests use
/// it to assert on errors.
void set_sink(std::function<void(LogLevel, std::string_view)> sink);
}  // namespace log

}  // namespace engine
