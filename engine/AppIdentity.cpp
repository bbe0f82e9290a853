/*
 * Holds the one process-wide identity and derives the log tag, the log level and environment
 * variable names from it.
 */
#include "engine/AppIdentity.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/Log.h"

namespace engine {

namespace {
AppIdentity& current() {
    // Built on first use, so callers that come before set_app_identity get the defaults.
    static AppIdentity id;
    return id;
}
}  // namespace

void set_app_identity(AppIdentity identity) {
    current() = std::move(identity);
    log::set_tag(current().short_name);
    // Needs the new identity in place, since env_name reads short_name. An unset variable or an
    // unknown value leaves the log level unchanged.
    const std::string var = env_name("LOG");
    if (const char* env = std::getenv(var.c_str()); env != nullptr) {
        if (std::strcmp(env, "debug") == 0)
            log::set_level(LogLevel::Debug);
        else if (std::strcmp(env, "info") == 0)
            log::set_level(LogLevel::Info);
        else if (std::strcmp(env, "warning") == 0)
            log::set_level(LogLevel::Warning);
        else if (std::strcmp(env, "error") == 0)
            log::set_level(LogLevel::Error);
        else
            log::warning("%s=%s: not a log level (debug, info, warning, error)", var.c_str(), env);
    }
}

const AppIdentity& app_identity() { return current(); }

// A short_name of "my-game" with suffix LOG gives MY_GAME_LOG; the suffix is appended unchanged.
std::string env_name(std::string_view suffix) {
    std::string name;
    for (const char c : current().short_name)
        name.push_back(std::isalnum(static_cast<unsigned char>(c))
                           ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                           : '_');
    name += '_';
    name += suffix;
    return name;
}

}  // namespace engine
