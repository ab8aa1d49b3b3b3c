#pragma once

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Helpers for tests that need a real window on the X display that
// tests/window/with-display.sh starts: the message loop pumped for a while or
// until something holds, and the mouse driven by xdotool, as a user would.
namespace windowtest
{
using messageloop::pumpFor;
using messageloop::pumpUntil;

// Runs xdotool with these arguments and waits for it while the message loop
// turns; returns its exit code, or -1 when it did not start or end in time.
int xdotool (const juce::StringArray& arguments);

// Moves the mouse to a point of a component on the screen, and waits until
// the component has seen it (or a short time passed).
void moveMouseTo (juce::Component& component, juce::Point<int> localPoint);

// A top-level window around a component, placed at a known spot.
class TestWindow : public juce::DocumentWindow
{
public:
    explicit TestWindow (juce::Component& content);
    ~TestWindow() override;
    void closeButtonPressed() override {}
};
} // namespace windowtest
