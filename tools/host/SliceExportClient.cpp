/*
 * Reaches the plug-in's slice export through JUCE's extensions visitor. The visitor captures the
 * VST3 audio component, queryInterface yields the exporter, and the exporter writes the file's
 * path into a fixed local buffer. The exporter's reference is released as soon as the call
 * returns.
 */
#include "tools/host/SliceExportClient.h"

#include "core/extension/SliceExportInterface.h"

#include <pluginterfaces/vst/ivstcomponent.h>

#include <array>

namespace
{
// Finds the audio component of a VST3 instance.
struct ComponentFinder final : juce::ExtensionsVisitor
{
    // Only a VST3 instance calls this, so for other formats the component stays null.
    void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }

    Steinberg::Vst::IComponent* component = nullptr;
};
} // namespace

juce::String exportSliceThrough (juce::AudioPluginInstance& instance, int sliceIndex, juce::String& error)
{
    ComponentFinder finder;
    instance.getExtensions (finder);
    auto* component = finder.component;
    if (component == nullptr)
    {
        error = "the plug-in is not a VST3 instance";
        return {};
    }

    void* found = nullptr;
    if (component->queryInterface (ondrel::sliceExportIid, &found) != Steinberg::kResultOk || found == nullptr)
    {
        error = "the plug-in offers no slice export";
        return {};
    }

    auto* exporter = static_cast<ondrel::ISliceExport*> (found);
    std::array<Steinberg::char8, 4096> path {};
    const auto result =
        exporter->exportSlice ((Steinberg::int32) sliceIndex, path.data(), (Steinberg::int32) path.size());
    // queryInterface added a reference; the path is already in the local buffer, so it is released
    // before the result is checked.
    exporter->release();

    if (result != Steinberg::kResultOk)
    {
        // The message counts slices from 1.
        error = "the plug-in exported nothing for slice " + juce::String (sliceIndex + 1)
                + " (no such slice in its last capture, or the file could not be written)";
        return {};
    }

    // Forces a terminator so fromUTF8 stops inside the buffer even if the plug-in filled all of
    // it.
    path.back() = 0;
    return juce::String::fromUTF8 (path.data());
}
