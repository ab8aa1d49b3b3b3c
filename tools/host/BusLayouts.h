#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// One input bus and one output bus: the shape of layout the host tool and the
// host-level tests ask an instance for.
inline juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
