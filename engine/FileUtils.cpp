#include "engine/FileUtils.h"

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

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

std::optional<std::string> FileUtils::resolve_asset(const std::string& name) const {
    if (!is_safe_asset_name(name)) return std::nullopt;
    for (const std::string& dir : asset_dirs_) {
        if (dir.empty()) continue;
        std::string path = with_slash(dir) + name;
        if (is_regular_file(path)) return path;
    }
    return std::nullopt;
}

std::string FileUtils::writable_path() {
    std::string dir;
    if (!writable_.empty()) {
        dir = writable_;
    } else if (const char* env = std::getenv("LUMETTA_DATA_DIR"); env != nullptr && *env != '\0') {
        dir = env;
    } else {
        if (char* pref = SDL_GetPrefPath("lumetta", "lumetta-glowup")) {
            dir = pref;
            SDL_free(pref);
        } else {
            log::warning("no per-user data folder (%s); writing to the current folder", SDL_GetError());
            dir = "./";
        }
    }
    dir = with_slash(dir);
    if (dir != "/" && !make_dirs(dir.substr(0, dir.size() - 1))) {
        if (missing_ != dir) {
            const int err = errno;
            missing_ = dir;
            log::error("cannot create the data folder %s (%s): playing on without saving settings or pictures",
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

bool FileUtils::read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return false;
    out = ss.str();
    return true;
}

bool FileUtils::write_file_atomic(const std::string& path, const std::string& data) {
    if (path.empty() || path.back() == '/') return false;
    const std::string dir = parent_dir(path);
    std::string tmpl = path + ".tmp-XXXXXX";
    const int fd = ::mkstemp(tmpl.data());
    if (fd < 0) return false;
    bool ok = write_all(fd, data.data(), data.size());
    ok = ok && ::fchmod(fd, 0644) == 0;
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(tmpl.c_str(), path.c_str()) == 0;
    if (!ok) {
        ::unlink(tmpl.c_str());
        return false;
    }
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace engine
