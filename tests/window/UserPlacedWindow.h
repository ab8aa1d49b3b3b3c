#pragma once

#include <X11/Xutil.h>

// Asks the window manager to put a test's own top-level window at a place and
// size the user chose, so that it appears there at once rather than where
// the window manager would place it. Plain Xlib, for the test programs that
// make their windows without a toolkit.
namespace windowtest
{
inline void placeAsTheUserChose (Display* display, Window window, int x, int y, int width, int height)
{
    XSizeHints hints {};
    hints.flags = USPosition | USSize;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints (display, window, &hints);
}
} // namespace windowtest
