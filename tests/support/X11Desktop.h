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
    Desktop() : display_(XOpenDisplay(nullptr)) {
        const XErrorHandler previous = XSetErrorHandler(&ignoreGoneWindows);
        if (previous != &ignoreGoneWindows) otherErrors() = previous;
    }
    ~Desktop() {
        if (display_) XCloseDisplay(display_);
    }
    bool ready() const { return display_ != nullptr; }

    // The top-level window whose _NET_WM_PID is the process, or 0.
    Window windowOf(pid_t pid) {
        Window found = 0;
        waitUntil([&] { return (found = search(DefaultRootWindow(display_), pid)) != 0; });
        return found;
    }

    std::string title(Window window) {
        char* name = nullptr;
        std::string text;
        if (XFetchName(display_, window, &name) && name) {
            text = name;
            XFree(name);
        }
        return text;
    }

    std::pair<int, int> screenSize() const {
        return {DisplayWidth(display_, DefaultScreen(display_)), DisplayHeight(display_, DefaultScreen(display_))};
    }

    std::pair<int, int> size(Window window) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display_, window, &attributes);
        return {attributes.width, attributes.height};
    }

    void close(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(display_, window, False, NoEventMask, &event);
        XFlush(display_);
    }

    // A key press as the keyboard would deliver it to the focused window.
    void press(Window window, KeySym key) {
        XEvent event{};
        event.xkey.type = KeyPress;
        event.xkey.display = display_;
        event.xkey.window = window;
        event.xkey.root = DefaultRootWindow(display_);
        event.xkey.keycode = XKeysymToKeycode(display_, key);
        event.xkey.same_screen = True;
        event.xkey.time = CurrentTime;
        XSendEvent(display_, window, True, KeyPressMask, &event);
        event.xkey.type = KeyRelease;
        XSendEvent(display_, window, True, KeyReleaseMask, &event);
        XFlush(display_);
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
        if (XQueryTree(display_, window, &root, &parent, &children, &count)) {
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
        if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_PID", False), 0, 1, False,
                               XA_CARDINAL, &type, &format, &items, &after, &data) == Success && data) {
            if (items == 1) pid = *reinterpret_cast<long*>(data);
            XFree(data);
        }
        return pid;
    }

    Display* display_;
};

}  // namespace gameprocess
