#pragma once

#include <X11/Xlib.h>

// Makes a JUCE window read the X events it already holds. JUCE 7 reads its X
// connection when the connection's socket has data; events that its Xlib took
// off the socket meanwhile (while JUCE waited for a reply as it painted) wait
// in Xlib's queue until something else arrives, which on a quiet test display
// may be never. A client message to the window, which JUCE ignores, is that
// something. Plain Xlib, so it serves a window of another process too.
namespace windowtest
{
inline void wakeWindow (Display* display, Window window)
{
    if (display == nullptr || window == 0)
        return;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom (display, "ONDREL_TEST_WAKE", False);
    event.xclient.format = 32;
    XSendEvent (display, window, False, NoEventMask, &event);
    XFlush (display);
}
} // namespace windowtest
