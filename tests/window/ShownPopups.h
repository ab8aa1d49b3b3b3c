#pragma once

#include <X11/Xlib.h>

#include <vector>

// The top-level windows on the screen that no window manager frames, as menus
// and other pop-ups are: their IDs and places, for tests that pick from a
// plug-in's menus with the mouse. Plain Xlib, so it sees what the X server
// shows whatever toolkit made the window.
namespace windowtest
{
struct ShownPopup
{
    Window id;
    int x, y, width, height;
};

inline std::vector<ShownPopup> shownPopups (Display* display)
{
    XSync (display, False);
    std::vector<ShownPopup> result;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return result;

    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};
        if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
            && attributes.override_redirect == True)
            result.push_back ({ children[i], attributes.x, attributes.y, attributes.width, attributes.height });
    }

    if (children != nullptr)
        XFree (children);
    return result;
}
} // namespace windowtest
