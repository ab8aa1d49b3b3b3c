#pragma once

#include <memory>
#include <optional>
#include <string>

// Xlib's types, without its macros in every includer.
struct _XDisplay;

namespace rawhost
{
// A plain Xlib top-level window, as a Linux host opens one to embed a
// plug-in's editor in (the window ID it hands over as X11EmbedWindowID).
// It asks the window manager for a place the user chose, so no
// interactive placement is needed, and reads only its own structure events
// on a connection of its own. Main thread only.
class HostWindow
{
public:
    struct Point
    {
        int x, y;
        bool operator== (const Point&) const = default;
    };

    // A mapped window of that size, asked for at x, y; null with the reason.
    static std::unique_ptr<HostWindow> open (int x, int y, int width, int height, std::string& error);
    ~HostWindow();

    HostWindow (const HostWindow&) = delete;
    HostWindow& operator= (const HostWindow&) = delete;

    unsigned long id() const noexcept { return window; }

    // True once the window manager has put the window in its frame (when
    // one runs), the window is shown, and its place on the screen was the
    // same at the last two calls with no event of the window between them.
    // Called again and again while the host's loop turns.
    bool isSettled();

    // Where the window's top-left pixel is on the screen.
    std::optional<Point> originOnScreen();

    // The size the window has now, and a new one (a plug-in's resizeView).
    Point size();
    void resize (int width, int height);

private:
    HostWindow() = default;
    void readEvents();

    _XDisplay* display = nullptr;
    unsigned long window = 0;
    bool managed = true, framed = false, shown = false;
    long structureEvents = 0;
    std::optional<Point> lastOrigin;
    long eventsAtLastOrigin = -1;
};
} // namespace rawhost
