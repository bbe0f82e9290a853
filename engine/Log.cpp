/*
 * Formats log messages, makes them fit to print and hands them to a sink or to stderr. The public
 * printf-style functions all lead to emit, which drops lines below the level, formats, escapes and
 * only then takes the lock to deliver. Level, sink and tag live in one shared state; the level is
 * atomic, so a dropped line costs no locking.
 */
#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace engine::log {

namespace {

struct State {
    // Guards sink and tag. It is recursive because emit calls the sink with the lock held, and a
    // sink that logs would otherwise deadlock on its own thread.
    std::recursive_mutex mutex;
    std::atomic<LogLevel> level{LogLevel::Info};
    std::function<void(LogLevel, std::string_view)> sink;
    std::string tag = "engine";
};

State& state() {
    // Built on first use, so logging also works from the constructors of other static objects.
    static State s;
    return s;
}

const char* level_name(LogLevel l) {
    switch (l) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "?";
}

// Length of the well-formed UTF-8 sequence at `at` that is no control
// character, or 0.
std::size_t printable_run(std::string_view s, std::size_t at) {
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char c = b(at);
    if (c >= 0x20 && c < 0x7f) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // Leads 0xc0 and 0xc1 are left out because they could only encode values below 0x80 in
    // overlong form. For the bytes c3 a9, cp starts as 3 and becomes (3 << 6) | 0x29 = 0xe9.
    if (c >= 0xc2 && c <= 0xdf) {
        n = 2;
        cp = c & 0x1fu;
    } else if (c >= 0xe0 && c <= 0xef) {
        n = 3;
        cp = c & 0x0fu;
    } else if (c >= 0xf0 && c <= 0xf4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;  // ASCII control, DEL, a stray continuation byte or a bad lead
    }
    if (at + n > s.size()) return 0;
    for (std::size_t i = 1; i < n; ++i) {
        if ((b(at + i) & 0xc0u) != 0x80u) return 0;
        cp = (cp << 6) | (b(at + i) & 0x3fu);
    }
    // The bit pattern alone admits bad values: e0 80 80 decodes to 0, an overlong form, and f4 90
    // 80 80 to 0x110000, past the last code point. Two-byte forms need no overlong check, since
    // their leads start at 0xc2.
    const bool overlong = (n == 3 && cp < 0x800) || (n == 4 && cp < 0x10000);
    const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
    const bool c1 = cp >= 0x80 && cp <= 0x9f;
    if (overlong || surrogate || c1 || cp > 0x10ffff) return 0;
    return n;
}

__attribute__((format(printf, 2, 0))) void emit(LogLevel l, const char* fmt, va_list ap) {
    State& s = state();
    if (static_cast<int>(l) < static_cast<int>(s.level.load())) return;
    char small[512];
    va_list ap2;
    // The first vsnprintf uses up ap, so the second pass for long lines needs its own copy.
    va_copy(ap2, ap);
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string line;
    if (n < 0) {
        line = fmt;
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        line.assign(small, static_cast<std::size_t>(n));
    } else {
        // One extra byte for the terminator, trimmed off again below. A result of 511 characters
        // still fits the stack buffer; 512 comes here.
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, ap2);
        line.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
    // A newline in the message turns into a visible \n, so one call stays one line on stderr.
    if (!is_printable(line)) line = printable(line);
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    if (s.sink) {
        s.sink(l, line);
    } else {
        std::fprintf(stderr, "[%s] %s: %s\n", s.tag.c_str(), level_name(l), line.c_str());
    }
}

}  // namespace

#define ENGINE_LOG_FN(name, lvl)      \
    void name(const char* fmt, ...) { \
        va_list ap;                   \
        va_start(ap, fmt);            \
        emit(lvl, fmt, ap);           \
        va_end(ap);                   \
    }

ENGINE_LOG_FN(debug, LogLevel::Debug)
ENGINE_LOG_FN(info, LogLevel::Info)
ENGINE_LOG_FN(warning, LogLevel::Warning)
ENGINE_LOG_FN(error, LogLevel::Error)
#undef ENGINE_LOG_FN

void set_level(LogLevel level) { state().level.store(level); }
LogLevel level() { return state().level.load(); }

void set_tag(std::string_view tag) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.tag = std::string(tag);
}

bool is_printable(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = printable_run(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = printable_run(text, i); n > 0) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        // Escapes a single byte and tries again at the next one, so good text after a broken
        // sequence survives: e2 82 41 becomes \xe2\x82A. A backslash already in the text passes
        // unchanged, so the result cannot be reliably turned back.
        const unsigned char c = static_cast<unsigned char>(text[i++]);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
        }
    }
    return out;
}

void set_sink(std::function<void(LogLevel, std::string_view)> sink) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace engine::log
