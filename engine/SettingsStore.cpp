#include "engine/SettingsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <memory>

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

}  // namespace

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

void SettingsStore::reset_instance() { instance_slot().reset(); }

SettingsStore::SettingsStore(std::string file_path) : path_(std::move(file_path)) { load(); }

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

bool SettingsStore::flush() {
    if (path_.empty()) {  // no data folder (said once at start-up)
        Trace::instance().event("flush", {{"ok", false}});
        return false;
    }
    std::string why;
    const bool ok = FileUtils::write_file_atomic(path_, serialize(values_), &why);
    if (!ok) log::error("settings: %s", why.c_str());
    Trace::instance().event("flush", {{"ok", ok}});
    if (ok) FileUtils::instance().notify_saved(path_);
    return ok;
}

}  // namespace engine
