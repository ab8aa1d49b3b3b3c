/*
 * Writes slices through sliceexport into its default folder, and answers VST3 interface queries
 * through the slice export extension.
 */
#include "core/TesselProcessor.h"

#include "core/SliceExport.h"

juce::String TesselProcessor::exportSliceToFile (int index)
{
    return sliceexport::exportSlice (engine, index, sliceexport::defaultParentFolder());
}

int32_t TesselProcessor::queryIAudioProcessor (const Steinberg::TUID iid, void** obj)
{
    return sliceExport.query (iid, obj);
}
