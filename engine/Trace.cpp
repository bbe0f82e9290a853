#include "engine/Trace.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/Director.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::mutex& trace_mutex() {
    static std::mutex m;
    return m;
}

void append_escaped(std::string& out, std::string_view s) {
    out.push_back('"');
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out.push_back(ch);
                }
        }
    }
    out.push_back('"');
}

void append_double(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}
}  // namespace

Trace& Trace::instance() {
    static Trace t;
    return t;
}

bool Trace::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(trace_mutex());
    if (file_ != nullptr) std::fclose(static_cast<std::FILE*>(file_));
    file_ = std::fopen(path.c_str(), "w");
    path_ = path;
    write_error_.clear();
    return file_ != nullptr;
}

bool Trace::close() {
    std::lock_guard<std::mutex> lock(trace_mutex());
    if (file_ != nullptr && std::fclose(static_cast<std::FILE*>(file_)) != 0 && write_error_.empty()) {
        write_error_ = std::strerror(errno);
        log::error("trace: cannot write '%s': %s", path_.c_str(), write_error_.c_str());
    }
    file_ = nullptr;
    return write_error_.empty();
}

Trace::~Trace() {
    if (file_ != nullptr) std::fclose(static_cast<std::FILE*>(file_));
    file_ = nullptr;
}

void Trace::set_capture(bool on) { capture_ = on; }

bool Trace::active() const { return capture_ || file_ != nullptr; }

void Trace::event(std::string_view type, std::initializer_list<Field> fields) {
    if (!active()) return;
    std::string line = "{\"t\":";
    append_double(line, Director::instance().elapsed());
    line += ",\"type\":";
    append_escaped(line, type);
    for (const Field& f : fields) {
        line.push_back(',');
        append_escaped(line, f.first);
        line.push_back(':');
        std::visit(
            [&line](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, bool>) line += v ? "true" : "false";
                else if constexpr (std::is_same_v<T, int>) line += std::to_string(v);
                else if constexpr (std::is_same_v<T, double>) append_double(line, v);
                else append_escaped(line, v);
            },
            f.second);
    }
    line.push_back('}');
    std::lock_guard<std::mutex> lock(trace_mutex());
    if (file_ != nullptr && write_error_.empty()) {
        auto* f = static_cast<std::FILE*>(file_);
        line.push_back('\n');
        const bool written = std::fputs(line.c_str(), f) >= 0 && std::fflush(f) == 0;
        line.pop_back();
        if (!written) {
            // A trace with a hole in it would tell a wrong story: stop here.
            write_error_ = std::strerror(errno);
            log::error("trace: cannot write '%s': %s; the trace stops here", path_.c_str(), write_error_.c_str());
        }
    }
    if (capture_) {
        captured_.push_back(std::move(line));
        if (capture_limit_ > 0 && captured_.size() >= 2 * capture_limit_)
            captured_.erase(captured_.begin(), captured_.end() - static_cast<std::ptrdiff_t>(capture_limit_));
    }
}

}  // namespace engine
