#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// What the host tool prints about an instance's settings, so that a render
// can be described and set up again: the program, every parameter as the
// plug-in shows it, the vary ranges, and whether it sounds new on every run.
// Message thread only.
namespace settingsreport
{
// A parameter's current value as the plug-in shows it, with its unit; "?"
// when the instance has no parameter of that text ID.
juce::String valueText (juce::AudioPluginInstance& instance, const juce::String& id);

// The current program as `1 "Everyday Chop"`.
juce::String programText (juce::AudioPluginInstance& instance);

// Lines of "Label:  items" for a terminal, each at most about 100 characters:
// the slicer's parameters, each effect's chance and intensity, and the vary
// ranges of the instance's state.
juce::StringArray describe (juce::AudioPluginInstance& instance);

// What makes the same settings give a different take on every render ("random
// slice order 0.60, 8 effects rolled by chance, 1 vary range"); empty when
// nothing does.
juce::String randomness (juce::AudioPluginInstance& instance);

// How long, in beats from the start, the slicer listens before its first
// window has been recorded: slices times the step. Empty when the texts of
// "freq" or "slices" do not read as a step and a count.
std::optional<double> listeningBeats (juce::AudioPluginInstance& instance);

// Beats as a musician counts them: "1 bar", "2 bars", "1 beat", "1/2 beat".
juce::String beatsText (double beats);

// Items after a label, joined with ", " and wrapped under the first item.
juce::StringArray wrapped (const juce::String& label, const juce::StringArray& items, int width = 100);
} // namespace settingsreport
