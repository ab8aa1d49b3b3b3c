#include "WindowTestSupport.h"

namespace windowtest
{
int xdotool (const juce::StringArray& arguments)
{
    juce::StringArray command { "xdotool" };
    command.addArray (arguments);

    juce::ChildProcess process;
    if (! process.start (command, 0))
        return -1;

    // Keep the message loop turning while xdotool talks to the server; one
    // that hangs is ended, so a test never takes a move for done that was not.
    if (! pumpUntil ([&process] { return ! process.isRunning(); }, 5000))
    {
        process.kill();
        return -1;
    }
    return (int) process.getExitCode();
}

void moveMouseTo (juce::Component& component, juce::Point<int> localPoint)
{
    const auto onScreen = component.localPointToGlobal (localPoint);
    xdotool ({ "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y) });
    pumpUntil ([&component] { return component.isMouseOver (true); }, 1000);
    pumpFor (50);
}

TestWindow::TestWindow (juce::Component& content) : juce::DocumentWindow ("test window", juce::Colours::black, 0, true)
{
    setUsingNativeTitleBar (true);
    setContentNonOwned (&content, true);
    setTopLeftPosition (100, 100);
    setVisible (true);
    toFront (true);
    pumpUntil ([this] { return isShowing() && getPeer() != nullptr; });
    pumpFor (200);
}

TestWindow::~TestWindow() { clearContentComponent(); }
} // namespace windowtest
