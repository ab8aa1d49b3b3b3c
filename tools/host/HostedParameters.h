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

// Brings host and plug-in into agreement after host edits or a program
// change. JUCE's VST3 hosting sends the host's edits to the controller but,
// without a plug-in editor on Linux, changes the plug-in makes itself (such as
// a program's values) reach neither its controller nor the host's view of the
// parameters until audio runs, and even then not the host's view. Reading the
// state and giving it back hands the edits over and makes the controller and
// the host's view re-read every value from the processor.
void syncWithPlugin (juce::AudioPluginInstance& instance);

// Parses a whole string as a finite number; no trailing text allowed.
std::optional<double> parseNumber (const juce::String& text);
} // namespace hostedparams
