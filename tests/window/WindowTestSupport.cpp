/*
 * Helpers that drive a real window on the X display, checking JUCE's view against the X server's.
 * A private Xlib connection reads where the server has a top-level window (serverPlaceOf), and
 * waitUntilPlaced compares that with the peer's bounds scaled to server pixels. pumpUntilWoken
 * wraps pumpUntil with periodic wake messages. moveMouseTo and clickAndWait run xdotool, then wait
 * for JUCE to report the event, with screenPointOf turning a component point into a screen point
 * from the server's reading. TestWindow builds on all of these to open a window and wait until it
 * is placed.
 */
#include "tests/window/WindowTestSupport.h"

#include "tests/window/WakeWindow.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>

namespace windowtest
{
namespace
{
// A connection of the tests' own, for asking the X server where a window is;
// JUCE's stays untouched.
Display* display()
{
    // Opened on the first call and closed with XCloseDisplay at static destruction; if
    // XOpenDisplay fails this stays null, and serverPlaceOf then returns an unplaced reading.
    static const std::unique_ptr<Display, int (*) (Display*)> connection (XOpenDisplay (nullptr), XCloseDisplay);
    return connection.get();
}

// Where the X server has a top-level window: in a frame of the window
// manager's (its parent is not the root), on the screen, and at which point.
struct ServerPlace
{
    // The defaults read as "not placed", so every early return in serverPlaceOf makes placed()
    // false.
    bool framed = false, viewable = false;
    juce::Point<int> topLeft;
    int width = 0, height = 0;

    // Lets waitUntilPlaced's settled check see whether two readings taken around a turn of the
    // message loop are identical.
    bool operator== (const ServerPlace& other) const
    {
        return framed == other.framed && viewable == other.viewable && topLeft == other.topLeft && width == other.width
               && height == other.height;
    }
    bool placed() const { return framed && viewable; }
    juce::String describe() const
    {
        return juce::String (framed ? "in" : "not in") + " a window manager's frame, " + (viewable ? "on" : "not on")
               + " the screen, at " + topLeft.toString() + ", " + juce::String (width) + " x " + juce::String (height);
    }
};

// Where JUCE has the peer's window, in the server's pixels.
juce::Rectangle<int> peerPlace (juce::ComponentPeer& peer)
{
    // Peer bounds are in JUCE's logical units; scaling by the platform factor and rounding outward
    // gives server pixels, e.g. 824 x 456 at 1.5 becomes 1236 x 684.
    return (peer.getBounds().toDouble() * peer.getPlatformScaleFactor()).getSmallestIntegerContainer();
}

::Window nativeWindowOf (juce::Component& component)
{
    auto* peer = component.getPeer();
    // The native handle is the X Window id, cast through pointer_sized_int; 0 when there is no
    // peer, which serverPlaceOf treats as nothing to query.
    return peer != nullptr ? (::Window) (juce::pointer_sized_int) peer->getNativeHandle() : 0;
}

ServerPlace serverPlaceOf (::Window window)
{
    ServerPlace place;
    auto* connection = display();
    if (connection == nullptr || window == 0)
        return place;

    XWindowAttributes attributes {};
    // Fails when the window no longer exists; the reading then stays unplaced.
    if (XGetWindowAttributes (connection, window, &attributes) == 0)
        return place;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    // Only the parent is wanted; the children list is freed straight away.
    if (XQueryTree (connection, window, &root, &parent, &children, &count) != 0 && children != nullptr)
        XFree (children);
    int x = 0, y = 0;
    ::Window child = 0;
    // The window's origin in root coordinates, so the true screen position even after the window
    // manager reparents it into a frame, where attributes.x and y would be relative to that frame.
    XTranslateCoordinates (connection, window, attributes.root, 0, 0, &x, &y, &child);

    place.framed = parent != 0 && parent != attributes.root;
    place.viewable = attributes.map_state == IsViewable;
    place.topLeft = { x, y };
    place.width = attributes.width;
    place.height = attributes.height;
    return place;
}

// Wakes the JUCE window that holds the component (see WakeWindow.h).
void wakeJuceOf (juce::Component& component)
{
    // Only the top-level component has an X window, so the wake goes there.
    wakeWindow (display(), nativeWindowOf (*component.getTopLevelComponent()));
}

// Records where the mouse was last seen over a component and its children.
class MouseSeen : public juce::MouseListener
{
public:
    // Listening with children included means a move over any child is recorded; the listener is
    // removed in the destructor, so the component must outlive it.
    explicit MouseSeen (juce::Component& c) : component (c) { component.addMouseListener (this, true); }
    ~MouseSeen() override { component.removeMouseListener (this); }

