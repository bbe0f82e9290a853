#pragma once
// Where assets are found and where the game may write.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils& instance();

    /// Folders searched, in order, for a bare asset file name.
    void set_asset_dirs(std::vector<std::string> dirs);
    const std::vector<std::string>& asset_dirs() const { return asset_dirs_; }
    /// Full path of an existing asset; nullopt when missing or when the name
    /// is refused (empty, absolute, containing a ".." component or a NUL).
    std::optional<std::string> resolve_asset(const std::string& name) const;
    static bool is_safe_asset_name(const std::string& name);

    /// The per-user data folder (SDL's preference path for the game unless
    /// overridden by set_writable_path or LUMETTA_DATA_DIR); created on
    /// demand; always ends with '/'.
    /// A folder that cannot be created is reported once, plainly (not at
    /// every call); the game plays on and each write there fails.
    std::string writable_path();
    void set_writable_path(std::string dir);
    /// True when `path` lies in the data folder that could not be created.
    bool in_missing_data_folder(const std::string& path) const;

    static bool read_file(const std::string& path, std::string& out);
    /// Atomic replace: temporary file in the same folder, write, fsync,
    /// rename over `path`, fsync the folder. False (and `path` untouched) on
    /// any failure.
    static bool write_file_atomic(const std::string& path, const std::string& data);

    /// Called on the main thread after the game has put a file of its own in
    /// the writable directory (settings flushed, a picture saved); the
    /// browser build copies the folder into the page's storage then.
    using SavedHook = std::function<void(const std::string& path)>;
    void set_saved_hook(SavedHook hook) { saved_hook_ = std::move(hook); }
    void notify_saved(const std::string& path) const {
        if (saved_hook_) saved_hook_(path);
    }

private:
    FileUtils() = default;
    std::vector<std::string> asset_dirs_;
    std::string writable_;
    std::string missing_;  // the data folder reported as impossible to create
    SavedHook saved_hook_;
};

}  // namespace engine
