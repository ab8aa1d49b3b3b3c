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

// One parameter as the module's edit controller describes it to a host.
struct ControllerParameter
{
    juce::uint32 id = 0;
    juce::String title;
    juce::int32 stepCount = 0;
    bool canAutomate = false, isList = false, isProgramChange = false, isBypass = false;
};

// Creates the component and the edit controller from the module's factory,
// connects them as a host does and reads every parameter's description, in
// the controller's order; false with a message when that fails.
bool readControllerParameters (const juce::File& bundle, std::vector<ControllerParameter>& result, juce::String& error);

// The four 32-bit words of a class identifier as the VST3 SDK builds it on
// this platform (COM order on Windows, plain big-endian order elsewhere).
std::array<juce::uint32, 4> classIdWords (const std::array<juce::uint8, 16>& classId);
