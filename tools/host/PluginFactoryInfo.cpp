/*
 * Reads a VST3 module directly through the SDK's interfaces instead of JUCE's hosting. withFactory
 * does the shared work: it finds the binary, loads it, runs the module's entry function and hands
 * the factory to a callback. It then releases the factory, runs the matching exit function and
 * lets the library close as it leaves scope. readFactoryInfo copies the factory's and each class's
 * descriptions, and factoryCreates tries to make one object of a class. readControllerParameters
 * creates, initializes and connects a component and a controller, lists the parameters, then tears
 * both down in reverse. classIdWords rearranges a stored identifier into the words the SDK uses.
 */
#include "tools/host/PluginFactoryInfo.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstring>
#include <functional>

namespace
{
using namespace Steinberg;

// A plain file is taken as the module itself. For a folder, each subfolder of Contents is searched
// for NAME.so, NAME.vst3 or NAME in that order, and the first existing file wins; an empty File
// means none.
juce::File moduleBinary (const juce::File& bundle)
{
    if (bundle.existsAsFile())
        return bundle; // a single-file module

    const auto name = bundle.getFileNameWithoutExtension();
    const auto contents = bundle.getChildFile ("Contents");

    for (const auto& dir : contents.findChildFiles (juce::File::findDirectories, false))
        for (const auto& candidate : { name + ".so", name + ".vst3", name })
            if (dir.getChildFile (candidate).existsAsFile())
                return dir.getChildFile (candidate);

    return {};
}

juce::String fromChars (const char8* text, size_t size)
{
    // strnlen stops at the field's size, so a fixed array filled without a terminating zero is not
    // read past its end.
    return juce::String::fromUTF8 (text, (int) strnlen (text, size));
}

juce::String fromChar16s (const char16* text, size_t size)
{
    size_t length = 0;
    while (length < size && text[length] != 0)
        ++length;

    std::vector<juce::juce_wchar> wide;
    for (size_t i = 0; i < length; ++i)
        wide.push_back ((juce::juce_wchar) text[i]);
    // The terminator is added because CharPointer_UTF32 reads up to a zero; the copy above already
    // stopped at the first zero or at size.
    wide.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (wide.data()));
}

template <typename Interface>
Interface* query (IPluginFactory& factory, const TUID iid)
{
    void* object = nullptr;
    // A successful queryInterface hands back a counted reference, which is why readFactoryInfo
    // releases factory2 and factory3 when done.
    if (factory.queryInterface (iid, &object) == kResultOk && object != nullptr)
        return static_cast<Interface*> (object);
    return nullptr;
}

// Runs the callback with the module's factory, entered and left as a host does.
bool withFactory (const juce::File& bundle, juce::String& error, const std::function<void (IPluginFactory&)>& use)
{
    const auto binary = moduleBinary (bundle);
    if (binary == juce::File())
    {
        error = "no module binary in " + bundle.getFullPathName();
        return false;
    }

    juce::DynamicLibrary library;
    if (! library.open (binary.getFullPathName()))
    {
        error = "cannot open " + binary.getFullPathName();
        return false;
    }

    using EntryWithHandle = bool (*) (void*);
    using PlainEntry = bool (*)();
    using GetFactory = IPluginFactory* (*) ();

    auto* moduleEntry = reinterpret_cast<EntryWithHandle> (library.getFunction ("ModuleEntry"));
    auto* moduleExit = reinterpret_cast<PlainEntry> (library.getFunction ("ModuleExit"));
    auto* initDll = reinterpret_cast<PlainEntry> (library.getFunction ("InitDll"));
    auto* exitDll = reinterpret_cast<PlainEntry> (library.getFunction ("ExitDll"));
    auto* getFactory = reinterpret_cast<GetFactory> (library.getFunction ("GetPluginFactory"));

    if (getFactory == nullptr)
    {
        error = "the module exports no GetPluginFactory";
        return false;
    }

    // ModuleEntry, given the library's native handle, is preferred; otherwise InitDll is called,
    // and a module exporting neither counts as entered.
    const bool entered =
        moduleEntry != nullptr ? moduleEntry (library.getNativeHandle()) : (initDll == nullptr || initDll());
    bool ok = false;

    if (! entered)
        error = "the module refused to start";
    else if (auto* factory = getFactory())
    {
        use (*factory);
        // The factory reference is given up before the module is told to exit and the library is
        // closed.
        factory->release();
        ok = true;
    }
    else
        error = "the module gave no factory";

    // Exit runs only after a successful entry, even when no factory came back, with ModuleExit
    // preferred over ExitDll; the DynamicLibrary closes the module afterwards as it goes out of
    // scope.
    if (entered)
    {
        if (moduleExit != nullptr)
            moduleExit();
        else if (exitDll != nullptr)
            exitDll();
    }

    return ok;
}
} // namespace

