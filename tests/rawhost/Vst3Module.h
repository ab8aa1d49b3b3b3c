#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <memory>
#include <string>

namespace rawhost
{
// A VST3 bundle's module loaded as a Linux host loads it, with nothing of
// JUCE's hosting in between: dlopen, ModuleEntry with the library's handle,
// the factory; the factory's release, ModuleExit and dlclose when the last
// owner lets go. Instances made from it hold a share of it.
class Vst3Module
{
public:
    // Null, with the reason in error, when the bundle holds no module that loads.
    static std::shared_ptr<Vst3Module> load (const std::string& bundlePath, std::string& error);

    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    // An object of the factory's first class in the category, asked for the
    // interface; null when there is none.
    Steinberg::FUnknown* create (const char* category, const Steinberg::TUID iid) const;

    // The module file inside the bundle, e.g. Contents/x86_64-linux/Name.so.
    const std::string& binaryPath() const noexcept { return binary; }

private:
    Vst3Module() = default;

    std::string binary;
    void* library = nullptr;
    bool (*moduleExit)() = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
};
} // namespace rawhost
