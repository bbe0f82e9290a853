#include "engine/Log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

namespace engine::log {

namespace {

struct State {
    std::recursive_mutex mutex;
    std::atomic<LogLevel> level{LogLevel::Info};
    std::function<void(LogLevel, std::string_view)> sink;
    std::string tag = "engine";
};

State& state() {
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

__attribute__((format(printf, 2, 0))) void emit(LogLevel l, const char* fmt, va_list ap) {
    State& s = state();
    if (static_cast<int>(l) < static_cast<int>(s.level.load())) return;
    char small[512];
    va_list ap2;
    va_copy(ap2, ap);
    const int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string line;
    if (n < 0) {
        line = fmt;
    } else if (static_cast<std::size_t>(n) < sizeof small) {
        line.assign(small, static_cast<std::size_t>(n));
    } else {
        line.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(line.data(), line.size(), fmt, ap2);
        line.resize(static_cast<std::size_t>(n));
    }
    va_end(ap2);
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

void set_sink(std::function<void(LogLevel, std::string_view)> sink) {
    State& s = state();
    std::lock_guard<std::recursive_mutex> lock(s.mutex);
    s.sink = std::move(sink);
}

}  // namespace engine::log
