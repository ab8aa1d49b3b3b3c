/*
 * Lists the places a plug-in bundle may be, in order of preference: relative to the executable
 * first, then the per-user and system VST3 folders. findBundle takes the first of these that is a
 * folder, and buildTreeOf recognises a build tree by its CMakeCache.txt. defaultDemoFolder uses
 * that tree when there is one and the working folder otherwise.
 */
#include "tools/host/PluginLocation.h"

namespace pluginlocation
{
juce::Array<juce::File> bundleCandidates (const juce::File& executable, const Layout& layout)
{
    const auto folder = executable.getParentDirectory();

    juce::Array<juce::File> candidates;
    candidates.add (folder.getChildFile (layout.bundleName));
    // An empty relative path adds no candidate, leaving the place beside the executable and the
    // standard folders.
    if (layout.bundleFromExecutable.isNotEmpty())
        candidates.add (folder.getChildFile (layout.bundleFromExecutable));
#if JUCE_WINDOWS
    const auto localAppData = juce::File::getSpecialLocation (juce::File::windowsLocalAppData);
    const auto programFiles = juce::File::getSpecialLocation (juce::File::globalApplicationsDirectory);
    candidates.add (localAppData.getChildFile ("Programs\\Common\\VST3").getChildFile (layout.bundleName));
    candidates.add (programFiles.getChildFile ("Common Files\\VST3").getChildFile (layout.bundleName));
#else
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    candidates.add (home.getChildFile (".vst3").getChildFile (layout.bundleName));
    candidates.add (juce::File ("/usr/local/lib/vst3").getChildFile (layout.bundleName));
    candidates.add (juce::File ("/usr/lib/vst3").getChildFile (layout.bundleName));
#endif
    return candidates;
}

juce::File moduleToLoad (const juce::File& bundle)
{
#if JUCE_WINDOWS
    // Only a bundle folder is rewritten; the module file inside carries the bundle's own file
    // name.
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
#endif
    return bundle;
}

std::optional<juce::File> findBundle (const juce::File& executable, const Layout& layout)
{
    // Only folders count, so a file of the bundle's name in a candidate place is passed over.
    for (const auto& candidate : bundleCandidates (executable, layout))
        if (candidate.isDirectory())
            return candidate;
    return std::nullopt;
}

std::optional<juce::File> buildTreeOf (const juce::File& executable, const Layout& layout)
{
    // Without a relative root in the layout, no executable is taken as sitting in a build tree.
    if (layout.buildRootFromExecutable.isEmpty())
        return std::nullopt;

    const auto root = executable.getParentDirectory().getChildFile (layout.buildRootFromExecutable);
    if (root.getChildFile ("CMakeCache.txt").existsAsFile())
        return root;
    return std::nullopt;
}

juce::File defaultDemoFolder (const juce::File& executable, const juce::File& workingFolder, const Layout& layout)
{
    if (const auto root = buildTreeOf (executable, layout))
        return root->getChildFile ("demo");
    return workingFolder.getChildFile ("ondrel-demo");
}
} // namespace pluginlocation
