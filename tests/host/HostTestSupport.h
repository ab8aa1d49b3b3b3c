#pragma once

#include "tools/host/HostState.h"
#include "tools/host/HostedParameters.h"
#include "tools/host/PluginLoader.h"
#include "tools/host/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// Shared helpers of the host-level tests: every instance comes from the built
// bundle through JUCE's VST3 hosting.
namespace hosttest
{
inline juce::File bundle() { return juce::File (ONDREL_VST3_BUNDLE); }

inline std::unique_ptr<juce::AudioPluginInstance> newInstance (double sampleRate = 44100.0, int blockSize = 512)
{
    PluginLoader loader (bundle());
    juce::String error;
    auto instance = loader.createInstance (sampleRate, blockSize, error);
    EXPECT_NE (instance, nullptr) << error;
    return instance;
}

// The hosted parameter with the plug-in's text ID; null (and a test failure) when missing.
inline juce::HostedAudioProcessorParameter* parameter (juce::AudioPluginInstance& instance, const juce::String& id)
{
    auto* found = hostedparams::find (instance, id);
    if (found == nullptr)
        ADD_FAILURE() << "no hosted parameter " << id;
    return found;
}

// The parameter's current value in plain units, for a linear range lowest..highest.
inline double plainValue (juce::AudioPluginInstance& instance, const juce::String& id, double lowest, double highest)
{
    auto* p = parameter (instance, id);
    return p == nullptr ? std::nan ("") : lowest + (highest - lowest) * p->getValue();
}

// A choice or switch parameter's current index; -1 when missing.
inline int choiceIndex (juce::AudioPluginInstance& instance, const juce::String& id)
{
    auto* p = parameter (instance, id);
    return p == nullptr ? -1 : juce::roundToInt (p->getValue() * (float) (p->getNumSteps() - 1));
}

inline juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock block;
    instance.getStateInformation (block);
    return block;
}

inline void load (juce::AudioPluginInstance& instance, const juce::MemoryBlock& block)
{
    instance.setStateInformation (block.getData(), (int) block.getSize());
}

// Saves the instance's state and loads it again, as a host does when it
// reopens a project: afterwards the host reads the values the plug-in holds.
inline void reopen (juce::AudioPluginInstance& instance) { load (instance, stateOf (instance)); }

// Sets a parameter from its plain value as the host tool does.
inline void setPlain (juce::AudioPluginInstance& instance, const juce::String& id, const juce::String& value)
{
    auto* p = parameter (instance, id);
    ASSERT_NE (p, nullptr);
    juce::String error;
    const auto normalised = hostedparams::normalisedFor (*p, value, error);
    ASSERT_TRUE (normalised.has_value()) << error;
    p->setValueNotifyingHost (*normalised);
}

// Chooses a factory program as a host does, then turns the host's message
// loop until the host holds the program's values: the plug-in tells the host
// to read them only after the host's own call has returned. A test failure
// when that never happens.
void chooseProgram (juce::AudioPluginInstance& instance, int index);

inline juce::AudioBuffer<float> noise (int channels, int length, juce::int64 seed = 7)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, length);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < length; ++i)
            buffer.setSample (ch, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}
} // namespace hosttest
