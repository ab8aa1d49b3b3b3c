#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

namespace hostwindow
{
// The test drop target (tests/droptarget: a window that takes one XDND drop)
// in a process of its own. It logs each step of the protocol to a file, which
// this reads while the caller turns the message loop. The process is ended
// when this object goes, whatever the test did. Message thread only.
class DropTargetProcess
{
public:
    // Starts the target with its window asked for at place on the screen; it
    // ends by itself after lifetimeSeconds without a drop.
    DropTargetProcess (const juce::File& logFile, juce::Rectangle<int> place, int lifetimeSeconds);
    ~DropTargetProcess();

    // Waits, the message loop turning, until the window is on the screen.
    bool waitUntilReady (int timeoutMs);

    // Where the window is on the screen, once ready.
    juce::Rectangle<int> screenBounds() const noexcept { return bounds; }

    // The lines logged so far, and those that start with a word.
    juce::StringArray lines() const;
    juce::StringArray linesStartingWith (const juce::String& word) const;

    // Waits, the message loop turning, until the process has ended; gives
    // its exit code, or -1 when it is still running.
    int waitForExit (int timeoutMs);

    // The whole log, for a failure message.
    juce::String describe() const;

private:
    bool isRunning();

    juce::File log;
    juce::ChildProcess process;
    int exitCode = -1;
    juce::Rectangle<int> bounds;
};
} // namespace hostwindow
