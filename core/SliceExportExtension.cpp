/*
 * Gives a VST3 host an ISliceExport object whose lifetime is counted apart from the extension that
 * made it. The object's count starts at 1, the extension's own reference, and query hands out one
 * more per caller. When the extension ends it detaches the exporter before dropping that
 * reference. A host that still holds the object keeps it alive, but every later export returns
 * kResultFalse with an empty path.
 */
#include "core/SliceExportExtension.h"

#include "core/extension/SliceExportInterface.h"

#include <atomic>

class SliceExportExtension::Interface final : public ondrel::ISliceExport
{
public:
    explicit Interface (Exporter exporterToUse) : exporter (std::move (exporterToUse)) {}

    void detach() { exporter = nullptr; }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID targetIid, void** obj) override
    {
        if (obj == nullptr)
            return Steinberg::kInvalidArgument;

        // The export IID and FUnknown are answered alike, and the caller receives a reference of
        // its own.
        if (ondrel::isSliceExportIid (targetIid)
            || std::memcmp (targetIid, Steinberg::FUnknown_iid, sizeof (Steinberg::TUID)) == 0)
        {
            addRef();
            *obj = static_cast<ondrel::ISliceExport*> (this);
            return Steinberg::kResultOk;
        }

        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }

    Steinberg::uint32 PLUGIN_API release() override
    {
        // The count comes from the decrement itself, because after delete this the member must not
        // be read again.
        const auto remaining = --references;
        if (remaining == 0)
            delete this;
        return remaining;
    }

    Steinberg::tresult PLUGIN_API exportSlice (Steinberg::int32 sliceIndex, Steinberg::char8* path,
                                               Steinberg::int32 capacity) override
    {
        if (path == nullptr || capacity < 1)
            return Steinberg::kInvalidArgument;

        // The path is emptied first, so every failure below leaves an empty string behind.
        path[0] = 0;
        if (exporter == nullptr)
            return Steinberg::kResultFalse;

        const auto written = exporter ((int) sliceIndex);
        if (written.isEmpty())
            return Steinberg::kResultFalse;

        const auto bytes = written.getNumBytesAsUTF8();
        // The capacity must hold the path's bytes plus the terminating zero: a 10-byte path needs
        // a capacity of at least 11.
        if (bytes + 1 > (size_t) capacity)
        {
            // A file the host cannot be told about is of no use to anyone.
            juce::File (written).deleteFile();
            return Steinberg::kResultFalse;
        }

        std::memcpy (path, written.toRawUTF8(), bytes + 1);
        return Steinberg::kResultOk;
    }

private:
    ~Interface() = default;

    Exporter exporter;
    std::atomic<Steinberg::uint32> references { 1 };
};

SliceExportExtension::SliceExportExtension (Exporter exporter) : object (new Interface (std::move (exporter))) {}

SliceExportExtension::~SliceExportExtension()
{
    // Detached first, so a host still holding the object can no longer reach the exporter.
    object->detach();
    object->release();
}

int32_t SliceExportExtension::query (const Steinberg::TUID iid, void** obj)
{
    if (obj == nullptr)
        return Steinberg::kInvalidArgument;

    if (! ondrel::isSliceExportIid (iid))
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }

    object->addRef();
    *obj = static_cast<ondrel::ISliceExport*> (object);
    return Steinberg::kResultOk;
}
