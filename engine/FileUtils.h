#pragma once
// Where assets are found and where the game may write; how it reads and
// replaces whole files.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// What a file is read as. Each kind has its own size limit, so that a
/// hostile or mistaken file (a device, a folder, gigabytes) is refused before
/// anything is read.
enum class FileKind { Any, Settings, Script, Image, Particles, Sound, Music };

/// The steps of an atomic write, in order; a fault hook sees each one before
/// it runs.
enum class WriteStep {
    CreateTemp,
    WriteFirstHalf,
    WriteRest,
    SyncTemp,
    CloseTemp,
    Rename,
    SyncFolder,
    Count
};

class FileUtils {
public:
    static FileUtils& instance();

    /// Folders searched, in order, for a bare asset file name.
    void set_asset_dirs(std::vector<std::string> dirs);
    const std::vector<std::string>& asset_dirs() const { return asset_dirs_; }
    /// Full path of an existing asset; nullopt when missing or when the name
    /// is refused (empty, absolute, containing a ".." component or a NUL).
    /// A file whose real path lies outside its folder (a symbolic link
    /// pointing out of the art pack) is refused with an error logged, and
    /// the next folder is searched.
    std::optional<std::string> resolve_asset(const std::string& name) const;
    static bool is_safe_asset_name(const std::string& name);

    /// The per-user data folder (SDL's preference path for the app identity
    /// unless overridden by set_writable_path or <SHORT_NAME>_DATA_DIR); created on
    /// demand; always ends with '/'.
    /// A folder that cannot be created is reported once, plainly (not at
    /// every call); the game plays on and each write there fails.
    std::string writable_path();
    void set_writable_path(std::string dir);
    /// True when `path` lies in the data folder that could not be created.
    bool in_missing_data_folder(const std::string& path) const;

    /// Largest file accepted for `kind`, in bytes.
    static std::size_t max_bytes(FileKind kind);
    /// Reads a whole regular file of at most max_bytes(kind). False, with
    /// `error` (when given) saying why in a sentence naming the file, when it
    /// is missing, not a regular file (a folder, a device, a pipe), too large
    /// or unreadable.
    static bool read_file(const std::string& path, std::string& out, FileKind kind = FileKind::Any,
                          std::string* error = nullptr);
    /// The checks of read_file without reading (for loaders that open the
    /// file themselves).
    static bool check_file(const std::string& path, FileKind kind, std::string* error = nullptr);

    /// Atomic replace: a temporary file "<path>.tmp.XXXXXX" in the same
    /// folder, written, synced, closed, renamed over `path`, then the folder
    /// synced. False (and `path` untouched) on any failure, with `error`
    /// (when given) naming the step, the file and the system's reason, and
    /// "(old file kept)" when there was an old file.
    static bool write_file_atomic(const std::string& path, const std::string& data,
                                  std::string* error = nullptr);
    /// Removes the temporary files that atomic writes cut short (a crash, a
    /// kill, a power loss) left in `folder`: those of `file` (a bare name),
    /// or of every file when `file` is empty. Writes still running in this
    /// process are left alone. Returns how many were removed.
    static int remove_stale_temp_files(const std::string& folder, const std::string& file = {});

    /// Test hook called before every step of every atomic write with the
    /// target path; returning true stops the write dead at that point,
    /// leaving the files exactly as a crash would (no clean-up). Null
    /// removes it. It may be called from a saving thread.
    using WriteFaultHook = std::function<bool(WriteStep, const std::string& path)>;
    static void set_write_fault_hook(WriteFaultHook hook);

    /// Called on the main thread after the game has put a file of its own in
    /// the writable directory (settings flushed, a picture saved); the
    /// browser build copies the folder into the page's storage then. Settings
    /// written behind (SettingsStore::set_write_behind) call it from their
    /// writer's thread.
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
