#pragma once
// The platform log. Debug lines carry no behaviour.

#include <functional>
#include <string>
#include <string_view>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

namespace log {
void debug(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warning(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

/// Lines below `level` are dropped (default Info; the game's <NAME>_LOG=debug
/// lowers it, see AppIdentity).
void set_level(LogLevel level);
LogLevel level();
/// The prefix of every line on stderr ("[tag] level: ..."); set with the
/// app identity.
void set_tag(std::string_view tag);
/// Replaces the sink (default: stderr). Null restores the default. Tests use
/// it to assert on errors. Every line reaches it printable (see printable()).
void set_sink(std::function<void(LogLevel, std::string_view)> sink);

/// Whether `text` prints as it is: well-formed UTF-8 with no control
/// characters (C0, DEL, C1).
bool is_printable(std::string_view text);
/// `text` with every control character and every byte of broken UTF-8
/// written out as an escape (\n, \r, \t, \xHH), so that text from outside
/// (a script line, a file name, the environment) cannot steer a terminal.
std::string printable(std::string_view text);
}  // namespace log

}  // namespace engine
