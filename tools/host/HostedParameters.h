#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Finding and setting a hosted plug-in's parameters by the IDs the plug-in
// gives them. JUCE's VST3 wrapper publishes each parameter under a numeric
// VST3 ID derived from its text ID; a host sees only that number.
namespace hostedparams
{
// The VST3 parameter ID, as text, that JUCE's VST3 wrapper gives a text ID.
juce::String vst3IdFor (const juce::String& parameterId);

// The hosted parameter with that text ID, or with that numeric VST3 ID; null when none.
juce::HostedAudioProcessorParameter* find (juce::AudioPluginInstance& instance, const juce::String& id);

// True for a parameter with a fixed number of values (a choice or a switch).
bool isDiscrete (const juce::AudioProcessorParameter& parameter);

// The normalised value for a plain value given as text: a choice index (or
// choice text) for discrete parameters, a number within the parameter's range
// otherwise, converted by the plug-in's own text-to-value conversion. Empty,
// with a message, for text that is no value of the parameter.
std::optional<float> normalisedFor (const juce::AudioProcessorParameter& parameter, const juce::String& plainText,
                                    juce::String& error);

// Parses a whole string as a finite number; no trailing text allowed.
std::optional<double> parseNumber (const juce::String& text);
} // namespace hostedparams
