#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#ifndef __EMSCRIPTEN__
#include <condition_variable>
#include <mutex>
#include <thread>
#endif

#include "engine/AppIdentity.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {

constexpr const char* kEnd = "end";
constexpr const char* kFileName = "settings.txt";

// The first line of a settings file names the app and the format's version.
std::string header() { return app_identity().short_name + "-settings 1"; }

std::unique_ptr<SettingsStore>& instance_slot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

bool valid_key(const std::string& key) {
    if (key.empty() || key.size() > 256) return false;
    for (char c : key) {
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    }
    // Blanks around a key are the file's layout, not the key.
    return key != kEnd && !is_blank(key.front()) && !is_blank(key.back());
}

// Moves `path` to `aside` unless something stands there (EEXIST then).
bool move_without_replacing(const std::string& path, const std::string& aside) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A second link made only where nothing stands, then the first one goes;
    // where a file system has no links, a plain rename after a look.
    if (::link(path.c_str(), aside.c_str()) == 0) {
        if (::unlink(path.c_str()) == 0) return true;
        const int err = errno;
        ::unlink(aside.c_str());
        errno = err;
        return false;
    }
    if (errno == EEXIST) return false;
    struct stat st {};
    if (::lstat(aside.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return std::rename(path.c_str(), aside.c_str()) == 0;
}

// Moves a damaged file to "<path>.damaged", or ".damaged.1", ".2", ... when
// that is taken: an earlier damaged file is never replaced. The name taken,
// or empty with errno set.
std::string set_aside(const std::string& path) {
    for (int n = 0; n < 1000; ++n) {
        const std::string aside = path + ".damaged" + (n == 0 ? "" : "." + std::to_string(n));
        if (move_without_replacing(path, aside)) return aside;
        if (errno != EEXIST) return {};
    }
    return {};
}

// "/a/b.txt" gives "/a", "/b.txt" gives "/" and a bare "b.txt" gives ".", so the result can always
// be opened as a folder.
std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::atomic<bool> g_write_behind{false};

}  // namespace

// The thread that writes a store's flushes: one pending text at most (a
// newer flush replaces one not yet begun), written in order.
#ifndef __EMSCRIPTEN__
class SettingsStore::Writer {
public:
    explicit Writer(SettingsStore& store) : store_(store), thread_([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        thread_.join();  // the pending write, if any, goes first
    }
    void post(std::string text) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_ = std::move(text);
        }
        wake_.notify_all();
    }
    bool wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return !pending_ && !writing_; });
        return last_ok_;
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return pending_.has_value() || stopping_; });
            if (!pending_) return;  // stopping, nothing left
            std::string text = std::move(*pending_);
            pending_.reset();
            writing_ = true;
            lock.unlock();
            const bool ok = store_.write_now(text);
            lock.lock();
            writing_ = false;
            last_ok_ = ok;
            done_.notify_all();
        }
    }
    SettingsStore& store_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::optional<std::string> pending_;
    bool writing_ = false;
    bool stopping_ = false;
    bool last_ok_ = true;
    std::thread thread_;  // last: starts once the rest is ready
};
#else
// No threads in this build: flushes are written at once.
class SettingsStore::Writer {};
#endif

void SettingsStore::set_write_behind(bool on) { g_write_behind = on; }

bool SettingsStore::writes_behind() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return g_write_behind;
#endif
}

bool SettingsStore::finish_writes() {
    auto& slot = instance_slot();
    return slot ? slot->wait_written() : true;
}

SettingsStore* SettingsStore::instance() {
    auto& slot = instance_slot();
    if (!slot) {
        // No data folder of the game's own: the settings live for this run only.
        FileUtils& files = FileUtils::instance();
        slot = std::make_unique<SettingsStore>(
            files.data_folder_usable() ? files.writable_path() + kFileName : std::string());
    }
    return slot.get();
}

// Pointers obtained from instance() dangle after this, and values set since the last flush() are
// lost, because destruction writes nothing.
void SettingsStore::reset_instance() { instance_slot().reset(); }

SettingsStore::SettingsStore(std::string file_path) : path_(std::move(file_path)) {
    load();
#ifndef __EMSCRIPTEN__
    if (writes_behind()) writer_ = std::make_unique<Writer>(*this);
#endif
}

// The writer finishes what it was given before the store goes.
SettingsStore::~SettingsStore() { writer_.reset(); }

bool SettingsStore::wait_written() {
#ifndef __EMSCRIPTEN__
    if (writer_) return writer_->wait();
#endif
    return true;
}

int SettingsStore::get_integer(const std::string& key, int default_value) const {
    const auto it = values_.find(key);
    return it == values_.end() ? default_value : it->second;
}

bool SettingsStore::has_key(const std::string& key) const { return values_.count(key) != 0; }

// A refused key leaves the map unchanged and is logged but not traced.
void SettingsStore::set_integer(const std::string& key, int value) {
    if (!valid_key(key)) {
        log::error("settings: refused key '%s'", key.c_str());
        return;
    }
    values_[key] = value;
    Trace::instance().event("setting", {{"key", key}, {"value", value}});
}

