/*
 * Builds one JSON line for each event and sends it to a file, an in-memory list or both. event()
 * formats the line from the Director's elapsed time and the given fields, then takes the mutex
 * that open() and close() also hold while they swap the file. The first failed write is kept in
 * write_error_, which stops file output until the next open(), while capturing goes on.
 */
#include "engine/Trace.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Json.h"
#include "engine/Log.h"

namespace engine {

namespace {
std::mutex& trace_mutex() {
    static std::mutex m;
    return m;
}
}  // namespace

Trace& Trace::instance() {
    static Trace t;
    return t;
}

bool Trace::open(const std::string& path) {
    std::lock_guard<std::mutex> lock(trace_mutex());
    if (file_ != nullptr) std::fclose(static_cast<std::FILE*>(file_));
    file_ = nullptr;
    path_ = path;
    write_error_.clear();
    const int fd = FileUtils::open_output(path, &write_error_);
    if (fd < 0) return false;
    file_ = ::fdopen(fd, "w");
    if (file_ == nullptr) {
        // errno is read before close(), which may overwrite it.
        write_error_ = std::strerror(errno);
        ::close(fd);
        return false;
    }
    return true;
}

bool Trace::close() {
    std::lock_guard<std::mutex> lock(trace_mutex());
    // The file is closed even after an earlier failure, but the first reason is kept.
    if (file_ != nullptr && std::fclose(static_cast<std::FILE*>(file_)) != 0 &&
        write_error_.empty()) {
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
    json::Writer w;
    w.begin_object().field("t", Director::instance().elapsed()).field("type", type);
    for (const Field& f : fields) {
        w.key(f.first);
        std::visit([&w](const auto& v) { w.value(v); }, f.second);
    }
    w.end_object();
    std::string line = w.take();
    std::lock_guard<std::mutex> lock(trace_mutex());
    if (file_ != nullptr && write_error_.empty()) {
        auto* f = static_cast<std::FILE*>(file_);
        line.push_back('\n');
        // Flushing each line makes a full disk show up at the line that failed, not at some later
        // one.
        const bool written = std::fputs(line.c_str(), f) >= 0 && std::fflush(f) == 0;
        line.pop_back();
        if (!written) {
            // A trace with a hole in it would tell a wrong story: stop here.
            write_error_ = std::strerror(errno);
            log::error("trace: cannot write '%s': %s; the trace stops here", path_.c_str(),
                       write_error_.c_str());
        }
    }
    if (capture_) {
        captured_.push_back(std::move(line));
        // Trimming waits for twice the limit so that the front is not erased at each event: with a
        // limit of 100, the 200th line drops the oldest 100.
        if (capture_limit_ > 0 && captured_.size() >= 2 * capture_limit_)
            captured_.erase(captured_.begin(),
                            captured_.end() - static_cast<std::ptrdiff_t>(capture_limit_));
    }
}

}  // namespace engine
