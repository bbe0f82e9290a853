/*
 * Starts an X server as a child process and, when asked, a window manager on it, waiting in each
 * case until it is ready or has failed. The server picks its display number and reports it through
 * a pipe; the number becomes display_, which running() requires and the window manager connects
 * to. Failures are kept as text in error_, not thrown.
 */
#include "XvfbServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "XProbe.h"

namespace testing_support {

XvfbServer::XvfbServer(const std::string& xvfb, int width, int height) {
    if (xvfb.empty() || ::access(xvfb.c_str(), X_OK) != 0) {
        error_ = "no Xvfb on this machine (scripts/deps.sh installs it)";
        return;
    }
    int fds[2];
    if (::pipe(fds) != 0) {
        error_ = std::string("pipe: ") + std::strerror(errno);
        return;
    }
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    // The child keeps the pipe's write end across exec under the same number, which this argument
    // passes on.
    const std::string fd_arg = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(fds[0]);
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::execl(xvfb.c_str(), "Xvfb", "-displayfd", fd_arg.c_str(), "-screen", "0", screen.c_str(),
                "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        return;
    }
    // Xvfb writes its display number once it takes connections.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline, waiting up to 20 seconds
    // for each piece. With the parent's write end closed, a server that dies early ends the wait
    // at once.
    while (number.find('\n') == std::string::npos) {
        if (::poll(&p, 1, 20000) <= 0) break;
        char buf[16];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        number.append(buf, std::size_t(n));
    }
    ::close(fds[0]);
    // pid_ is kept here, so the destructor still ends the child, while the empty display_ keeps
    // running() false.
    if (number.find('\n') == std::string::npos) {
        error_ = "Xvfb did not start";
        return;
    }
    // The reply "99\n" becomes ":99".
    display_ = ":" + number.substr(0, number.find('\n'));
}

bool XvfbServer::start_window_manager(const std::string& openbox) {
    if (!running()) return false;
    if (openbox.empty() || ::access(openbox.c_str(), X_OK) != 0) {
        error_ = "no openbox on this machine (scripts/deps.sh installs it)";
        return false;
    }
    // The stock settings, whatever the user running the tests has set up.
    const char* stock = "/etc/xdg/openbox/rc.xml";
    const bool has_stock = ::access(stock, R_OK) == 0;
    wm_pid_ = ::fork();
    if (wm_pid_ == 0) {
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0) {
            ::dup2(null, 0);
            ::dup2(null, 1);
            ::dup2(null, 2);
        }
        ::setenv("DISPLAY", display_.c_str(), 1);
        if (has_stock) {
            ::execl(openbox.c_str(), "openbox", "--sm-disable", "--config-file", stock,
                    static_cast<char*>(nullptr));
        } else {
            ::execl(openbox.c_str(), "openbox", "--sm-disable", static_cast<char*>(nullptr));
        }
        ::_exit(127);
    }
    if (wm_pid_ < 0) {
        error_ = std::string("fork: ") + std::strerror(errno);
        return false;
    }
    XProbe probe(display_);
    for (int i = 0; i < 500 && probe.connected(); ++i) {
        if (probe.window_manager_running()) return true;
        int status = 0;
        if (::waitpid(wm_pid_, &status, WNOHANG) == wm_pid_) {
            // The child has been reaped, so its number may be reused; -1 keeps the destructor from
            // signalling it.
            wm_pid_ = -1;
            break;
        }
        ::usleep(20 * 1000);
    }
    error_ = "openbox did not start";
    return false;
}

XvfbServer::~XvfbServer() {
    // The window manager goes first, while the server it is connected to is still up.
    if (wm_pid_ > 0) {
        ::kill(wm_pid_, SIGTERM);
        int status = 0;
        ::waitpid(wm_pid_, &status, 0);
    }
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
}

}  // namespace testing_support
