#include "engine/SettingsStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Trace.h"

namespace engine {

namespace {

constexpr const char* kHeader = "lumetta-settings 1";
constexpr const char* kEnd = "end";
constexpr const char* kFileName = "settings.txt";

std::unique_ptr<SettingsStore>& instance_slot() {
    static std::unique_ptr<SettingsStore> store;
    return store;
}

SettingsStore::FaultHook& fault_hook() {
    static SettingsStore::FaultHook hook;
    return hook;
}

bool fault_at(SettingsStore::FlushStep step) {
    const auto& hook = fault_hook();
    return hook && hook(step);
}

bool valid_key(const std::string& key) {
    if (key.empty() || key.size() > 256) return false;
    for (char c : key) {
        if (c == '=' || c == '\n' || c == '\r' || c == '\0') return false;
    }
    return key != kEnd;
}

bool write_all(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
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

}  // namespace

SettingsStore* SettingsStore::instance() {
    auto& slot = instance_slot();
    if (!slot) slot = std::make_unique<SettingsStore>(FileUtils::instance().writable_path() + kFileName);
    return slot.get();
}

void SettingsStore::reset_instance() { instance_slot().reset(); }

void SettingsStore::set_fault_hook(FaultHook hook) { fault_hook() = std::move(hook); }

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
            if (line != kHeader) return false;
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
    std::string text = kHeader;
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
    namespace fs = std::filesystem;
    std::error_code ec;
    // Temporary files of flushes cut short by a crash.
    const std::string stale_prefix = base_of(path_) + ".tmp.";
    for (fs::directory_iterator it(folder_of(path_), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(stale_prefix, 0) == 0) fs::remove(it->path(), ec);
    }
    if (!fs::exists(path_, ec)) return;
    std::string text;
    if (!FileUtils::read_file(path_, text)) {
        log::warning("settings: cannot read '%s'; using defaults", path_.c_str());
        return;
    }
    if (parse(text, values_)) return;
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
    const std::string data = serialize(values_);
    const std::string folder = folder_of(path_);
    bool ok = false;
    std::string tmp = path_ + ".tmp.XXXXXX";
    int fd = -1;
    const char* failed = "create a temporary file";
    do {
        if (fault_at(CreateTemp)) return false;
        fd = ::mkstemp(tmp.data());
        if (fd < 0) break;
        failed = "write";
        const std::size_t half = data.size() / 2;
        if (fault_at(WriteFirstHalf)) return false;
        if (!write_all(fd, data.data(), half)) break;
        if (fault_at(WriteRest)) return false;
        if (!write_all(fd, data.data() + half, data.size() - half)) break;
        failed = "sync";
        if (fault_at(SyncTemp)) return false;
        if (::fsync(fd) != 0) break;
        failed = "close";
        if (fault_at(CloseTemp)) return false;
        const int rc = ::close(fd);
        fd = -1;
        if (rc != 0) break;
        failed = "rename";
        if (fault_at(Rename)) return false;
        if (std::rename(tmp.c_str(), path_.c_str()) != 0) break;
        tmp.clear();
        if (fault_at(SyncFolder)) return false;
        const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
        ok = true;
    } while (false);
    if (!ok) {
        log::error("settings: cannot %s for '%s': %s (old file kept)", failed, path_.c_str(),
                   std::strerror(errno));
        if (fd >= 0) ::close(fd);
        if (!tmp.empty() && tmp.find("XXXXXX") == std::string::npos) ::unlink(tmp.c_str());
    }
    Trace::instance().event("flush", {{"ok", ok}});
    if (ok) FileUtils::instance().notify_saved(path_);
    return ok;
}

}  // namespace engine
