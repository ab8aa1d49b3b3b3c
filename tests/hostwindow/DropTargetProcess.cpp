/*
 * Runs the drop-target program as a child process and follows it through the log file it writes.
 * The constructor deletes any old log and starts the process with the log path, the window's place
 * and its lifetime as arguments. waitUntilReady and waitForExit turn the message loop until a log
 * line or the process's end shows up. lines, linesStartingWith and describe read the whole file
 * again on each call. exitCode holds -1 until the end is seen, then the cached code.
 */
#include "tests/hostwindow/DropTargetProcess.h"

#include "common/messageloop/MessageLoop.h"

namespace hostwindow
{
DropTargetProcess::DropTargetProcess (const juce::File& logFile, juce::Rectangle<int> place, int lifetimeSeconds) :
    log (logFile)
{
    // Deleting the log first keeps lines from an earlier run from passing for this run's "ready".
    log.deleteFile();
    process.start ({ ONDREL_DROP_TARGET, log.getFullPathName(), juce::String (place.getX()),
                     juce::String (place.getY()), juce::String (place.getWidth()), juce::String (place.getHeight()),
                     juce::String (lifetimeSeconds) },
                   0);
}

DropTargetProcess::~DropTargetProcess()
{
    if (isRunning())
    {
        process.kill();
        process.waitForProcessToFinish (2000);
    }
}

bool DropTargetProcess::isRunning()
{
    // JUCE reads the exit code only on the first look after the end (a later
    // waitpid finds no child and reads 0), so it is kept here.
    if (exitCode < 0 && ! process.isRunning())
        exitCode = (int) process.getExitCode();
    return exitCode < 0;
}

bool DropTargetProcess::waitUntilReady (int timeoutMs)
{
    const auto ready = [this] { return ! linesStartingWith ("ready").isEmpty(); };
    // This fails when time runs out, or when the process ended without logging "ready".
    if (! messageloop::pumpUntil ([&] { return ready() || ! isRunning(); }, timeoutMs) || ! ready())
        return false;

    // "ready WINDOW X Y WIDTH HEIGHT"
    juce::StringArray words;
    words.addTokens (linesStartingWith ("ready")[0], " ", {});
    // words[0] is "ready" and words[1] the window, so the bounds are words 2 to 5. A missing word
    // reads as 0, which gives empty bounds and a false result.
    bounds = { words[2].getIntValue(), words[3].getIntValue(), words[4].getIntValue(), words[5].getIntValue() };
    return ! bounds.isEmpty();
}

juce::StringArray DropTargetProcess::lines() const
{
    juce::StringArray result;
    result.addLines (log.loadFileAsString());
    result.removeEmptyStrings();
    return result;
}

juce::StringArray DropTargetProcess::linesStartingWith (const juce::String& word) const
{
    juce::StringArray result;
    for (const auto& line : lines())
        if (line == word || line.startsWith (word + " "))
            result.add (line);
    return result;
}

int DropTargetProcess::waitForExit (int timeoutMs)
{
    messageloop::pumpUntil ([this] { return ! isRunning(); }, timeoutMs);
    // The cached code stays -1 when the process is still running at the timeout.
    return exitCode;
}

juce::String DropTargetProcess::describe() const
{
    const auto all = lines();
    return all.isEmpty() ? juce::String ("(" ONDREL_DROP_TARGET " logged nothing)") : all.joinIntoString ("\n");
}
} // namespace hostwindow
