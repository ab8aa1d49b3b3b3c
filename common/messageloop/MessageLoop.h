#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>

namespace juce
{
// JUCE's own step of its message loop (the Linux and Windows loops define it);
// runDispatchLoopUntil needs modal loops, which our JUCE is built without.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

// The message loop turned by hand, by the host tool and by tests: until a condition holds or the time
// is up (returns whether it held), or for a while.
namespace messageloop
{
inline bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 3000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() >= end)
            return false;
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }
    return true;
}

inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

// Turns the loop until every message posted before the call has been delivered (the queue is first
// in, first out); false when the time ran out first.
inline bool runPostedMessages (int timeoutMs = 3000)
{
    auto delivered = std::make_shared<bool> (false);
    if (! juce::MessageManager::callAsync ([delivered] { *delivered = true; }))
        return false;
    return pumpUntil ([&delivered] { return *delivered; }, timeoutMs);
}
} // namespace messageloop
