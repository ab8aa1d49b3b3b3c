#pragma once

#include "common/messageloop/MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

// Helpers for tests that need a real window on the X display that
// tests/window/with-display.sh starts: the message loop pumped for a while or
// until something holds, and the mouse driven by xdotool, as a user would.
namespace windowtest
{
using messageloop::pumpFor;
using messageloop::pumpUntil;

// Turns the message loop until the condition holds, as pumpUntil does, and
// once half a second has gone by without it, wakes JUCE now and then: an X
// event that Xlib has taken off the connection while JUCE waited for a reply
// waits in Xlib's queue, unseen, until something else arrives. Says on stderr,
// naming the caller, when the wake was needed.
bool pumpUntilWoken (juce::Component& component, const std::function<bool()>& condition, int timeoutMs,
                     const char* caller);

// Runs xdotool with these arguments and waits for it while the message loop
// turns; returns its exit code, or -1 when it did not start or end in time.
int xdotool (const juce::StringArray& arguments);

// Waits until the window manager has framed the top-level window that holds
// the component, the frame is on the screen, and JUCE has the window where
// and at the size the X server has it, twice with the message loop turned in
// between. Empty when placed; else what was seen when the time ran out.
juce::String waitUntilPlaced (juce::Component& component, int timeoutMs = 10000);

// Where the X server has the top-level window that holds the component, and
// its size, for a test's failure message.
juce::String describeWindowOf (juce::Component& component);

// Where a point of a component is on the screen, from where the X server has
// its top-level window. JUCE's own idea of it (localPointToGlobal) can stay
// where the window was before the window manager moved it into its frame: no
// event tells JUCE of that move. Wait for the window to be placed first.
juce::Point<int> screenPointOf (juce::Component& component, juce::Point<int> localPoint);

// Moves the mouse to a point of a component on the screen, and waits until
// the component has seen it there; a failure says what was seen instead.
::testing::AssertionResult moveMouseTo (juce::Component& component, juce::Point<int> localPoint, int timeoutMs = 5000);

// Clicks the left button where the mouse is and turns the message loop until
// the condition holds, waking JUCE as moveMouseTo does; false when xdotool
// failed or the time ran out.
bool clickAndWait (juce::Component& component, const std::function<bool()>& seen, int timeoutMs = 5000);

// A top-level window around a component, at the component's size, placed at
// a known spot and waited for until the window manager has placed it (a
// failure is added otherwise).
class TestWindow : public juce::DocumentWindow
{
public:
    explicit TestWindow (juce::Component& content);
    ~TestWindow() override;
    void closeButtonPressed() override {}
};
} // namespace windowtest
