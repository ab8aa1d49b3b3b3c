#include "tests/rawhost/HostWindow.h"
#include "tests/window/UserPlacedWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cstdio>

namespace rawhost
{
namespace
{
bool accessRefused = false;

int noteAccessRefused (Display*, XErrorEvent* error)
{
    accessRefused = accessRefused || error->error_code == BadAccess;
    return 0;
}

// Whether a window manager manages the screen: it alone may redirect the
// root window's substructure, so the server refuses anyone else.
bool windowManagerRuns (Display* display)
{
    XSync (display, False);
    accessRefused = false;
    auto* const previous = XSetErrorHandler (noteAccessRefused);
    const auto root = DefaultRootWindow (display);
    XSelectInput (display, root, SubstructureRedirectMask);
    XSync (display, False);
    XSetErrorHandler (previous);
    if (! accessRefused)
    {
        XSelectInput (display, root, NoEventMask);
        XSync (display, False);
    }
    return accessRefused;
}
} // namespace

std::unique_ptr<HostWindow> HostWindow::open (int x, int y, int width, int height, std::string& error)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
    {
        error = "no window of " + std::to_string (width) + " x " + std::to_string (height);
        return nullptr;
    }

    std::unique_ptr<HostWindow> result (new HostWindow());
    result->display = XOpenDisplay (nullptr);
    if (result->display == nullptr)
    {
        error = "cannot open the X display";
        return nullptr;
    }

    auto* const display = result->display;
    result->managed = windowManagerRuns (display);
    const auto screen = DefaultScreen (display);
    result->window =
        XCreateSimpleWindow (display, RootWindow (display, screen), x, y, (unsigned) width, (unsigned) height, 0,
                             BlackPixel (display, screen), BlackPixel (display, screen));
    XStoreName (display, result->window, "Ondrel locking host");

    windowtest::placeAsTheUserChose (display, result->window, x, y, width, height);

    XWMHints wmHints {};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints (display, result->window, &wmHints);

    XSelectInput (display, result->window, StructureNotifyMask);
    XMapWindow (display, result->window);
    // A round trip, not a flush: the plug-in makes its window inside this one
    // on a connection of its own, and the server may serve that connection
    // before it has read requests this one has only sent (a busy machine's
    // run ended in BadWindow on the plug-in's X_CreateWindow).
    XSync (display, False);
    return result;
}

HostWindow::~HostWindow()
{
    if (display == nullptr)
        return;
    if (window != 0)
        XDestroyWindow (display, window);
    XCloseDisplay (display);
}

void HostWindow::readEvents()
{
    while (XPending (display) > 0)
    {
        XEvent event {};
        XNextEvent (display, &event);
        if (event.xany.window != window)
            continue;
        ++structureEvents;
        if (event.type == ReparentNotify)
            framed = event.xreparent.parent != DefaultRootWindow (display);
        else if (event.type == MapNotify)
            shown = true;
        else if (event.type == UnmapNotify)
            shown = false;
    }
}

bool HostWindow::isSettled()
{
    // A round trip first, so every event the server sent before now is read.
    XSync (display, False);
    readEvents();
    if ((managed && ! framed) || ! shown)
        return false;

    const auto origin = originOnScreen();
    const auto settled = origin.has_value() && origin == lastOrigin && structureEvents == eventsAtLastOrigin;
    lastOrigin = origin;
    eventsAtLastOrigin = structureEvents;
    return settled;
}

std::optional<HostWindow::Point> HostWindow::originOnScreen()
{
    int rootX = 0, rootY = 0;
    Window child = 0;
    if (XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &rootX, &rootY, &child) == 0)
        return std::nullopt;
    return Point { rootX, rootY };
}

HostWindow::Point HostWindow::size()
{
    XWindowAttributes attributes {};
    if (XGetWindowAttributes (display, window, &attributes) == 0)
        return { 0, 0 };
    return { attributes.width, attributes.height };
}

void HostWindow::resize (int width, int height)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    XResizeWindow (display, window, (unsigned) width, (unsigned) height);
    XFlush (display);
}
} // namespace rawhost
