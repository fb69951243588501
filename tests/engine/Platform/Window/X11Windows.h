#pragma once
// Finding a process's window on the X server the tests run under, as a window manager sees it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/types.h>

// Other programs' windows come and go while the tree is read (tests share one display): a window
// gone between the listing and a question about it is passed over instead of ending the process.
inline int IgnoreXError(Display*, XErrorEvent*)
{
    return 0;
}

// The viewable top-level window of process pid, 0 when there is none.
inline Window FindWindowOf(Display* display, pid_t pid)
{
    XErrorHandler previous = XSetErrorHandler(IgnoreXError);
    Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) {
        XSetErrorHandler(previous);
        return 0;
    }
    for (unsigned i = 0; i < count && !found; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(
                display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after, &data)
                == Success
            && data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable)
                found = children[i];
        }
        if (data)
            XFree(data);
    }
    if (children)
        XFree(children);
    XSync(display, False);
    XSetErrorHandler(previous);
    return found;
}

// What a window manager sends when the user closes a window.
inline void RequestClose(Display* display, Window window)
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}
