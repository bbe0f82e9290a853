#include "engine/SettingsStore.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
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

bool valid_key(const std::string& key) {
    if (key.empty() || key.size() > 256) return false;
    for (char c : key) {
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    }
    return key != kEnd;
}

std::string folder_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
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
    if (!slot)
        slot = std::make_unique<SettingsStore>(FileUtils::instance().writable_path() + kFileName);
    return slot.get();
}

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

void SettingsStore::set_integer(const std::string& key, int value) {
    if (!valid_key(key)) {
        log::error("settings: refused key '%s'", key.c_str());
        return;
    }
    values_[key] = value;
    Trace::instance().event("setting", {{"key", key}, {"value", value}});
}

bool SettingsStore::parse(const std::string& text, std::map<std::string, int>& out) {
    std::map<std::string, int> values;
    std::size_t pos = 0;
    int line_no = 0;
    bool ended = false;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        if (nl == std::string::npos) return false;  // every line ends with a newline
        std::string line = text.substr(pos, nl - pos);
        pos = nl + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ++line_no;
        if (ended) return false;  // nothing after the end marker
        if (line_no == 1) {
            if (line != header()) return false;
            continue;
        }
        if (line == kEnd) {
            ended = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string::npos) return false;
        const std::string key = line.substr(0, eq);
        if (!valid_key(key)) return false;
        const char* first = line.data() + eq + 1;
        const char* last = line.data() + line.size();
        int value = 0;
        const auto r = std::from_chars(first, last, value);
        if (r.ec != std::errc() || r.ptr != last || first == last) return false;
        values[key] = value;
    }
    if (!ended) return false;
    out = std::move(values);
    return true;
}

std::string SettingsStore::serialize(const std::map<std::string, int>& values) {
    std::string text = header();
    text += '\n';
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
    // Temporary files of flushes cut short by a crash.
    FileUtils::remove_stale_temp_files(folder_of(path_), base_of(path_));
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
    if (!too_large && parse(text, values_)) return;
    const std::string aside = path_ + ".damaged";
    if (std::rename(path_.c_str(), aside.c_str()) == 0) {
        log::warning("settings: '%s' is damaged; kept as '%s', using defaults", path_.c_str(),
                     aside.c_str());
    } else {
        log::warning("settings: '%s' is damaged (and could not be set aside: %s); using defaults",
                     path_.c_str(), std::strerror(errno));
    }
    values_.clear();
}

bool SettingsStore::write_now(const std::string& text) {
    std::string why;
    const bool ok = FileUtils::write_file_atomic(path_, text, &why);
    if (!ok) log::error("settings: %s", why.c_str());
    if (ok) FileUtils::instance().notify_saved(path_);
    return ok;
}

bool SettingsStore::flush() {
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
