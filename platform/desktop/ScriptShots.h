#pragma once
// Where a script's `shot NAME` pictures go: one folder, created at the first
// shot, each picture replacing its file atomically, and all of a run's shots
// together kept under a budget of bytes.

#include <cstdint>
#include <string>

namespace engine {
struct Image;
}

namespace desktop {

/// The most a script's shots may take on disk, all together.
inline constexpr std::uint64_t kMaxScriptShotBytes = std::uint64_t(256) << 20;

class ScriptShots {
public:
    enum class Result {
        Written,
        Failed,     // this shot could not be written (the run goes on, and fails)
        OverBudget  // it would take the shots past their budget: not written, the run stops
    };

    /// `folder` holds the shots; `ours` when it is the game's own (the data
    /// folder's shots/), whose temporary files left by a crash are cleared
    /// at the first shot.
    ScriptShots(std::string folder, bool ours, std::uint64_t budget = kMaxScriptShotBytes);

    /// Whether a shot may be written as `name` before the run starts: the
    /// folder is a folder or not there yet, and what stands at the shot's
    /// path is no device, pipe or folder (see FileUtils::check_output).
    bool check(const std::string& name, std::string& why) const;
    /// Saves `frame` as the PNG `name` (a bare file name); `why` says what
    /// went wrong otherwise.
    Result save(const std::string& name, const engine::Image& frame, std::string& why);

    const std::string& folder() const { return folder_; }
    std::uint64_t bytes_written() const { return written_; }

private:
    std::string path_of(const std::string& name) const;
    std::string folder_;
    bool ours_;
    std::uint64_t budget_;
    std::uint64_t written_ = 0;
    bool ready_ = false;
};

}  // namespace desktop
