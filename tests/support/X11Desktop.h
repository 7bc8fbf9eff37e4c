#pragma once

// Finds, measures and closes a game's window on the X display the way a
// window manager does, and types keys into it.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/types.h>

#include <string>
#include <utility>

#include "GameProcess.h"

namespace gameprocess {

// Finds and closes windows on the current X display.
class Desktop {
public:
    Desktop() : _display(XOpenDisplay(nullptr)) {
        const XErrorHandler previous = XSetErrorHandler(&ignoreGoneWindows);
        if (previous != &ignoreGoneWindows) otherErrors() = previous;
    }
    ~Desktop() {
        if (_display) XCloseDisplay(_display);
    }
    bool ready() const { return _display != nullptr; }

    // The top-level window whose _NET_WM_PID is the process, or 0.
    Window windowOf(pid_t pid) {
        Window found = 0;
        waitUntil([&] { return (found = search(DefaultRootWindow(_display), pid)) != 0; });
        return found;
    }

    std::string title(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(_display, window, &name) && name) {
            text = name;
            XFree(name);
        }
        return text;
    }

    std::pair<int, int> screenSize() const {
        return {DisplayWidth(_display, DefaultScreen(_display)), DisplayHeight(_display, DefaultScreen(_display))};
    }

    std::pair<int, int> size(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(_display, window, &attributes);
        return {attributes.width, attributes.height};
    }

    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(_display, window, False, NoEventMask, &event);
        XFlush(_display);
    }

    // A key press as the keyboard would deliver it to the focused window.
    void press(Window window, KeySym key) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.display = _display;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(_display);
        event.xkey.keycode = XKeysymToKeycode(_display, key);
        event.xkey.same_screen = True;
        event.xkey.time = CurrentTime;
        XSendEvent(_display, window, True, KeyPressMask, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(_display, window, True, KeyReleaseMask, &event);
        XFlush(_display);
    }

private:
    // The suites share one display, and other suites' windows come and go
    // while the search walks the tree: a window that has gone is no error
    // (Xlib's own handler would end the process).
    static int ignoreGoneWindows(Display* display, XErrorEvent* error) {
        if (error->error_code == BadWindow) return 0;
        return otherErrors() ? otherErrors()(display, error) : 0;
    }
    static XErrorHandler& otherErrors() {
        static XErrorHandler handler = nullptr;
        return handler;
    }

    Window search(Window window, pid_t pid) {
        if (pidOf(window) == pid) return window;
        Window root, parent;
        Window* children = nullptr;
        unsigned count = 0;
        Window found = 0;
        if (XQueryTree(_display, window, &root, &parent, &children, &count)) {
            for (unsigned i = 0; i < count && !found; ++i) found = search(children[i], pid);
            if (children) XFree(children);
        }
        return found;
    }

    long pidOf(Window window) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        long pid = 0;
        if (XGetWindowProperty(_display, window, XInternAtom(_display, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success && data) {
            if (items == 1) pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    Display* _display;
};

}  // namespace gameprocess
