/*
 * Turns the window's remembered state into text and back, and adapts it to the displays present at
 * start. Reading is forgiving: a bad line costs only its own value and a file that cannot be read
 * yields the defaults. Position is all or nothing throughout: x and y are read, written and
 * dropped as a pair, and a state without them means a centred window.
 */
#include "platform/desktop/WindowState.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "engine/FileUtils.h"

namespace desktop {

namespace {

// Accepts a whole decimal number or nothing: "12px" and "" are both refused. Limiting values to
// half the int range leaves room for the sums in fitted(), where a parsed x has at most kMaxSide
// added to it.
std::optional<int> to_int(const std::string& s) {
    if (s.empty()) return std::nullopt;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (end == s.c_str() || *end != '\0' || errno == ERANGE || v < INT_MIN / 2 || v > INT_MAX / 2) {
        return std::nullopt;
    }
    return int(v);
}

// Dropping '\r' lets files with Windows line endings parse, since getline() removes only the '\n'.
std::string trim(const std::string& s) {
    const auto a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const auto b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// How much of the window must stay on a display to be reachable: a strip
// along its top, where the title bar is.
constexpr int kGrabWidth = 64;
constexpr int kGrabHeight = 32;

}  // namespace

// Unknown keys are skipped and a repeated key takes its last valid value. Sizes are clamped, not
// refused: width=100 becomes 192. Flags other than 0 or 1 are ignored.
WindowState WindowState::parse(const std::string& text) {
    WindowState st;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        line = trim(line);
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = trim(line.substr(0, eq));
        const std::optional<int> v = to_int(trim(line.substr(eq + 1)));
        if (!v) continue;
        if (key == "width")
            st.width = std::clamp(*v, kMinWidth, kMaxSide);
        else if (key == "height")
            st.height = std::clamp(*v, kMinHeight, kMaxSide);
        else if (key == "x")
            st.x = *v;
        else if (key == "y")
            st.y = *v;
        else if (key == "maximised" && (*v == 0 || *v == 1))
            st.maximised = *v == 1;
        else if (key == "fullscreen" && (*v == 0 || *v == 1))
            st.fullscreen = *v == 1;
    }
    if (!st.x || !st.y) st.x = st.y = std::nullopt;  // half a place is no place
    return st;
}

std::string WindowState::format() const {
    std::ostringstream out;
    out << "# The desktop window of Lumetta Glow-Up, as it was when the game last quit.\n";
    out << "width=" << width << "\nheight=" << height << '\n';
    if (x && y) out << "x=" << *x << "\ny=" << *y << '\n';
    out << "maximised=" << (maximised ? 1 : 0) << '\n';
    out << "fullscreen=" << (fullscreen ? 1 : 0) << '\n';
    return out.str();
}

WindowState WindowState::load(const std::string& path) {
    std::string text;
    if (!engine::FileUtils::read_file(path, text, engine::FileKind::Settings)) return {};
    return parse(text);
}

bool WindowState::save(const std::string& path) const {
    return engine::FileUtils::write_file_atomic(path, format());
}

WindowState WindowState::fitted(const std::vector<WindowPlace>& displays) const {
    WindowState st = *this;
    if (displays.empty()) return st;
    int max_w = 0, max_h = 0;
    for (const WindowPlace& d : displays) {
        max_w = std::max(max_w, d.width);
        max_h = std::max(max_h, d.height);
    }
    // The cap applies only when it is at least the minimum, so a tiny display cannot push the size
    // below kMinWidth or kMinHeight.
    if (max_w >= kMinWidth) st.width = std::min(st.width, max_w);
    if (max_h >= kMinHeight) st.height = std::min(st.height, max_h);
    if (st.x && st.y) {
        bool reachable = false;
        for (const WindowPlace& d : displays) {
            const int left = std::max(*st.x, d.x),
                      right = std::min(*st.x + st.width, d.x + d.width);
            const int top = std::max(*st.y, d.y),
                      bottom = std::min(*st.y + kGrabHeight, d.y + d.height);
            // The overlap is tested per display. On one 1920 wide at x = 0, a window at x = 1880
            // shows 40 columns, under 64, and loses its place; at 1850 it shows 70 and passes. The
            // strip's full 32 rows must show too: y = -10 on a display starting at 0 leaves 22 and
            // fails.
            if (right - left >= std::min(kGrabWidth, st.width) && bottom - top >= kGrabHeight) {
                reachable = true;
                break;
            }
        }
        if (!reachable) st.x = st.y = std::nullopt;
    }
    return st;
}

}  // namespace desktop
