/*
 * Finds a bundle's plug-ins through JUCE's VST3 format: scan fills descriptions, and
 * createInstance builds an instance from the first one, scanning on first use.
 */
#include "tools/host/PluginLoader.h"

#include "tools/host/PluginLocation.h"

PluginLoader::PluginLoader (juce::File bundleToLoad) : bundle (std::move (bundleToLoad)) {}

bool PluginLoader::scan (juce::String& error)
{
    // Cleared first, so a failed scan leaves no earlier descriptions behind.
    descriptions.clear();

    if (! bundle.exists())
    {
        error = "plug-in not found: " + bundle.getFullPathName();
        return false;
    }

    const auto module = pluginlocation::moduleToLoad (bundle);
    // The format's quick check on the path rejects anything that is not a VST3 bundle before the
    // costlier scan.
    if (! format.fileMightContainThisPluginType (module.getFullPathName()))
    {
        error = "not a VST3 bundle: " + bundle.getFullPathName();
        return false;
    }

    format.findAllTypesForFile (descriptions, module.getFullPathName());

    if (descriptions.isEmpty())
    {
        error = "no plug-in could be loaded from " + bundle.getFullPathName();
        return false;
    }

    return true;
}

std::unique_ptr<juce::AudioPluginInstance> PluginLoader::createInstance (double sampleRate, int blockSize,
                                                                         juce::String& error)
{
    // Later calls reuse the first scan's descriptions.
    if (descriptions.isEmpty() && ! scan (error))
        return nullptr;

    juce::String message;
    auto instance = format.createInstanceFromDescription (*descriptions.getFirst(), sampleRate, blockSize, message);

    // JUCE's own message is added only when it has one.
    if (instance == nullptr)
        error = "could not create the plug-in" + (message.isNotEmpty() ? ": " + message : juce::String());

    return instance;
}
