#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// Where the host tool finds the plug-in bundle and writes its demo when the
// command line does not say: relative to the executable, so that a copied or
// installed tool never reaches back into the build tree it came from.
namespace pluginlocation
{
// How a build lays things out, as the build itself describes it.
struct Layout
{
    juce::String bundleName; // "Norvane Ondrel.vst3"
    juce::String bundleFromExecutable; // the bundle's path relative to the executable's folder in a build tree
    juce::String buildRootFromExecutable; // the build tree's root relative to the executable's folder
};

// The places to look for the bundle, in order: beside the executable, in the
// build tree the executable sits in, the user's VST3 folder (~/.vst3) and the
// system's (/usr/local/lib/vst3, /usr/lib/vst3). On Windows the user's and
// the system's are %LOCALAPPDATA%\Programs\Common\VST3 and
// %CommonProgramFiles%\VST3.
juce::Array<juce::File> bundleCandidates (const juce::File& executable, const Layout& layout);

// What JUCE's VST3 hosting is given to load a bundle: the bundle folder,
// except on Windows, where JUCE 7 loads only the module file inside it
// (Contents/x86_64-win/<bundle name>). Anything but a folder is passed on as
// it is.
juce::File moduleToLoad (const juce::File& bundle);

// The first candidate that exists; empty when none does.
std::optional<juce::File> findBundle (const juce::File& executable, const Layout& layout);

// The root of the build tree the executable sits in (a folder with a
// CMakeCache.txt where the layout puts it); empty for a copied tool.
std::optional<juce::File> buildTreeOf (const juce::File& executable, const Layout& layout);

// The demo's folder: "demo" in the build tree the executable sits in, else
// "ondrel-demo" in the working folder.
juce::File defaultDemoFolder (const juce::File& executable, const juce::File& workingFolder, const Layout& layout);
} // namespace pluginlocation