    void mouseEnter (const juce::MouseEvent& e) override { seen (e); }
    void mouseMove (const juce::MouseEvent& e) override { seen (e); }
    void mouseDrag (const juce::MouseEvent& e) override { seen (e); }

    std::optional<juce::Point<int>> last;

private:
    // Converts a child's event into this component's coordinates, so moveMouseTo can compare it
    // with the point it was given.
    void seen (const juce::MouseEvent& e) { last = e.getEventRelativeTo (&component).getPosition(); }
    juce::Component& component;
};
} // namespace

bool pumpUntilWoken (juce::Component& component, const std::function<bool()>& condition, int timeoutMs,
                     const char* caller)
{
    // A first half second with no wake, so stderr only reports runs that truly needed one.
    if (pumpUntil (condition, 500))
        return true;
    // Then 250 ms slices, each after a wake: with timeoutMs 1000 the slices start at 500 and 750,
    // about 1000 ms in all; a timeout of 500 or less gets the first pump only.
    for (auto waited = 500; waited < timeoutMs; waited += 250)
    {
        wakeJuceOf (component);
        if (pumpUntil (condition, 250))
        {
            std::fprintf (stderr, "%s: JUCE saw the event only after it was woken\n", caller);
            return true;
        }
    }
    return false;
}

int xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);

    juce::ChildProcess process;
    // -1 when xdotool cannot be started at all.
    if (! process.start (command, 0))
        return -1;

    // Keep the message loop turning while xdotool talks to the server; one
    // that hangs is ended, so a test never takes a move for done that was not.
    if (! pumpUntil ([&process] { return ! process.isRunning(); }, 5000))
    {
        process.kill();
        return -1;
    }
    // Callers treat 0 as success.
    return (int) process.getExitCode();
}

juce::String waitUntilPlaced (juce::Component& component, int timeoutMs)
{
    auto& topLevel = *component.getTopLevelComponent();
    ServerPlace seen;
    // Updates seen on every call, so a timeout message shows the last reading.
    const auto agrees = [&]
    {
        auto* peer = topLevel.getPeer();
        seen = serverPlaceOf (nativeWindowOf (topLevel));
        return peer != nullptr && seen.placed()
               && juce::Rectangle<int> (seen.topLeft.x, seen.topLeft.y, seen.width, seen.height) == peerPlace (*peer);
    };
    const auto settled = [&]
    {
        // The window must agree twice, once before and once after the posted messages run, with an
        // identical reading, so a window still being moved or resized does not pass.
        if (! agrees())
            return false;
        const auto first = seen;
        return messageloop::runPostedMessages (1000) && agrees() && seen == first;
    };
    // An empty string means placed.
    if (pumpUntilWoken (topLevel, settled, timeoutMs, "waitUntilPlaced"))
        return {};
    auto* peer = topLevel.getPeer();
    if (peer == nullptr)
        return "the component has no window on the screen";
    return "after " + juce::String (timeoutMs) + " ms the window is " + seen.describe() + " (JUCE has it at "
           + peerPlace (*peer).toString() + ")";
}

juce::String describeWindowOf (juce::Component& component)
{
    return serverPlaceOf (nativeWindowOf (*component.getTopLevelComponent())).describe();
}

