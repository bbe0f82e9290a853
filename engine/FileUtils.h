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
    /// every call); so is one the game refuses: none at all (no per-user
    /// folder, where an earlier version fell back to the working folder) or
    /// the root folder. The game plays on without saving: see
    /// data_folder_usable().
    std::string writable_path();
    void set_writable_path(std::string dir);
    /// Whether the data folder exists and is the game's to write in (see
    /// writable_path); settings and pictures are saved only then.
    bool data_folder_usable();
    /// True when `path` is a file in the data folder that could not be
    /// created or was refused.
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

    /// Whether the game may write an output at `path`: true when nothing
    /// stands there (and its folder exists), or a regular file does, or a
    /// symbolic link leading to a regular file (which is then written in its
    /// place, the link kept). False for anything else (a folder, a device, a
    /// pipe, a socket, a link to one of those or to nothing), with `error`
    /// naming the path and what stands there.
    static bool check_output(const std::string& path, std::string* error = nullptr);
    /// Opens an output written as the game goes (the trace, a recording),
    /// emptied, after the checks of check_output (made again on what was
    /// opened, so that nothing swapped in meanwhile is written): a file
    /// descriptor, or -1 with `error` saying why.
    static int open_output(const std::string& path, std::string* error = nullptr);

    /// Atomic replace: a temporary file of the game's own naming (see
    /// temp_file_prefix) in the same folder, written, synced, closed, renamed
    /// over `path`, then the folder synced. Only what check_output accepts is
    /// replaced (a link to a regular file replaces that file). False (and
    /// `path` untouched) on any failure, with `error` (when given) naming the
    /// step, the file and the system's reason, and "(the old file is kept)"
    /// when there was an old file.
    static bool write_file_atomic(const std::string& path, const std::string& data,
                                  std::string* error = nullptr);
    /// Every temporary file of an atomic write is named
    /// "<prefix><pid>.<n>": the prefix (".<short_name>-tmp."), the writing
    /// process's id and a counter. No other file is ever taken for one.
    static std::string temp_file_prefix();
    /// Removes from `folder` (one of the game's own: the data folder, its
    /// shots) the temporary files that atomic writes cut short (a crash, a
    /// kill, a power loss) left: only files named as temp_file_prefix says,
    /// of processes no longer running, and none that a write of this process
    /// is still using. Returns how many were removed.
    static int remove_stale_temp_files(const std::string& folder);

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
    std::string missing_;  // the data folder reported as impossible to create or refused
    SavedHook saved_hook_;
};

}  // namespace engine