bool readFactoryInfo (const juce::File& bundle, FactoryInfo& result, juce::String& error)
{
    // Cleared first, so a failed open leaves no earlier data behind.
    result = {};

    return withFactory (
        bundle, error,
        [&result] (IPluginFactory& factory)
        {
            PFactoryInfo info {};
            // When the factory gives no information, vendor, url, email and flags keep their empty
            // defaults.
            if (factory.getFactoryInfo (&info) == kResultOk)
            {
                result.vendor = fromChars (info.vendor, sizeof (info.vendor));
                result.url = fromChars (info.url, sizeof (info.url));
                result.email = fromChars (info.email, sizeof (info.email));
                result.flags = info.flags;
            }

            auto* factory2 = query<IPluginFactory2> (factory, IPluginFactory2_iid);
            auto* factory3 = query<IPluginFactory3> (factory, IPluginFactory3_iid);
            result.hasFactory2 = factory2 != nullptr;
            result.hasFactory3 = factory3 != nullptr;

            const auto count = factory.countClasses();
            for (int32 i = 0; i < count; ++i)
            {
                PClassInfo basic {};
                // A class whose description cannot be read is skipped, so positions in
                // result.classes need not match the factory's indices.
                if (factory.getClassInfo (i, &basic) != kResultOk)
                    continue;

                FactoryClass entry;
                // TUID is 16 chars, so the whole identifier is copied byte for byte as the module
                // stores it.
                std::memcpy (entry.classId.data(), basic.cid, entry.classId.size());
                entry.cardinality = basic.cardinality;
                entry.category = fromChars (basic.category, sizeof (basic.category));
                entry.name = fromChars (basic.name, sizeof (basic.name));

                PClassInfo2 extended {};
                // The extended and UTF-16 descriptions are read only from factories that offer
                // them; otherwise those fields stay empty.
                if (factory2 != nullptr && factory2->getClassInfo2 (i, &extended) == kResultOk)
                {
                    entry.classFlags = extended.classFlags;
                    entry.subCategories = fromChars (extended.subCategories, sizeof (extended.subCategories));
                    entry.vendor = fromChars (extended.vendor, sizeof (extended.vendor));
                    entry.version = fromChars (extended.version, sizeof (extended.version));
                    entry.sdkVersion = fromChars (extended.sdkVersion, sizeof (extended.sdkVersion));
                }

                PClassInfoW unicode {};
                if (factory3 != nullptr && factory3->getClassInfoUnicode (i, &unicode) == kResultOk)
                {
                    entry.nameW = fromChar16s (unicode.name, std::size (unicode.name));
                    entry.vendorW = fromChar16s (unicode.vendor, std::size (unicode.vendor));
                    entry.versionW = fromChar16s (unicode.version, std::size (unicode.version));
                    entry.sdkVersionW = fromChar16s (unicode.sdkVersion, std::size (unicode.sdkVersion));
                    entry.subCategoriesW = fromChars (unicode.subCategories, sizeof (unicode.subCategories));
                }

                result.classes.push_back (entry);
            }

            if (factory3 != nullptr)
                factory3->release();
            if (factory2 != nullptr)
                factory2->release();
        });
}

bool factoryCreates (const juce::File& bundle, const std::array<juce::uint8, 16>& classId)
{
    bool created = false;
    juce::String ignored;

    // The error text is dropped, so a module that cannot be opened also reports false.
    withFactory (bundle, ignored,
                 [&] (IPluginFactory& factory)
                 {
                     TUID cid;
                     std::memcpy (cid, classId.data(), sizeof (cid));

                     void* object = nullptr;
                     // Asking for the base interface lets one call test a class of any kind.
                     if (factory.createInstance (cid, FUnknown_iid, &object) == kResultOk && object != nullptr)
                     {
                         created = true;
                         static_cast<FUnknown*> (object)->release();
                     }
                 });

    return created;
}

