#pragma once

#include "tests/ExpectedPresets.h"
#include "tests/host/HostTestSupport.h"

#include <functional>
#include <vector>

// What a host reads back from the plug-in's parameters, and what it must read
// after a program change or a state restore: the normalised value of every
// parameter as the host's own parameter objects hold it, with no state round
// trip to make the host look again.
namespace readback
{
// The value a host must read for one parameter.
struct Expected
{
    juce::String id;
    float normalised;
    bool discrete; // a switch or a choice: exactly its step
};

// Every parameter a program sets ("smooth" keeps its value), at the preset's values.
std::vector<Expected> ofPreset (const presettest::ExpectedPreset& preset);

// Every parameter at the plain value a saved state (host or plug-in blob) gives it.
std::vector<Expected> ofState (const juce::MemoryBlock& state);

// Success when the host reads each value: a discrete one exactly, a
// continuous one within one float step; otherwise every value that differs.
::testing::AssertionResult hostReads (juce::AudioPluginInstance& instance, const std::vector<Expected>& expected);

// hostReads once the host's message loop has turned until it holds, or after
// a timeout: what the host reads once the plug-in has told it of a change
// (after a call of the host that changed values, the plug-in tells it only
// once that call has returned).
::testing::AssertionResult hostEventuallyReads (juce::AudioPluginInstance& instance,
                                                const std::vector<Expected>& expected, int timeoutMs = 10000);

// The host's values of the plug-in's own parameters, in the plug-in's order.
std::vector<float> hostValues (juce::AudioPluginInstance& instance);

// The program parameter the host sees; null (and a test failure) when missing.
juce::AudioProcessorParameter* programParameter (juce::AudioPluginInstance& instance);

// Turns the host's message loop until the host reads the values of factory
// program index (every parameter but "smooth"); false on a timeout.
bool waitUntilHostReadsProgram (juce::AudioPluginInstance& instance, int index, int timeoutMs = 10000);

// Runs the host's message loop one message at a time until the condition
// holds, calling afterEachTurn after every message; false on a timeout.
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs,
                        const std::function<void()>& afterEachTurn = {});

// Runs the host's message loop for a while, as it runs between audio blocks.
inline void pumpMessagesFor (int milliseconds)
{
    pumpMessagesUntil ([] { return false; }, milliseconds);
}
} // namespace readback
