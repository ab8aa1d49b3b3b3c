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

// The normalised value for a plain value given as text. For discrete
// parameters: one of the choice texts the plug-in shows ("1/4", "8", "On",
// any case), or else a position in the list written "#N" (from #0). Otherwise
// a number within the parameter's range, with or without its unit ("5 ms"),
// converted by the plug-in's own text-to-value conversion. Empty, with a
// message, for text that is no value of the parameter.
std::optional<float> normalisedFor (const juce::AudioProcessorParameter& parameter, const juce::String& plainText,
                                    juce::String& error);

// The texts of a discrete parameter's values in list order; empty for others.
juce::StringArray choiceTexts (const juce::AudioProcessorParameter& parameter);

// Both forms a discrete parameter's values take: "1/32 (#0), 1/16 (#1), ...".
juce::String choiceList (const juce::AudioProcessorParameter& parameter);

// A value as a musician reads it: the plug-in's text, a long float shortened
// to at most three decimals, and the unit ("5.0 ms").
juce::String displayText (const juce::AudioProcessorParameter& parameter, float normalised);

// "0.5 to 20.0 ms" for a range of numbers, "8 choices" for a discrete parameter.
juce::String rangeText (const juce::AudioProcessorParameter& parameter);

// The text IDs the plug-in documents, in its order, and the names of its
// nine effects, whose IDs are NAME_chance and NAME_amt.
const juce::StringArray& knownIds();
const juce::StringArray& effectNames();

// The text ID among knownIds() of a hosted parameter; empty when none.
juce::String textIdOf (const juce::HostedAudioProcessorParameter& parameter);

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
