/*
 * Asks an X server about its windows over a connection of its own, and sends it clicks and
 * activation requests. Titles, classes and states are read through Impl::property, which copies a
 * window property out of Xlib's memory as bytes or as longs, depending on its format; a missing
 * property gives the caller an empty result. Startup messages arrive as events in small pieces, so
 * listening has to begin before they are sent. The display is null when the connection failed, so
 * connected() must hold before the server is asked anything.
 */
#include "XProbe.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#ifdef LUMETTA_HAVE_XTEST
#include <X11/extensions/XTest.h>
#endif

#include <unistd.h>

#include <cstring>
#include <map>

namespace testing_support {

struct XProbe::Impl {
    Display* display = nullptr;
    Window root = 0;
    bool listening = false;
    std::map<Window, std::string> partial;  // startup messages being sent, by sender
    std::vector<std::string> complete;

    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    // The property as bytes (8-bit) or as longs (32-bit, one per item).
    bool property(Window w, const char* name, Atom type, int& format, std::string& bytes,
                  std::vector<unsigned long>& longs) {
        Atom actual = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // The length counts 32-bit units: 1 << 16 of them is 256 KiB, and a longer property is cut
        // there.
        if (XGetWindowProperty(display, w, atom(name), 0, 1 << 16, False, type, &actual, &format,
                               &count, &after, &data) != Success ||
            actual == 0 || data == nullptr) {
            if (data != nullptr) XFree(data);
            return false;
        }
        if (format == 8) {
            bytes.assign(reinterpret_cast<const char*>(data), count);
        } else if (format == 32) {
            // Xlib hands over 32-bit items as C longs, which take 8 bytes each on 64-bit Linux, so
            // a cast to a 32-bit type would read them wrongly.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            longs.assign(items, items + count);
        }
        XFree(data);
        return true;
    }

    // Takes what has arrived without blocking, and drops events that are no startup message.
    void take_events() {
        while (XPending(display) > 0) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type != ClientMessage || e.xclient.format != 8) continue;
            const Atom type = e.xclient.message_type;
            const bool begin = type == atom("_NET_STARTUP_INFO_BEGIN");
            if (!begin && type != atom("_NET_STARTUP_INFO")) continue;
            // Pieces are gathered by sender window, so two senders at once do not mix their texts.
            std::string& text = partial[e.xclient.window];
            if (begin) text.clear();
            // Twenty bytes a message; the text ends at its NUL.
            const char* bytes = e.xclient.data.b;
            // A full piece has no NUL, so the search stops at 20. A text of 45 characters comes as
            // 20, 20 and 5, and the short third piece completes it; one of 40 needs a third piece
            // with only the NUL, where n is 0.
            const std::size_t n = strnlen(bytes, 20);
            text.append(bytes, n);
            if (n < 20) {
                complete.push_back(text);
                partial.erase(e.xclient.window);
            }
        }
    }
};

XProbe::XProbe(const std::string& display) : impl_(std::make_unique<Impl>()) {
    impl_->display = XOpenDisplay(display.c_str());
    if (impl_->display != nullptr) impl_->root = DefaultRootWindow(impl_->display);
}

XProbe::~XProbe() {
    if (impl_->display != nullptr) XCloseDisplay(impl_->display);
}

bool XProbe::connected() const { return impl_->display != nullptr; }

bool XProbe::window_manager_running() {
    int format = 0;
    std::string bytes;
    std::vector<unsigned long> longs;
    if (!impl_->property(impl_->root, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW, format, bytes,
                         longs) ||
        longs.empty()) {
        return false;
    }
    Display* d = impl_->display;
    const Window w = XCreateSimpleWindow(d, impl_->root, 0, 0, 10, 10, 0, 0, 0);
    // Selected before the window is mapped, or the event that tells of the frame could be missed.
    XSelectInput(d, w, StructureNotifyMask);
    XMapWindow(d, w);
    XSync(d, False);
    bool framed = false;
    for (int i = 0; i < 100 && !framed; ++i) {
        XEvent e;
        // Takes only this window's events, so startup messages for the root window stay queued for
        // take_events.
        while (!framed && XCheckWindowEvent(d, w, StructureNotifyMask, &e)) {
            framed = e.type == ReparentNotify;
        }
        if (!framed) usleep(10 * 1000);
    }
    XDestroyWindow(d, w);
    XSync(d, False);
    return framed;
}

std::optional<unsigned long> XProbe::client_named(const std::string& title) {
    int format = 0;
    std::string bytes;
    std::vector<unsigned long> clients;
    if (!impl_->property(impl_->root, "_NET_CLIENT_LIST", XA_WINDOW, format, bytes, clients)) {
        return std::nullopt;
    }
    for (unsigned long w : clients) {
        // Either property may carry the title. When several windows match, the first in the
        // manager's list is returned.
        if (text_property(w, "_NET_WM_NAME") == title || text_property(w, "WM_NAME") == title) {
            return w;
        }
    }
    return std::nullopt;
}

