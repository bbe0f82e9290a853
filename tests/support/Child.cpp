/*
 * Forks a child from a process whose worker threads have been stopped, then polls for its end
 * against a steady-clock deadline. A child that outlives the deadline has its threads described
 * from /proc and by gdb while it is still alive, and is then killed and reaped. The caller gets
 * the raw wait status, or no value and, after a timeout, the report.
 */
#include "tests/support/Child.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "engine/PictureSaver.h"
#include "engine/TextureCache.h"

namespace testing_support {

namespace {

std::string first_line(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

// Each thread of `pid`: its name, its state (from stat), the kernel function
// it sleeps in and the system call it is in.
std::string describe_threads(pid_t pid) {
    std::ostringstream out;
    std::error_code ec;
    const std::filesystem::path tasks = "/proc/" + std::to_string(pid) + "/task";
    // With `ec` a folder that cannot be opened gives an empty range instead of a throw: the report
    // then just lists no threads.
    for (const auto& task : std::filesystem::directory_iterator(tasks, ec)) {
        const std::string stat = first_line(task.path() / "stat");
        // The name in parentheses may itself hold spaces and brackets, so the last ')' ends it: in
        // "12 (a) b) S 1" that is index 8, and the state is at 10.
        const std::size_t name_end = stat.rfind(')');
        const std::string state = name_end != std::string::npos && name_end + 2 < stat.size()
                                      ? stat.substr(name_end + 2, 1)
                                      : "?";
        out << "thread " << task.path().filename().string() << " '"
            << first_line(task.path() / "comm") << "' state " << state << ", waits in "
            << first_line(task.path() / "wchan") << ", system call "
            << first_line(task.path() / "syscall") << "\n";
    }
    return out.str();
}

std::string backtraces(pid_t pid) {
    if (::access("/usr/bin/gdb", X_OK) != 0) return "";
    // Only the child's number goes into the command.
    const std::string command = "timeout 60 /usr/bin/gdb -p " + std::to_string(pid) +
                                " -batch -nx -ex 'thread apply all bt' 2>&1";
    std::string text;
    if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
        ::pclose(pipe);
    }
    return text;
}

}  // namespace

pid_t fork_alone() {
    std::fflush(nullptr);
    // fork copies only the calling thread: a lock held by another one would stay locked in the
    // child for good.
    engine::TextureCache::instance().stop_decoders();
    engine::PictureSaver::instance().stop_worker();
    return ::fork();
}

std::optional<int> wait_for_child(pid_t child, double seconds, std::string* hang) {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t got = ::waitpid(child, &status, WNOHANG);
        if (got == child) return status;
        if (got < 0 && errno != EINTR) return std::nullopt;
        // Checked after waitpid, so a child that ended during the last sleep still counts as
        // ended.
        if (Clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Gathered before the kill, since a dead child has no threads left to describe.
    std::string report = "child " + std::to_string(child) + " still running after " +
                         std::to_string(seconds) + " s\n" + describe_threads(child) +
                         backtraces(child);
    ::kill(child, SIGKILL);
    // Blocks until the killed child is reaped, so that no zombie is left behind.
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (hang != nullptr) *hang = std::move(report);
    return std::nullopt;
}

}  // namespace testing_support
