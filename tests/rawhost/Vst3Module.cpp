#include "tests/rawhost/Vst3Module.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>

namespace rawhost
{
namespace
{
// Contents/<architecture>-linux/<bundle name>.so
std::string findBinary (const std::filesystem::path& bundle)
{
    // With the error_code overload, a missing Contents folder does not throw; the loop runs zero
    // times and the result is empty.
    std::error_code error;
    // The stem drops the bundle's extension, so "Delay.vst3" looks for "Delay.so".
    const auto name = bundle.stem().string() + ".so";
    for (const auto& entry : std::filesystem::directory_iterator (bundle / "Contents", error))
    {
        const auto folder = entry.path().filename().string();
        // The first matching folder in the iterator's order wins; that order is unspecified.
        if (entry.is_directory() && folder.ends_with ("-linux") && std::filesystem::exists (entry.path() / name))
            return (entry.path() / name).string();
    }
    return {};
}
} // namespace

std::shared_ptr<Vst3Module> Vst3Module::load (const std::string& bundlePath, std::string& error)
{
    // The constructor is private, so make_shared cannot reach it. Each early return below destroys
    // this object through its destructor.
    std::shared_ptr<Vst3Module> module (new Vst3Module());
    module->binary = findBinary (bundlePath);
    if (module->binary.empty())
    {
        error = "no Linux module in " + bundlePath;
        return nullptr;
    }

    // RTLD_NOW resolves every symbol now, so a missing dependency fails here instead of at a later
    // call. RTLD_LOCAL keeps the module's symbols out of the global namespace.
    module->library = dlopen (module->binary.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module->library == nullptr)
    {
        error = std::string ("dlopen: ") + dlerror();
        return nullptr;
    }

    using ModuleEntry = bool (*) (void*);
    using GetFactory = Steinberg::IPluginFactory* (*) ();
    auto* entry = reinterpret_cast<ModuleEntry> (dlsym (module->library, "ModuleEntry"));
    auto* exit = reinterpret_cast<bool (*)()> (dlsym (module->library, "ModuleExit"));
    auto* getFactory = reinterpret_cast<GetFactory> (dlsym (module->library, "GetPluginFactory"));
    if (entry == nullptr || exit == nullptr || getFactory == nullptr)
    {
        error = "the module lacks ModuleEntry, ModuleExit or GetPluginFactory";
        return nullptr;
    }

    if (! entry (module->library))
    {
        error = "ModuleEntry refused";
        return nullptr;
    }
    // This is stored only after ModuleEntry succeeds, so the destructor never calls ModuleExit for
    // a module that did not enter.
    module->moduleExit = exit;

    module->factory = getFactory();
    if (module->factory == nullptr)
    {
        error = "the module gave no factory";
        return nullptr;
    }
    return module;
}

// The factory's code lives in the library, so it is released before ModuleExit and dlclose.
Vst3Module::~Vst3Module()
{
    if (factory != nullptr)
        factory->release();
    if (moduleExit != nullptr)
        moduleExit();
    if (library != nullptr)
        dlclose (library);
}

Steinberg::FUnknown* Vst3Module::create (const char* category, const Steinberg::TUID iid) const
{
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo info {};
        void* object = nullptr;
        // Short-circuiting means createInstance runs only for a class in the category. A class
        // whose creation fails is skipped and the search goes on.
        if (factory->getClassInfo (i, &info) == Steinberg::kResultOk && std::strcmp (info.category, category) == 0
            && factory->createInstance (info.cid, iid, &object) == Steinberg::kResultOk && object != nullptr)
            return static_cast<Steinberg::FUnknown*> (object);
    }
    return nullptr;
}
} // namespace rawhost
