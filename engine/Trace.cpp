#include "engine/Trace.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "engine/Director.h"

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
#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
#else
    // This libc++ has no floating-point to_chars: the shortest of 15..17
    // digits that reads back as the same number.
    for (int digits = 15; digits <= 17; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*g", digits, v);
        if (std::strtod(buf, nullptr) == v) break;
    }
    out += buf;
#endif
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
    return file_ != nullptr;
}

void Trace::close() {
    std::lock_guard<std::mutex> lock(trace_mutex());
    if (file_ != nullptr) std::fclose(static_cast<std::FILE*>(file_));
    file_ = nullptr;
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
    if (file_ != nullptr) {
        auto* f = static_cast<std::FILE*>(file_);
        std::fputs(line.c_str(), f);
        std::fputc('\n', f);
        std::fflush(f);
    }
    if (capture_) captured_.push_back(std::move(line));
}

}  // namespace engine
