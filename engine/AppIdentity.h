#pragma once
// Who the engine runs for. The engine knows no game: the game hands over its
// names once at start-up, before anything logs or touches a file, and the
// engine's file paths, log lines, settings file and environment variables
// follow them.

#include <string>
#include <string_view>

namespace engine {

struct AppIdentity {
    /// A short lower-case name: the prefix of every log line, the settings
    /// file's header ("<short_name>-settings 1"), the organisation folder of
    /// the per-user data folder and, upper-cased, the prefix of the engine's
    /// environment variables (<SHORT_NAME>_LOG, <SHORT_NAME>_DATA_DIR).
    std::string short_name = "engine";
    /// The application's own name: the per-user data folder.
    std::string name = "engine-app";
};

/// Installs the identity and reads the log level from <SHORT_NAME>_LOG.
void set_app_identity(AppIdentity identity);
const AppIdentity& app_identity();
/// The engine's environment variable "<SHORT_NAME>_<suffix>".
std::string env_name(std::string_view suffix);

}  // namespace engine
