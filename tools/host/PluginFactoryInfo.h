#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// What a VST3 module's factory itself says, read with the SDK's interfaces
// rather than through JUCE's hosting: the factory information and each class
// with its 16-byte identifier as the module stores it.
struct FactoryClass
{
    std::array<juce::uint8, 16> classId {};
    juce::int32 cardinality = 0;
    juce::String category, name;

    // From the class's extended description (empty when the factory has none).
    juce::uint32 classFlags = 0;
    juce::String subCategories, vendor, version, sdkVersion;

    // The same from the UTF-16 description.
    juce::String nameW, vendorW, versionW, sdkVersionW, subCategoriesW;
};

struct FactoryInfo
{
    juce::String vendor, url, email;
    juce::int32 flags = 0;
    bool hasFactory2 = false, hasFactory3 = false;
    std::vector<FactoryClass> classes;
};

// Opens the module inside the bundle, reads its factory and closes it again.
bool readFactoryInfo (const juce::File& bundle, FactoryInfo& result, juce::String& error);

// Asks the module's factory for an object of the given class; true when it
// made one (which is released at once).
bool factoryCreates (const juce::File& bundle, const std::array<juce::uint8, 16>& classId);

// The four 32-bit words of a class identifier as the VST3 SDK builds it on
// this platform (COM order on Windows, plain big-endian order elsewhere).
std::array<juce::uint32, 4> classIdWords (const std::array<juce::uint8, 16>& classId);
