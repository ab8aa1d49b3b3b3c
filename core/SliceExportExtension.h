#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstdint>
#include <functional>

// What the processor offers a VST3 host beyond JUCE's own interfaces: the
// slice export (ondrel::ISliceExport, in core/extension), answered through
// juce::VST3ClientExtensions::queryIAudioProcessor.
//
// The interface object is reference counted on its own, since a host may
// hold it a moment longer than the processor lives: the processor's end
// detaches it, and a detached object exports nothing. Message thread only,
// like the export itself.
class SliceExportExtension
{
public:
    // Exports slice index and gives the file's full path, or an empty string.
    using Exporter = std::function<juce::String (int sliceIndex)>;

    explicit SliceExportExtension (Exporter exporter);
    ~SliceExportExtension();

    // Gives the interface, with a reference added, when iid names it;
    // otherwise kNoInterface and a null obj.
    int32_t query (const Steinberg::TUID iid, void** obj);

private:
    class Interface;
    Interface* object = nullptr;

    JUCE_DECLARE_NON_COPYABLE (SliceExportExtension)
};
