#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Finds and instantiates the plug-ins of one VST3 bundle through JUCE's VST3
// hosting, as a DAW's scan and instantiation do.
class PluginLoader
{
public:
    explicit PluginLoader (juce::File bundleToLoad);

    // Scans the bundle; false with a message when it is missing or offers nothing.
    bool scan (juce::String& error);

    const juce::OwnedArray<juce::PluginDescription>& getDescriptions() const noexcept { return descriptions; }

    // A new instance of the bundle's first plug-in, at the given rate and block
    // size; null with a message when it cannot be created. Scans first if needed.
    std::unique_ptr<juce::AudioPluginInstance> createInstance (double sampleRate, int blockSize, juce::String& error);

    const juce::File& getBundle() const noexcept { return bundle; }

private:
    juce::File bundle;
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
};
