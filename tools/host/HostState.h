#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// JUCE's VST3 hosting saves an instance as XML "VST3PluginState" whose child
// "IComponent" holds the component's state (the plug-in's own blob) in base64.
// These helpers move between that host blob and the plug-in's blob.
namespace hoststate
{
// True when the block is a host blob in JUCE's VST3 hosting form.
bool isHostBlob (const juce::MemoryBlock& block);

// The component's state inside a host blob; empty when there is none.
juce::MemoryBlock componentState (const juce::MemoryBlock& hostBlob);

// A host blob that carries the given component state, and no controller state.
juce::MemoryBlock wrapComponentState (const juce::MemoryBlock& componentBlob);

// The plug-in's XML from a host blob or from a plug-in blob (JUCE's binary
// XML envelope, trailing data ignored); null when neither parses.
std::unique_ptr<juce::XmlElement> pluginXml (const juce::MemoryBlock& block);
} // namespace hoststate