std::vector<std::string> XProbe::wm_class(unsigned long window) {
    const std::string both = text_property(window, "WM_CLASS");
    std::vector<std::string> out;
    // Each name ends with a NUL: "game\0Game\0" is read at 0 and at 5, then at reaches 10, the
    // size, and the loop ends without an empty third entry.
    for (std::size_t at = 0; at < both.size();) {
        const std::size_t end = both.find('\0', at);
        out.push_back(both.substr(at, end == std::string::npos ? end : end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return out;
}

std::string XProbe::text_property(unsigned long window, const std::string& name) {
    int format = 0;
    std::string bytes;
    std::vector<unsigned long> longs;
    // Any type is accepted because titles come as STRING or UTF8_STRING. A property of 32-bit
    // items leaves bytes empty, so it reads as "".
    if (!impl_->property(window, name.c_str(), AnyPropertyType, format, bytes, longs)) return "";
    return bytes;
}

std::vector<unsigned char> XProbe::pixels(unsigned long window, int width, int height) {
    std::vector<unsigned char> out;
    XSync(impl_->display, False);
    XImage* img = XGetImage(impl_->display, window, 0, 0, unsigned(width), unsigned(height),
                            AllPlanes, ZPixmap);
    if (img == nullptr) return out;
    if (img->bits_per_pixel == 32 && img->depth >= 24 && img->red_mask != 0 &&
        img->green_mask != 0 && img->blue_mask != 0) {
        const unsigned long masks[3] = {img->red_mask, img->green_mask, img->blue_mask};
        out.reserve(std::size_t(width) * std::size_t(height) * 4);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const unsigned long p = XGetPixel(img, x, y);
                for (unsigned long mask : masks) {
                    // Brings each channel down to bit 0: with the mask 0xff0000, the pixel
                    // 0x336699 gives 0x330000 >> 16 = 0x33. The shift count is undefined for a
                    // zero mask, which is why the masks are tested first.
                    out.push_back(static_cast<unsigned char>((p & mask) >> __builtin_ctzl(mask)));
                }
                out.push_back(255);
            }
        }
    }
    XDestroyImage(img);
    return out;
}

std::vector<std::string> XProbe::wm_state(unsigned long window) {
    int format = 0;
    std::string bytes;
    std::vector<unsigned long> atoms;
    std::vector<std::string> out;
    if (!impl_->property(window, "_NET_WM_STATE", XA_ATOM, format, bytes, atoms)) return out;
    for (unsigned long a : atoms) {
        if (char* name = XGetAtomName(impl_->display, a)) {
            out.emplace_back(name);
            XFree(name);
        }
    }
    return out;
}

void XProbe::listen_for_startup_messages() {
    // Startup messages are sent to the root window under this event mask. The sync makes the
    // server know of the selection before the caller launches anything.
    XSelectInput(impl_->display, impl_->root, PropertyChangeMask);
    XSync(impl_->display, False);
    impl_->listening = true;
}

std::vector<std::string> XProbe::startup_messages() {
    impl_->take_events();
    // The list is not emptied, so each call returns the earlier messages again along with the new
    // ones.
    return impl_->complete;
}

bool XProbe::can_click() {
#ifdef LUMETTA_HAVE_XTEST
    int event = 0, error = 0, major = 0, minor = 0;
    return XTestQueryExtension(impl_->display, &event, &error, &major, &minor) == True;
#else
    return false;
#endif
}

bool XProbe::click(int x, int y) {
#ifdef LUMETTA_HAVE_XTEST
    Display* d = impl_->display;
    // The pointer has to be in place before the press, because the server gives a button event to
    // the window under the pointer.
    XTestFakeMotionEvent(d, DefaultScreen(d), x, y, CurrentTime);
    XSync(d, False);
    XTestFakeButtonEvent(d, 1, True, CurrentTime);
    XSync(d, False);
    XTestFakeButtonEvent(d, 1, False, CurrentTime);
    XSync(d, False);
    return true;
#else
    (void)x;
    (void)y;
    return false;
#endif
}

void XProbe::activate(unsigned long window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = impl_->atom("_NET_ACTIVE_WINDOW");
    e.xclient.format = 32;
    e.xclient.data.l[0] = 2;  // from a pager: as the player's own doing
    e.xclient.data.l[1] = CurrentTime;
    // A window manager holds the substructure redirect on the root window, so these masks are what
    // bring the request to it.
    XSendEvent(impl_->display, impl_->root, False,
               SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(impl_->display, False);
}

}  // namespace testing_support
