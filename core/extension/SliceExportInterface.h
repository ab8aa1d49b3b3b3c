#pragma once

#include <pluginterfaces/base/funknown.h>

#include <cstring>

// The plug-in's one VST3 interface of its own, offered by its audio component
// (queryInterface on the IComponent): it exports a slice of the last capture
// as a WAV file exactly as the slice strip's drag does, so that a host
// without the editor (the project's command-line host) can export one.
namespace ondrel
{
// VST3 interfaces have no virtual destructor, by design of the binary
// interface: they are released through FUnknown::release.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
#endif

class ISliceExport : public Steinberg::FUnknown
{
public:
    // Writes slice sliceIndex (0 for the first) of the current capture window
    // as a WAV file into the plug-in's folder for exported slices, and copies
    // the file's full path, UTF-8 with a terminating zero, into path, which
    // holds capacity bytes.
    // kResultOk: the file was written. kResultFalse: nothing was written (no
    // such slice, the file could not be written, or its path does not fit in
    // capacity, in which case the file is removed again). kInvalidArgument:
    // path is null or capacity below 1.
    // Call it on the message thread, never on the audio thread.
    virtual Steinberg::tresult PLUGIN_API exportSlice (Steinberg::int32 sliceIndex, Steinberg::char8* path,
                                                       Steinberg::int32 capacity) = 0;

protected:
    ~ISliceExport() = default;
};

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

// The interface identifier a host passes to queryInterface.
static const Steinberg::TUID sliceExportIid = INLINE_UID (0x762A028D, 0x89C84A88, 0xAC3F69ED, 0xA95F1F56);

inline bool isSliceExportIid (const Steinberg::TUID candidate) noexcept
{
    return std::memcmp (candidate, sliceExportIid, sizeof (Steinberg::TUID)) == 0;
}
} // namespace ondrel
