#include "core/SliceExport.h"

#include "core/PrivateFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

namespace sliceexport
{
namespace
{
// Names tried per slice before the export gives up, so that the search for a
// free name always ends.
constexpr int maxCopies = 100000;

// Writes the slice through stream and checks that all of it reached the
// disk: every write, the header's completion and the close, and the final
// size. The stream is gone when this returns, so report is complete.
bool writeWav (std::unique_ptr<juce::OutputStream> stream, const juce::AudioBuffer<float>& slice, double sampleRate,
               const privatefiles::WriteReport& report)
{
    auto* const target = stream.get();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (target, sampleRate, 2, bitsPerSample, {}, 0));
    if (writer == nullptr)
        return false; // the stream is still ours, and goes with `stream`

    // The writer owns the stream from here on; it has written the header.
    juce::ignoreUnused (stream.release());
    const auto headerBytes = target->getPosition();

    const auto frames = slice.getNumSamples();
    const bool written = writer->writeFromFloatArrays (slice.getArrayOfReadPointers(), 2, frames);
    writer.reset(); // completes the header, flushes and closes the file

    const auto expectedSize = headerBytes + (juce::int64) frames * 2 * (bitsPerSample / 8);
    return written && report.ok && report.finalSize == expectedSize;
}
} // namespace

juce::File defaultParentFolder() { return juce::File::getSpecialLocation (juce::File::tempDirectory); }

juce::String fileNameFor (int sliceIndex, int copy)
{
    juce::String name;
    name << folderName << " Slice " << (sliceIndex + 1);
    if (copy > 1)
        name << "(" << copy << ")";
    return name + ".wav";
}

juce::String exportSlice (const SliceEngine& engine, int sliceIndex, const juce::File& parentFolder)
{
    juce::AudioBuffer<float> slice;
    double sampleRate = 0.0;
    if (! engine.copySlice (sliceIndex, slice, sampleRate))
        return {};

    privatefiles::PrivateFolder folder (parentFolder, folderName);
    if (! folder.isUsable())
        return {};

    for (int copy = 1; copy <= maxCopies; ++copy)
    {
        const auto name = fileNameFor (sliceIndex, copy);
        privatefiles::WriteReport report;
        auto file = folder.createFile (name, report);

        if (file.outcome == privatefiles::Outcome::nameTaken)
            continue;
        if (file.outcome != privatefiles::Outcome::created)
            return {};

        if (writeWav (std::move (file.stream), slice, sampleRate, report))
            return folder.getFile().getChildFile (name).getFullPathName();

        folder.removeFile (name);
        return {};
    }

    return {};
}
} // namespace sliceexport