bool SettingsStore::parse(const std::string& text, std::map<std::string, int>& out,
                          std::string* damage) {
    std::map<std::string, int> values;
    std::string first_damage;
    int damaged_lines = 0;
    auto damaged = [&](int line_no, const std::string& what) {
        if (++damaged_lines == 1) first_damage = "line " + std::to_string(line_no) + ": " + what;
    };
    std::string_view rest = text;
    if (rest.substr(0, 3) == "\xEF\xBB\xBF") rest.remove_prefix(3);  // a byte-order mark
    int line_no = 0;
    bool ended = false, headed = false;
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        std::string_view line = rest.substr(0, nl);
        rest.remove_prefix(nl == std::string_view::npos ? rest.size() : nl + 1);
        ++line_no;
        line = trimmed(line);
        if (line_no == 1 && line == header()) {
            headed = true;
            continue;
        }
        if (line.empty()) continue;
        if (ended) damaged(line_no, "after the end marker");
        if (line == kEnd) {
            ended = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            damaged(line_no, "not KEY=VALUE");
            continue;
        }
        const std::string key(trimmed(line.substr(0, eq)));
        std::string_view number = trimmed(line.substr(eq + 1));
        if (!valid_key(key)) {
            damaged(line_no, "not a key the game writes");
            continue;
        }
        if (number.size() > 1 && number.front() == '+' && number[1] != '-') number.remove_prefix(1);
        int value = 0;
        const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
        if (number.empty() || r.ec != std::errc() || r.ptr != number.data() + number.size()) {
            damaged(line_no, "not a whole number from -2147483648 to 2147483647");
            continue;
        }
        values[key] = value;
    }
    if (!headed) {
        ++damaged_lines;
        first_damage = "no '" + header() + "' first line";
    } else if (!ended && damaged_lines == 0) {
        ++damaged_lines;
        first_damage = "no end marker (cut short?)";
    }
    out = std::move(values);
    if (damage != nullptr) *damage = damaged_lines == 0 ? std::string() : first_damage;
    return damaged_lines == 0;
}

std::string SettingsStore::serialize(const std::map<std::string, int>& values) {
    std::string text = header();
    text += '\n';
    // The map iterates in key order, so equal contents give identical text.
    for (const auto& [key, value] : values) {
        text += key;
        text += '=';
        text += std::to_string(value);
        text += '\n';
    }
    text += kEnd;
    text += '\n';
    return text;
}

void SettingsStore::load() {
    values_.clear();
    if (path_.empty()) return;
    // Temporary files of flushes cut short by a crash.
    FileUtils::remove_stale_temp_files(folder_of(path_));
    struct stat st {};
    if (::stat(path_.c_str(), &st) != 0) return;  // first run
    if (!S_ISREG(st.st_mode)) {
        // Not ours to move: a folder or a device in its place is reported
        // and left as it is (a flush then fails and says so).
        log::warning("settings: '%s' is %s, not a settings file; using defaults", path_.c_str(),
                     S_ISDIR(st.st_mode) ? "a folder" : "a device, a pipe or a socket");
        return;
    }
    std::string text, why;
    const bool too_large = std::uint64_t(st.st_size) > FileUtils::max_bytes(FileKind::Settings);
    if (!too_large && !FileUtils::read_file(path_, text, FileKind::Settings, &why)) {
        log::warning("settings: %s; using defaults", why.c_str());
        return;
    }
    // Every good line is kept; a file with any other is set aside as it was.
    std::string damage = "larger than a settings file may be";
    if (!too_large && parse(text, values_, &damage)) return;
    const std::size_t kept = values_.size();
    const std::string aside = set_aside(path_);
    if (!aside.empty()) {
        log::warning("settings: '%s' is damaged (%s); kept as '%s', %zu good value%s read",
                     path_.c_str(), damage.c_str(), aside.c_str(), kept, kept == 1 ? "" : "s");
    } else {
        log::warning(
            "settings: '%s' is damaged (%s) and could not be set aside (%s); %zu good "
            "value%s read",
            path_.c_str(), damage.c_str(), std::strerror(errno), kept, kept == 1 ? "" : "s");
    }
}

bool SettingsStore::write_now(const std::string& text) {
    std::string why;
    const bool ok = FileUtils::write_file_atomic(path_, text, &why);
    if (!ok) log::error("settings: %s", why.c_str());
    if (ok) FileUtils::instance().notify_saved(path_);
    return ok;
}

bool SettingsStore::flush() {
    if (path_.empty()) {  // no data folder (said once at start-up)
        Trace::instance().event("flush", {{"ok", false}});
        return false;
    }
#ifndef __EMSCRIPTEN__
    if (writer_) {
        writer_->post(serialize(values_));
        Trace::instance().event("flush", {{"ok", true}});
        return true;
    }
#endif
    const bool ok = write_now(serialize(values_));
    Trace::instance().event("flush", {{"ok", ok}});
    return ok;
}

}  // namespace engine