bool readControllerParameters (const juce::File& bundle, std::vector<ControllerParameter>& result, juce::String& error)
{
    result.clear();
    bool connected = false;

    const auto opened = withFactory (
        bundle, error,
        [&] (IPluginFactory& factory)
        {
            // The first class of each kind, as a host picks them.
            const auto create = [&factory] (const char* category, const TUID iid) -> FUnknown*
            {
                // A class whose description or creation fails is passed over, and the search goes
                // on to the next class of that category.
                for (int32 i = 0; i < factory.countClasses(); ++i)
                {
                    PClassInfo info {};
                    void* object = nullptr;
                    if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0
                        && factory.createInstance (info.cid, iid, &object) == kResultOk && object != nullptr)
                        return static_cast<FUnknown*> (object);
                }
                return nullptr;
            };

            auto* component = static_cast<Vst::IComponent*> (create (kVstAudioEffectClass, Vst::IComponent_iid));
            auto* controller =
                static_cast<Vst::IEditController*> (create (kVstComponentControllerClass, Vst::IEditController_iid));

            Vst::IConnectionPoint* componentPoint = nullptr;
            Vst::IConnectionPoint* controllerPoint = nullptr;

            // Both are initialized without a host context; the chain stops at the first failing
            // step, and pointers it had not reached stay null.
            if (component != nullptr && controller != nullptr && component->initialize (nullptr) == kResultOk
                && controller->initialize (nullptr) == kResultOk
                && component->queryInterface (Vst::IConnectionPoint_iid, (void**) &componentPoint) == kResultOk
                && controller->queryInterface (Vst::IConnectionPoint_iid, (void**) &controllerPoint) == kResultOk)
            {
                // The connection runs both ways, each side getting the other, and is undone in
                // reverse order once the parameters are read.
                componentPoint->connect (controllerPoint);
                controllerPoint->connect (componentPoint);
                connected = true;

                for (int32 i = 0; i < controller->getParameterCount(); ++i)
                {
                    Vst::ParameterInfo info {};
                    if (controller->getParameterInfo (i, info) != kResultOk)
                        continue;

                    ControllerParameter parameter;
                    parameter.id = info.id;
                    parameter.title = fromChar16s (info.title, std::size (info.title));
                    parameter.stepCount = info.stepCount;
                    parameter.canAutomate = (info.flags & Vst::ParameterInfo::kCanAutomate) != 0;
                    parameter.isList = (info.flags & Vst::ParameterInfo::kIsList) != 0;
                    parameter.isProgramChange = (info.flags & Vst::ParameterInfo::kIsProgramChange) != 0;
                    parameter.isBypass = (info.flags & Vst::ParameterInfo::kIsBypass) != 0;
                    result.push_back (parameter);
                }

                controllerPoint->disconnect (componentPoint);
                componentPoint->disconnect (controllerPoint);
            }

            // Cleanup runs whether or not the connection was made: each interface obtained is
            // released, then the controller and the component are terminated and released.
            for (auto* point : { componentPoint, controllerPoint })
                if (point != nullptr)
                    point->release();

            if (controller != nullptr)
            {
                controller->terminate();
                controller->release();
            }

            if (component != nullptr)
            {
                component->terminate();
                component->release();
            }
        });

    // When opening itself failed, withFactory's message stays; this one covers a module that
    // opened but whose pair could not be set up.
    if (opened && ! connected)
        error = "the module's component and controller could not be connected";

    return opened && connected;
}

std::array<juce::uint32, 4> classIdWords (const std::array<juce::uint8, 16>& id)
{
    // Reads four bytes from the given index as one big-endian word.
    const auto bigEndian = [&id] (size_t at)
    {
        return (juce::uint32) id[at] << 24 | (juce::uint32) id[at + 1] << 16 | (juce::uint32) id[at + 2] << 8
               | (juce::uint32) id[at + 3];
    };

#if JUCE_WINDOWS
    // On Windows the first three fields are little-endian, as in a COM GUID: bytes 00 11 22 33 44
    // 55 66 77 give 0x33221100 and 0x55447766, where other platforms give 0x00112233 and
    // 0x44556677. The last eight bytes read the same everywhere.
    const auto first = (juce::uint32) id[3] << 24 | (juce::uint32) id[2] << 16 | (juce::uint32) id[1] << 8 | id[0];
    const auto second = (juce::uint32) id[5] << 24 | (juce::uint32) id[4] << 16 | (juce::uint32) id[7] << 8 | id[6];
    return { first, second, bigEndian (8), bigEndian (12) };
#else
    return { bigEndian (0), bigEndian (4), bigEndian (8), bigEndian (12) };
#endif
}
