/*
 * Finds art files, settles on the folder for the player's data, and reads and writes files behind
 * checks on what stands at a path. Reads share the tests in acceptable(), with a size limit for
 * each FileKind; writes share resolve_output(), which picks the file that is really written.
 * write_file_atomic() fills a temporary file beside the target and renames it over the target, and
 * remove_stale_temp_files() clears leftovers of such writes. Those two meet in WriteState, one
 * process-wide record under a mutex. writable_path() must run before in_missing_data_folder(),
 * because it is what sets missing_.
 */
#include "engine/FileUtils.h"

#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "engine/AppIdentity.h"
#include "engine/Log.h"

namespace engine {

namespace {

// stat follows symbolic links, so a link to a regular file counts as one here; resolve_asset
// checks afterwards where such a link leads.
bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool make_dirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    // Creates one level for each slash: "a/b/c" makes "a", then "a/b", then "a/b/c". A leading
    // slash gives an empty prefix, which is skipped.
    std::size_t i = 0;
    while (i <= dir.size()) {
        const std::size_t j = dir.find('/', i);
        const std::size_t end = j == std::string::npos ? dir.size() : j;
        cur = dir.substr(0, end);
        if (!cur.empty()) {
            // EEXIST also comes back when a plain file has the name, so it proves nothing about a
            // folder; the stat at the end decides that.
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// An empty string becomes "/", the root folder, so callers for whom empty means "not set" must
// test for it first.
std::string with_slash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

// "a/b.txt" gives "a", "/b.txt" gives "/" and "b.txt" gives ".", so the result can always be
// opened or passed to stat as a folder.
std::string parent_dir(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// write may take fewer bytes than asked, so the loop goes on from where it stopped, and a call
// interrupted by a signal is repeated. On false, errno still holds the reason, which the caller
// reports.
bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

FileUtils& FileUtils::instance() {
    static FileUtils f;
    return f;
}

void FileUtils::set_asset_dirs(std::vector<std::string> dirs) { asset_dirs_ = std::move(dirs); }

bool FileUtils::is_safe_asset_name(const std::string& name) {
    if (name.empty() || name.size() > 4096) return false;
    if (name.front() == '/') return false;
    // A NUL would end the name early in c_str(), so the name checked here and the file opened
    // would differ.
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // No ".." component anywhere.
    std::size_t i = 0;
    // The bound is <= so that i may stand at the very end after a trailing slash; compare accepts
    // that position and sees an empty component. For "a/../b" the second round has i = 2 and j =
    // 4, finds ".." and refuses. A name such as "..a" passes, since the whole component must
    // match.
    while (i <= name.size()) {
        std::size_t j = name.find('/', i);
        if (j == std::string::npos) j = name.size();
        if (name.compare(i, j - i, "..") == 0 && j - i == 2) return false;
        i = j + 1;
    }
    return true;
}

namespace {

// The real path (symbolic links and dots resolved), or empty.
std::string real_path(const std::string& path) {
    // With a null buffer realpath allocates the result itself, so it has to be freed here. It
    // fails for a path that does not exist, and errno then tells why.
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out = real;
    std::free(real);
    return out;
}

}  // namespace

std::optional<std::string> FileUtils::resolve_asset(const std::string& name) const {
    if (!is_safe_asset_name(name)) return std::nullopt;
    // Folders are tried in the order given to set_asset_dirs, and the first that holds an
    // acceptable file wins. A refused file does not end the search; the next folder may still have
    // the name.
    for (const std::string& dir : asset_dirs_) {
        // with_slash would turn an empty entry into "/" and the search would run from the root
        // folder.
        if (dir.empty()) continue;
        std::string path = with_slash(dir) + name;
        if (!is_regular_file(path)) continue;
        // The pack may itself be reached through a link; what it holds must
        // not lead out of it.
        const std::string real_dir = real_path(dir);
        const std::string real_file = real_path(path);
        // The slash at the end of the prefix matters: with a real folder "/art", the file
        // "/art2/x.png" begins with "/art" but not with "/art/", so it is refused.
        if (real_dir.empty() || real_file.empty() ||
            real_file.compare(0, with_slash(real_dir).size(), with_slash(real_dir)) != 0) {
            log::error("art: '%s' in %s leads outside the art folder (to %s); refused",
                       name.c_str(), dir.c_str(),
                       real_file.empty() ? "nowhere" : real_file.c_str());
            continue;
        }
        return path;
    }
    return std::nullopt;
}

std::string FileUtils::writable_path() {
    std::string dir;
    std::string problem;
    // A folder set with set_writable_path comes first, then the environment variable, then the
    // per-user folder from SDL. A set but empty variable counts as not set.
    if (!writable_.empty()) {
        dir = writable_;
    } else if (const char* env = std::getenv(env_name("DATA_DIR").c_str());
               env != nullptr && *env != '\0') {
        dir = env;
    } else {
        const AppIdentity& id = app_identity();
        if (char* pref = SDL_GetPrefPath(id.short_name.c_str(), id.name.c_str())) {
            dir = pref;
            SDL_free(pref);
        } else {
            // Never the working folder instead: it is the player's, not ours.
            dir = "./";
            problem = std::string("no per-user data folder (") + SDL_GetError() + "; " +
                      env_name("DATA_DIR") + " names one)";
        }
    }
    dir = with_slash(dir);
    // make_dirs wants the path without its last slash. For "/" that would leave an empty string,
    // which it rejects, so the root skips this step and is caught by the next test.
    if (problem.empty() && dir != "/" && !make_dirs(dir.substr(0, dir.size() - 1))) {
        problem = "cannot create the data folder " + dir + " (" + std::strerror(errno) + ")";
    } else if (problem.empty() && real_path(dir) == "/") {
        problem = "the data folder " + dir + " is the root folder, not one of the game's own";
    }
    if (!problem.empty()) {
        // missing_ remembers the folder last reported, so repeated calls log a problem once for
        // each change of folder. It is cleared as soon as the folder works, so a later failure is
        // logged again.
        if (missing_ != dir) {
            missing_ = dir;
            log::error("%s: playing on without saving settings or pictures", problem.c_str());
        }
    } else {
        missing_.clear();
    }
    // The path is returned even when it cannot be used; data_folder_usable() tells the two cases
    // apart.
    return dir;
}

bool FileUtils::data_folder_usable() {
    // Called for its effect on missing_, which it brings up to date; the path itself is not
    // needed.
    writable_path();
    return missing_.empty();
}

// True only for entries directly in the unusable folder. With missing_ "/data/", "/data/a.txt"
// matches, but "/data/sub/a.txt" has a further slash and does not. Depends on the result of the
// last writable_path() call.
bool FileUtils::in_missing_data_folder(const std::string& path) const {
    if (missing_.empty() || path.compare(0, missing_.size(), missing_) != 0) return false;
    return path.find('/', missing_.size()) == std::string::npos;
}

void FileUtils::set_writable_path(std::string dir) { writable_ = std::move(dir); }

std::size_t FileUtils::max_bytes(FileKind kind) {
    constexpr std::size_t MB = std::size_t(1) << 20;
    switch (kind) {
        case FileKind::Settings:
            return 1 * MB;  // a few dozen bytes in use
        case FileKind::Script:
            return 64 * MB;  // about a million random-player commands
        case FileKind::Image:
            return 32 * MB;  // the largest art is a few hundred kB
        case FileKind::Particles:
            return 8 * MB;  // with an embedded texture
        case FileKind::Sound:
            return 32 * MB;
        case FileKind::Music:
            return 64 * MB;
        case FileKind::Any:
            // Leaves the switch for the general limit below, which is the largest of all.
            break;
    }
    return 256 * MB;
}

namespace {

const char* kind_name(FileKind kind) {
    switch (kind) {
        case FileKind::Settings:
            return "a settings file";
        case FileKind::Script:
            return "a script";
        case FileKind::Image:
            return "an image";
        case FileKind::Particles:
            return "a particle file";
        case FileKind::Sound:
            return "a sound";
        case FileKind::Music:
            return "a music track";
        case FileKind::Any:
            break;
    }
    return "a file the game reads";
}

std::string size_text(std::uint64_t bytes) {
    char buf[48];
    if (bytes >= (std::uint64_t(1) << 30))
        std::snprintf(buf, sizeof buf, "%.1f GB", double(bytes) / double(1u << 30));
    else if (bytes >= (std::uint64_t(1) << 20))
        std::snprintf(buf, sizeof buf, "%.1f MB", double(bytes) / double(1u << 20));
    else
        std::snprintf(buf, sizeof buf, "%llu bytes", static_cast<unsigned long long>(bytes));
    return buf;
}

// Callers may pass a null error when they do not want the text, so messages go through here
// instead of being assigned directly.
void set_error(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// The checks every read makes, on what stat said about the file.
bool acceptable(const std::string& path, const struct stat& st, FileKind kind, std::string* error) {
    // Folders are tested before the general case only to give a clearer message; both are refused.
    if (S_ISDIR(st.st_mode)) {
        set_error(error, "'" + path + "' is a folder, not a file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        set_error(error, "'" + path + "' is not a regular file (a device, a pipe or a socket)");
        return false;
    }
    // st_size is signed, so anything not above zero is taken as 0 before the conversion. A file of
    // exactly the limit is accepted.
    const std::uint64_t size = st.st_size > 0 ? std::uint64_t(st.st_size) : 0;
    if (size > FileUtils::max_bytes(kind)) {
        set_error(error, "'" + path + "' is too large for " + kind_name(kind) + ": " +
                             size_text(size) + ", at most " +
                             size_text(FileUtils::max_bytes(kind)));
        return false;
    }
    return true;
}

}  // namespace

// Applies the same tests as read_file without opening the file. Passing does not promise that a
// read will succeed, as stat does not need permission to read the contents.
bool FileUtils::check_file(const std::string& path, FileKind kind, std::string* error) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        set_error(error, "cannot read '" + path + "': " + std::strerror(errno));
        return false;
    }
    return acceptable(path, st, kind, error);
}

bool FileUtils::read_file(const std::string& path, std::string& out, FileKind kind,
                          std::string* error) {
    // Non-blocking, so that opening a pipe nobody writes to returns at once
    // (and is then refused as not a regular file).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    // `out` is assigned only after the whole file has been read, so on every failure the caller's
    // string keeps its old contents.
    if (fd < 0) {
        set_error(error, "cannot read '" + path + "': " + std::strerror(errno));
        return false;
    }
    struct stat st {};
    // The open descriptor is examined, not the path, so the file tested is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        set_error(error, "cannot read '" + path + "': " + std::strerror(errno));
        ::close(fd);
        return false;
    }
    if (!acceptable(path, st, kind, error)) {
        ::close(fd);
        return false;
    }
    const std::size_t limit = max_bytes(kind);
    std::string data;
    // The size is already known to be within the limit, so this cannot ask for an unbounded
    // amount. It is only a hint; the loop reads to the real end of the file.
    data.reserve(static_cast<std::size_t>(st.st_size));
    char buf[1 << 16];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) continue;
            set_error(error, "cannot read '" + path + "': " + std::strerror(errno));
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        data.append(buf, static_cast<std::size_t>(n));
        // The earlier size test saw one moment only. Checking after each block means that at most
        // one 64 KiB buffer beyond the limit is ever held.
        if (data.size() > limit) {  // grew while being read
            set_error(error, "'" + path + "' is too large for " + std::string(kind_name(kind)) +
                                 ": more than " + size_text(limit));
            ::close(fd);
            return false;
        }
    }
    ::close(fd);
    out = std::move(data);
    return true;
}

// ---- outputs and atomic writes --------------------------------------------

namespace {

// The mutex guards the other three members; take it for each access to them. Files in in_flight
// are known by device and inode, which stay the same however the path is spelled.
struct WriteState {
    std::mutex mutex;
    FileUtils::WriteFaultHook hook;
    std::set<std::pair<dev_t, ino_t>> in_flight;  // temporary files being written now
    unsigned long counter = 0;                    // of this process's temporary files
};

WriteState& write_state() {
    // A function-local static is built on first use, and the language makes that construction safe
    // between threads.
    static WriteState state;
    return state;
}

// What a file system entry is, for a sentence.
const char* what_stands(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe (FIFO)";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// Where an output at `path` is written: `target` is the path itself, or the
// regular file a symbolic link there leads to; `exists` says whether a file
// stands there now. False, with `error`, for anything else.
bool resolve_output(const std::string& path, std::string& target, bool& exists,
                    std::string* error) {
    exists = false;
    if (path.empty() || path.back() == '/') {
        set_error(error, "refusing to write '" + path + "': not a file name");
        return false;
    }
    struct stat st {};
    // lstat does not follow a link, so a link is seen as itself and gets its own branch below.
    if (::lstat(path.c_str(), &st) != 0) {
        const int err = errno;
        if (err != ENOENT) {
            set_error(error, "cannot write '" + path + "': " + std::strerror(err));
            return false;
        }
        // A missing file is fine, but its folder must already exist; nothing is created here.
        const std::string dir = parent_dir(path);
        struct stat dst {};
        if (::stat(dir.c_str(), &dst) != 0 || !S_ISDIR(dst.st_mode)) {
            set_error(error, "cannot write '" + path + "': no folder '" + dir + "' (" +
                                 std::strerror(errno != 0 ? errno : ENOTDIR) + ")");
            return false;
        }
        target = path;
        return true;
    }
    if (S_ISREG(st.st_mode)) {
        target = path;
        exists = true;
        return true;
    }
    if (S_ISLNK(st.st_mode)) {
        struct stat to {};
        // stat follows the link, so a link to a missing file fails here and is refused rather than
        // creating a file at its far end.
        if (::stat(path.c_str(), &to) != 0) {
            set_error(error, "refusing to write '" + path +
                                 "': it is a symbolic link to nothing that can be written (" +
                                 std::strerror(errno) + ")");
            return false;
        }
        if (!S_ISREG(to.st_mode)) {
            set_error(error, "refusing to write '" + path + "': it is a symbolic link to " +
                                 what_stands(to.st_mode) + ", not to a file");
            return false;
        }
        // The real path is used so that the rename in write_file_atomic replaces the file and
        // leaves the link standing. It also puts the temporary file in the real file's folder.
        target = real_path(path);
        if (target.empty()) {
            set_error(error, "cannot write '" + path + "': " + std::strerror(errno));
            return false;
        }
        exists = true;
        return true;
    }
    set_error(error, "refusing to write '" + path + "': it is " + what_stands(st.st_mode) +
                         ", not a file");
    return false;
}

// The temporary file's name for a write in `dir`.
std::string temp_name(const std::string& dir, unsigned long n) {
    // Must stay in the form temp_owner() parses: prefix, process id, dot, number. The file sits in
    // the target's own folder because rename cannot cross file systems.
    return with_slash(dir) + FileUtils::temp_file_prefix() + std::to_string(::getpid()) + "." +
           std::to_string(n);
}

// The writing process of a temporary file named "<prefix><pid>.<n>" (digits
// only), or 0 when `name` is no such name.
pid_t temp_owner(std::string_view name) {
    const std::string prefix = FileUtils::temp_file_prefix();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string_view rest = name.substr(prefix.size());
    const auto dot = rest.find('.');
    // For "1234.7" the dot is at 4 and one digit follows. An empty half is refused, as is a
    // process id over 10 digits or a number over 20; 20 digits hold any 64-bit counter, and 10
    // digits cannot overflow the long long below.
    if (dot == std::string_view::npos || dot == 0 || dot > 10 || dot + 1 == rest.size() ||
        rest.size() - dot - 1 > 20)
        return 0;
    auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    // A second dot fails here too: in "1.2.3" the part after the first dot is "2.3", which is not
    // all digits.
    if (!digits(rest.substr(0, dot)) || !digits(rest.substr(dot + 1))) return 0;
    const long long pid = std::atoll(std::string(rest.substr(0, dot)).c_str());
    // Zero doubles as "not ours", and ids that do not fit pid_t are dropped rather than cut, which
    // would name some other process.
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? static_cast<pid_t>(pid) : 0;
}

// Signal 0 delivers nothing and only tests for the process. EPERM means it exists but belongs to
// another user. The id must be positive, since kill takes 0 and negative values as process groups.
bool process_runs(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

// Creates and opens nothing, so a path that passes can still fail later, for instance for lack of
// permission.
bool FileUtils::check_output(const std::string& path, std::string* error) {
    std::string target;
    bool exists = false;
    return resolve_output(path, target, exists, error);
}

// Returns a descriptor the caller must close, or -1. The old contents are gone as soon as it
// opens, unlike with write_file_atomic.
int FileUtils::open_output(const std::string& path, std::string* error) {
    std::string target;
    bool exists = false;
    if (!resolve_output(path, target, exists, error)) return -1;
    // Non-blocking: a pipe swapped in meanwhile must not hold the game.
    const int fd = ::open(target.c_str(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0644);
    if (fd < 0) {
        set_error(error, "cannot write '" + path + "': " + std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // Looks at what was really opened, because the path may have changed since resolve_output
    // examined it.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        set_error(error, "refusing to write '" + path + "': it is " + what_stands(st.st_mode) +
                             ", not a file");
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // Non-blocking mode was needed only for the open and has been cleared, so the caller's writes
    // behave as on any file.
    return fd;
}

// The leading dot hides these files in ordinary listings. temp_owner() recognises leftovers by
// this prefix, so a change to it or to the short name makes older leftovers unrecognisable.
std::string FileUtils::temp_file_prefix() { return "." + app_identity().short_name + "-tmp."; }

// Takes effect with the next write_file_atomic call; one already running keeps the copy it took.
// An empty hook turns the mechanism off.
void FileUtils::set_write_fault_hook(WriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(write_state().mutex);
    write_state().hook = std::move(hook);
}

bool FileUtils::write_file_atomic(const std::string& path, const std::string& data,
                                  std::string* error) {
    // Copied so that the hook runs without the lock held. The mutex is not recursive, so a hook
    // that started a write of its own would otherwise deadlock.
    WriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(write_state().mutex);
        hook = write_state().hook;
    }
    // When the hook returns true, the write returns false on the spot without setting `error`.
    // From the first write step on, the temporary file is left on disk, as if the process had died
    // there.
    auto fault_at = [&](WriteStep step) { return hook && hook(step, path); };
    std::string target;
    bool existed = false;
    if (!resolve_output(path, target, existed, error)) return false;
    auto fail = [&](const char* what, int err) {
        struct stat st {};
        // Looks again at the moment of failure, so the message claims the old file was kept only
        // if it is still there.
        const bool old_kept = existed && ::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode);
        set_error(error, std::string("cannot ") + what + " for '" + path +
                             "': " + std::strerror(err) + (old_kept ? " (old file kept)" : ""));
        return false;
    };
    const std::string dir = parent_dir(target);

    if (fault_at(WriteStep::CreateTemp)) return false;
    std::string tmp;
    int fd = -1;
    // O_EXCL refuses a name already in use, such as a leftover from an earlier process with the
    // same id, and the next number is tried. Any other error would repeat, so it ends the loop at
    // once.
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        unsigned long n = 0;
        {
            std::lock_guard<std::mutex> lock(write_state().mutex);
            n = ++write_state().counter;
        }
        tmp = temp_name(dir, n);
        // Only the owner may open the file while it is incomplete; fchmod gives it its final mode
        // once all data is written.
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail("create a temporary file", errno);
    struct stat tmp_st {};
    const bool known = ::fstat(fd, &tmp_st) == 0;
    if (known) {
        std::lock_guard<std::mutex> lock(write_state().mutex);
        // Registered so that remove_stale_temp_files, called in this same process, leaves the file
        // alone while it is being written.
        write_state().in_flight.insert({tmp_st.st_dev, tmp_st.st_ino});
    }
    auto forget = [&] {
        if (!known) return;
        std::lock_guard<std::mutex> lock(write_state().mutex);
        write_state().in_flight.erase({tmp_st.st_dev, tmp_st.st_ino});
    };
    // On a failure: the temporary file goes, the old file stays.
    auto abandon = [&](const char* what, int err, bool close_fd) {
        // `err` was taken from errno at the call, before close and unlink can change it. close_fd
        // is false once close has been called, successful or not, as the descriptor must not be
        // closed twice.
        if (close_fd) ::close(fd);
        ::unlink(tmp.c_str());
        forget();
        return fail(what, err);
    };
    // Two parts let the hook stop with a half-written file: 5 bytes split into 2 and 3. With empty
    // data both writes do nothing and the result is an empty file.
    const std::size_t half = data.size() / 2;
    if (fault_at(WriteStep::WriteFirstHalf)) return false;
    if (!write_all(fd, data.data(), half)) return abandon("write", errno, true);
    if (fault_at(WriteStep::WriteRest)) return false;
    if (!write_all(fd, data.data() + half, data.size() - half))
        return abandon("write", errno, true);
    if (::fchmod(fd, 0644) != 0) return abandon("write", errno, true);
    if (fault_at(WriteStep::SyncTemp)) return false;
    // Must come before the rename. Otherwise a power loss could leave the final name on a file
    // whose contents never reached the disk.
    if (::fsync(fd) != 0) return abandon("sync", errno, true);
    if (fault_at(WriteStep::CloseTemp)) return false;
    // close can still report a delayed write error, on network file systems for one, so its result
    // counts as part of the save.
    if (::close(fd) != 0) return abandon("close", errno, false);
    if (fault_at(WriteStep::Rename)) return false;
    // Only a file is ever replaced, even one that took the place of another
    // while this one was written.
    if (struct stat now{}; ::lstat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode)) {
        ::unlink(tmp.c_str());
        forget();
        set_error(error, "refusing to write '" + path + "': it is " + what_stands(now.st_mode) +
                             " now, not a file");
        return false;
    }
    // rename swaps the file in one step, so a reader that opens the path finds either the whole
    // old file or the whole new one.
    if (::rename(tmp.c_str(), target.c_str()) != 0) return abandon("rename", errno, false);
    // The inode now lives on as the finished file, so it must leave the set of files being
    // written.
    forget();
    // The rename itself must reach the disk, or a power loss can bring the
    // old file back (or none at all) after the game said it was saved.
    if (fault_at(WriteStep::SyncFolder)) return false;
    // Opening or syncing the folder may fail without failing the save, because the new file
    // already stands under its final name.
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int FileUtils::remove_stale_temp_files(const std::string& folder) {
    namespace fs = std::filesystem;
    std::set<std::pair<dev_t, ino_t>> in_flight;
    {
        std::lock_guard<std::mutex> lock(write_state().mutex);
        // Copied so that the lock is not held while the folder is walked and files are deleted.
        in_flight = write_state().in_flight;
    }
    int removed = 0;
    std::error_code ec;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    const pid_t self = ::getpid();
    // The error_code forms do not throw: a folder that is missing or cannot be read ends the loop,
    // and the count so far is returned.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const pid_t owner = temp_owner(it->path().filename().string());
        if (owner == 0) continue;
        // Another game running now is writing it.
        if (owner != self && process_runs(owner)) continue;
        struct stat st {};
        // lstat keeps a symbolic link with a matching name from being taken for the file it points
        // to; such an entry is left alone.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // Decides for files with this process's own id. The id alone is not enough, since an
        // earlier process may have had the same one and left files behind.
        if (in_flight.count({st.st_dev, st.st_ino}) != 0) continue;
        std::error_code rm_ec;
        if (fs::remove(it->path(), rm_ec)) ++removed;
    }
    if (removed > 0)
        log::info("removed %d unfinished temporary file%s (%s*) in %s", removed,
                  removed == 1 ? "" : "s", temp_file_prefix().c_str(), dir.c_str());
    return removed;
}

}  // namespace engine