juce::Point<int> screenPointOf (juce::Component& component, juce::Point<int> localPoint)
{
    auto& topLevel = *component.getTopLevelComponent();
    auto* peer = topLevel.getPeer();
    // Without a peer there is no server window to ask, so JUCE's own mapping is the fallback.
    if (peer == nullptr)
        return component.localPointToGlobal (localPoint);
    // Local point in top-level logical coordinates, scaled to server pixels, then added to the
    // window's server origin: local (50, 40) at scale 1 in a window at (110, 130) gives (160,
    // 170).
    const auto inWindow = topLevel.getLocalPoint (&component, localPoint).toDouble() * peer->getPlatformScaleFactor();
    return serverPlaceOf (nativeWindowOf (topLevel)).topLeft + inWindow.roundToInt();
}

::testing::AssertionResult moveMouseTo (juce::Component& component, juce::Point<int> localPoint, int timeoutMs)
{
    // Registered before the move so the first enter event is not missed.
    MouseSeen mouse (component);
    const auto onScreen = screenPointOf (component, localPoint);
    // --sync makes xdotool return only once the pointer has reached the point.
    if (xdotool ({ "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y) }) != 0)
        return ::testing::AssertionFailure() << "xdotool did not move the mouse to " << onScreen.toString();
    // Only the exact local point counts; an empty optional never equals it.
    if (pumpUntilWoken (
            component, [&] { return mouse.last == localPoint; }, timeoutMs, "moveMouseTo"))
        return ::testing::AssertionSuccess();
    const auto underMouse = juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse();
    return ::testing::AssertionFailure()
           << "the mouse moved to " << onScreen.toString() << " on the screen for " << localPoint.toString()
           << " of the component, which saw it last at " << (mouse.last ? mouse.last->toString() : "no point")
           << "; the window is at " << serverPlaceOf (nativeWindowOf (*component.getTopLevelComponent())).describe()
           << ", and the component under the mouse is "
           << (underMouse != nullptr ? underMouse->getName() + " (" + typeid (*underMouse).name() + ")" : "none");
}

bool clickAndWait (juce::Component& component, const std::function<bool()>& seen, int timeoutMs)
{
    // No wait when xdotool fails; the click lands wherever the pointer is, so a moveMouseTo comes
    // first.
    return xdotool ({ "click", "1" }) == 0 && pumpUntilWoken (component, seen, timeoutMs, "clickAndWait");
}

TestWindow::TestWindow (juce::Component& content) : juce::DocumentWindow ("test window", juce::Colours::black, 0, true)
{
    // The content's size is taken before it is put in the window, as the size every retry asks for
    // again.
    const auto width = content.getWidth(), height = content.getHeight();
    setUsingNativeTitleBar (true);
    // Non-owned content stays the test's; true sizes the window to it.
    setContentNonOwned (&content, true);
    setTopLeftPosition (100, 100);
    setVisible (true);
    toFront (true);
    // The result is not checked here; the placement loop below reports any failure.
    pumpUntil ([this] { return isShowing() && getPeer() != nullptr; });

    // On a busy machine the window once came up at DocumentWindow's 128 x 128
    // minimum rather than its content's size, the window manager and JUCE
    // agreeing on it; the size is asked for again until both have the
    // content's own.
    juce::String problem;
    // Up to three rounds, each waiting up to waitUntilPlaced's default 10 s.
    for (int attempt = 0; attempt < 3; ++attempt)
    {
        problem = waitUntilPlaced (*this);
        if (problem.isEmpty() && content.getWidth() == width && content.getHeight() == height)
            return;
        if (problem.isEmpty())
            problem = "the content is " + juce::String (content.getWidth()) + " x " + juce::String (content.getHeight())
                      + ", not " + juce::String (width) + " x " + juce::String (height);
        setContentComponentSize (width, height);
    }
    // A non-fatal failure; the constructor still returns and the test goes on.
    ADD_FAILURE() << "the test window was not placed: " << problem;
}

// Detaches the test-owned content before DocumentWindow's destructor runs.
TestWindow::~TestWindow() { clearContentComponent(); }
} // namespace windowtest
