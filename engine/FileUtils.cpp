#include "engine/FileUtils.h"

#include <SDL.h>
#include <fcntl.h>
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
#include <mutex>
#include <set>
#include <string_view>
#include <utility>

#include "engine/AppIdentity.h"
#include "engine/Log.h"

namespace engine {

namespace {

bool is_regular_file(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// mkdir -p; true when the folder exists afterwards.
bool make_dirs(const std::string& dir) {
    if (dir.empty()) return false;
    std::string cur;
    std::size_t i = 0;
    while (i <= dir.size()) {
        const std::size_t j = dir.find('/', i);
        const std::size_t end = j == std::string::npos ? dir.size() : j;
        cur = dir.substr(0, end);
        if (!cur.empty()) {
            if (::mkdir(cur.c_str(), 0755) != 0 && errno != EEXIST) return false;
        }
        if (j == std::string::npos) break;
        i = j + 1;
    }
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string with_slash(std::string dir) {
    if (dir.empty() || dir.back() != '/') dir.push_back('/');
    return dir;
}

std::string parent_dir(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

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
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos) return false;
    // No ".." component anywhere.
    std::size_t i = 0;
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
    char* real = ::realpath(path.c_str(), nullptr);
    if (real == nullptr) return {};
    std::string out = real;
    std::free(real);
    return out;
}

}  // namespace

std::optional<std::string> FileUtils::resolve_asset(const std::string& name) const {
    if (!is_safe_asset_name(name)) return std::nullopt;
    for (const std::string& dir : asset_dirs_) {
        if (dir.empty()) continue;
        std::string path = with_slash(dir) + name;
        if (!is_regular_file(path)) continue;
        // The pack may itself be reached through a link; what it holds must
        // not lead out of it.
        const std::string real_dir = real_path(dir);
        const std::string real_file = real_path(path);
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
            log::warning("no per-user data folder (%s); writing to the current folder",
                         SDL_GetError());
            dir = "./";
        }
    }
    dir = with_slash(dir);
    if (dir != "/" && !make_dirs(dir.substr(0, dir.size() - 1))) {
        if (missing_ != dir) {
            const int err = errno;
            missing_ = dir;
            log::error(
                "cannot create the data folder %s (%s): playing on without saving settings or "
                "pictures",
                dir.c_str(), std::strerror(err));
        }
    } else {
        missing_.clear();
    }
    return dir;
}

bool FileUtils::in_missing_data_folder(const std::string& path) const {
    return !missing_.empty() && path.rfind(missing_, 0) == 0;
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

void set_error(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
}

// The checks every read makes, on what stat said about the file.
bool acceptable(const std::string& path, const struct stat& st, FileKind kind, std::string* error) {
    if (S_ISDIR(st.st_mode)) {
        set_error(error, "'" + path + "' is a folder, not a file");
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        set_error(error, "'" + path + "' is not a regular file (a device, a pipe or a socket)");
        return false;
    }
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
    if (fd < 0) {
        set_error(error, "cannot read '" + path + "': " + std::strerror(errno));
        return false;
    }
    struct stat st {};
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

// ---- atomic writes --------------------------------------------------------

namespace {

constexpr const char* kTempInfix = ".tmp.";

struct WriteState {
    std::mutex mutex;
    FileUtils::WriteFaultHook hook;
    std::set<std::pair<dev_t, ino_t>> in_flight;  // temporary files being written now
};

WriteState& write_state() {
    static WriteState state;
    return state;
}

// The suffix a temporary file carries after ".tmp.": mkstemp's six letters
// and digits, or "<pid>.<n>" as earlier photo saves named theirs.
bool is_temp_suffix(std::string_view s) {
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    if (s.size() == 6 && std::all_of(s.begin(), s.end(), alnum)) return true;
    const auto dot = s.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == s.size()) return false;
    auto digits = [](std::string_view d) {
        return std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return digits(s.substr(0, dot)) && digits(s.substr(dot + 1));
}

// True when `name` is a temporary file of `file` (of any file when empty).
bool is_temp_of(const std::string& name, const std::string& file) {
    if (!file.empty()) {
        const std::string prefix = file + kTempInfix;
        return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
               is_temp_suffix(std::string_view(name).substr(prefix.size()));
    }
    for (std::size_t at = name.find(kTempInfix); at != std::string::npos;
         at = name.find(kTempInfix, at + 1)) {
        if (at > 0 && is_temp_suffix(std::string_view(name).substr(at + std::strlen(kTempInfix))))
            return true;
    }
    return false;
}

}  // namespace

void FileUtils::set_write_fault_hook(WriteFaultHook hook) {
    std::lock_guard<std::mutex> lock(write_state().mutex);
    write_state().hook = std::move(hook);
}

bool FileUtils::write_file_atomic(const std::string& path, const std::string& data,
                                  std::string* error) {
    WriteFaultHook hook;
    {
        std::lock_guard<std::mutex> lock(write_state().mutex);
        hook = write_state().hook;
    }
    auto fault_at = [&](WriteStep step) { return hook && hook(step, path); };
    auto fail = [&](const char* what, int err) {
        struct stat st {};
        const bool old_kept = ::lstat(path.c_str(), &st) == 0;
        set_error(error, std::string("cannot ") + what + " for '" + path +
                             "': " + std::strerror(err) + (old_kept ? " (old file kept)" : ""));
        return false;
    };
    if (path.empty() || path.back() == '/') return fail("write", EISDIR);
    const std::string dir = parent_dir(path);

    if (fault_at(WriteStep::CreateTemp)) return false;
    std::string tmp = path + kTempInfix + "XXXXXX";
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return fail("create a temporary file", errno);
    struct stat tmp_st {};
    const bool known = ::fstat(fd, &tmp_st) == 0;
    if (known) {
        std::lock_guard<std::mutex> lock(write_state().mutex);
        write_state().in_flight.insert({tmp_st.st_dev, tmp_st.st_ino});
    }
    auto forget = [&] {
        if (!known) return;
        std::lock_guard<std::mutex> lock(write_state().mutex);
        write_state().in_flight.erase({tmp_st.st_dev, tmp_st.st_ino});
    };
    // On a failure: the temporary file goes, the old file stays.
    auto abandon = [&](const char* what, int err, bool close_fd) {
        if (close_fd) ::close(fd);
        ::unlink(tmp.c_str());
        forget();
        return fail(what, err);
    };
    const std::size_t half = data.size() / 2;
    if (fault_at(WriteStep::WriteFirstHalf)) return false;
    if (!write_all(fd, data.data(), half)) return abandon("write", errno, true);
    if (fault_at(WriteStep::WriteRest)) return false;
    if (!write_all(fd, data.data() + half, data.size() - half))
        return abandon("write", errno, true);
    if (::fchmod(fd, 0644) != 0) return abandon("write", errno, true);
    if (fault_at(WriteStep::SyncTemp)) return false;
    if (::fsync(fd) != 0) return abandon("sync", errno, true);
    if (fault_at(WriteStep::CloseTemp)) return false;
    if (::close(fd) != 0) return abandon("close", errno, false);
    if (fault_at(WriteStep::Rename)) return false;
    if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("rename", errno, false);
    forget();
    // The rename itself must reach the disk, or a power loss can bring the
    // old file back (or none at all) after the game said it was saved.
    if (fault_at(WriteStep::SyncFolder)) return false;
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int FileUtils::remove_stale_temp_files(const std::string& folder, const std::string& file) {
    namespace fs = std::filesystem;
    std::set<std::pair<dev_t, ino_t>> in_flight;
    {
        std::lock_guard<std::mutex> lock(write_state().mutex);
        in_flight = write_state().in_flight;
    }
    int removed = 0;
    std::error_code ec;
    const std::string dir = folder.empty() ? std::string(".") : folder;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!is_temp_of(name, file)) continue;
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) != 0 || S_ISDIR(st.st_mode))
            continue;  // never a folder
        if (in_flight.count({st.st_dev, st.st_ino}) != 0) continue;
        std::error_code rm_ec;
        if (fs::remove(it->path(), rm_ec)) ++removed;
    }
    if (removed > 0)
        log::info("removed %d unfinished temporary file%s in %s", removed, removed == 1 ? "" : "s",
                  dir.c_str());
    return removed;
}

}  // namespace engine
