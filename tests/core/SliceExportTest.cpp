/*
 * Exporting one captured slice writes a stereo 24-bit integer PCM WAV that matches the engine's
 * ring, and these tests check that along with how the engine and the host interface behave around
 * it. capturedProcessor feeds seeded noise through a processor so that its engine publishes a
 * window of slices. The tests read the published length, count and start, then compare the
 * exported files with the ring through ringAt. Other tests cover the bracketed names of repeated
 * exports, refusals that leave the disk untouched, ring reads that wrap, and the query and
 * lifetime rules of the extension interface.
 */
#include "core/SliceExport.h"
#include "core/TesselProcessor.h"
#include "core/extension/SliceExportInterface.h"
#include "tests/core/SliceExportRig.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace
{
using namespace exporttest;

// A processor on the program "Init" (no effect and no feedback, so the ring
// holds the input as it came) after two seconds of noise: its window is the
// last 8 slices of 1/16 at 120 bpm.
std::unique_ptr<TesselProcessor> capturedProcessor (double rate)
{
    auto processor = std::make_unique<TesselProcessor>();
    processor->setCurrentProgram (0);
    processor->prepareToPlay (rate, 512);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    // A fixed seed feeds the same noise on every run, so a failure reproduces.
    juce::Random random (99);
    // The loop processes whole blocks until at least 2 * rate samples have gone in. At 44100 Hz
    // that is 173 blocks of 512, or 88576 samples, because 172 blocks come to only 88064.
    for (int done = 0; done < (int) (2.0 * rate); done += block.getNumSamples())
    {
        for (int channel = 0; channel < 2; ++channel)
            for (int j = 0; j < block.getNumSamples(); ++j)
                block.setSample (channel, j, 0.8f * (2.0f * random.nextFloat() - 1.0f));
        processor->processBlock (block, midi);
    }

    return processor;
}

juce::String pathIn (const TempFolder& parent, const char* fileName)
{
    // The expected file sits in the folder sliceexport::folderName under the given parent, which
    // is where exportSlice puts its files.
    return parent.get().getChildFile (sliceexport::folderName).getChildFile (fileName).getFullPathName();
}
} // namespace

TEST (SliceExport, FileHoldsTheSliceAsTheRingRecordedIt)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        TempFolder temp;
        const auto processor = capturedProcessor (rate);
        const auto& engine = ProcessorProbe::engine (*processor);
        // The published window is read once, so every comparison below uses the same length, count
        // and start.
        const auto length = engine.uiSliceLength.load();
        const auto count = engine.uiSliceCount.load();
        const auto start = engine.uiCaptureStart.load();
        ASSERT_EQ (count, 8);
        // At 120 bpm a beat is rate / 2 samples and a 1/16 is a quarter beat, so a slice is rate /
        // 8 samples. That gives 5512 at 44100 Hz (5512.5 truncated) and 6000 at 48000 Hz.
        ASSERT_EQ (length, (int) (rate / 8.0)); // 1/16 at 120 bpm

        // The first, a middle and the last of the 8 slices.
        for (const int index : { 0, 3, 7 })
        {
            SCOPED_TRACE (index);
            const auto path = sliceexport::exportSlice (engine, index, temp.get());
            ASSERT_TRUE (path.isNotEmpty());

            const auto wav = readWav (juce::File (path));
            ASSERT_TRUE (wav.parsed);
            EXPECT_EQ (wav.formatTag, 1); // integer PCM
            EXPECT_EQ (wav.channels, 2);
            EXPECT_EQ (wav.bitsPerSample, 24);
            EXPECT_EQ (wav.sampleRate, (int) rate);
            // Two channels of 3 bytes make a 6-byte frame, so the byte rate is rate * 6, for
            // example 264600 at 44100 Hz.
            EXPECT_EQ (wav.blockAlign, 6);
            EXPECT_EQ (wav.byteRate, (int) rate * 6);
            EXPECT_EQ (wav.frames(), length);
            // The RIFF size counts every byte after the 4-byte tag and the 4-byte size field.
            EXPECT_EQ (wav.riffSize, wav.fileBytes - 8);
            ASSERT_EQ ((int) wav.left.size(), length);
            ASSERT_EQ ((int) wav.right.size(), length);

            double worst = 0.0;
            float peak = 0.0f;
            for (int j = 0; j < length; ++j)
            {
                // Slice index begins index * length samples after the window start. At 44100 Hz,
                // index 3 begins 16536 samples in.
                const auto position = (int64_t) start + (int64_t) index * length + j;
                worst = std::max (worst, (double) std::abs (wav.left[(size_t) j] - ringAt (engine, 0, position)));
                worst = std::max (worst, (double) std::abs (wav.right[(size_t) j] - ringAt (engine, 1, position)));
                peak = std::max (peak, std::abs (wav.left[(size_t) j]));
            }
            // The file stores 24-bit integers, so the comparison with the float ring allows an
            // error of up to step24 instead of demanding equality.
            EXPECT_LE (worst, step24);
            EXPECT_GT (peak, 0.5f) << "the slice should hold the noise, not silence";
        }
    }
}

TEST (SliceExport, CopiesOfASliceCountUpInBrackets)
{
    TempFolder temp;
    const auto processor = capturedProcessor (44100.0);
    const auto& engine = ProcessorProbe::engine (*processor);

    // Repeated exports of slice index 0 get the plain name, then (2), then (3). File names count
    // slices from 1, so index 2 becomes "Slice 3".
    for (const auto* name : { "Tessel Slice 1.wav", "Tessel Slice 1(2).wav", "Tessel Slice 1(3).wav" })
        EXPECT_EQ (sliceexport::exportSlice (engine, 0, temp.get()), pathIn (temp, name));
    EXPECT_EQ (sliceexport::exportSlice (engine, 2, temp.get()), pathIn (temp, "Tessel Slice 3.wav"));

    // Every copy is whole.
    for (const auto* name : { "Tessel Slice 1.wav", "Tessel Slice 1(3).wav" })
        EXPECT_EQ (readWav (juce::File (pathIn (temp, name))).frames(), engine.uiSliceLength.load());

#if ! JUCE_WINDOWS
    struct stat info
    {
    };
    // The mask 07777 keeps only the permission and mode bits. The folder must be 0700 and each
    // file 0600, so only the owner can reach them.
    ASSERT_EQ (::stat (temp.get().getChildFile (sliceexport::folderName).getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0700u);
    ASSERT_EQ (::stat (pathIn (temp, "Tessel Slice 1(2).wav").toRawUTF8(), &info), 0);
    EXPECT_EQ (info.st_mode & 07777, 0600u);
#endif
}

TEST (SliceExport, NoSuchSliceWritesNothing)
{
    struct Case
    {
        const char* what;
        bool captured;
        int index;
    };

    // The cases are: no capture yet, the index just below and just above the 8 valid ones, and
    // both ends of the int range.
    const Case cases[] = {
        { "a new instance (no capture yet)", false, 0 }, { "index -1", true, -1 },
        { "the index after the last slice", true, 8 },   { "the largest index", true, INT_MAX },
        { "the smallest index", true, INT_MIN },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TempFolder temp;
        const auto processor = c.captured ? capturedProcessor (44100.0) : std::make_unique<TesselProcessor>();

        // A marked 1x3 buffer shows that a refused copySlice changes neither the size nor the
        // contents of the destination.
        juce::AudioBuffer<float> untouched (1, 3);
        untouched.clear();
        untouched.setSample (0, 1, 0.25f);
        EXPECT_FALSE (processor->getEngine().copySlice (c.index, untouched));
        EXPECT_EQ (untouched.getNumChannels(), 1);
        EXPECT_EQ (untouched.getNumSamples(), 3);
        EXPECT_EQ (untouched.getSample (0, 1), 0.25f);

        EXPECT_TRUE (sliceexport::exportSlice (ProcessorProbe::engine (*processor), c.index, temp.get()).isEmpty());
        // A refused export must not even create the export folder.
        EXPECT_FALSE (temp.get().getChildFile (sliceexport::folderName).exists()) << "nothing is made on disk";
    }
}

TEST (SliceExport, WindowOfThePreviousRunIsSilentAfterAPrepare)
{
    TempFolder temp;
    const auto processor = capturedProcessor (44100.0);
    const auto length = processor->getEngine().uiSliceLength.load();
    // Preparing again keeps the published slice length, since the export still returns that many
    // frames, but every exported sample must be zero.
    processor->prepareToPlay (44100.0, 512);

    const auto wav =
        readWav (juce::File (sliceexport::exportSlice (ProcessorProbe::engine (*processor), 1, temp.get())));
    ASSERT_EQ (wav.frames(), length);
    for (int j = 0; j < length; ++j)
        ASSERT_EQ (wav.left[(size_t) j] + std::abs (wav.right[(size_t) j]), 0.0f) << j;
}

TEST (SliceCopy, ReadsAcrossTheRingEndAndNeverOutsideTheRing)
{
    SliceEngine engine;
    ASSERT_TRUE (engine.prepare (44100.0, 512));
    // Every expected position below is reduced modulo this length.
    const auto ringLength = (int64_t) EngineProbe::ringLength (engine);

    // Each ring position holds its own index, left positive and right
    // negative: exact in float, since the ring is shorter than 2^24.
    for (int i = 0; i < EngineProbe::ringLength (engine); ++i)
    {
        EngineProbe::history (engine, 0)[i].store ((float) i, std::memory_order_relaxed);
        EngineProbe::history (engine, 1)[i].store (-(float) i, std::memory_order_relaxed);
    }

    // Windows as the audio thread publishes them, and mixes of values that a
    // read across a capture or a re-preparation at another rate can see.
    struct Case
    {
        const char* what;
        int64_t start;
        int length;
        int count;
        int index;
        bool copies;
        int64_t firstPosition;
    };

    // Two slices of half the ring fill it exactly, which is the largest window that is accepted.
    const auto half = (int) (ringLength / 2);
    const Case cases[] = {
        { "a slice that wraps the ring end", ringLength - 2500, 1000, 4, 2, true, ringLength - 500 },
        { "a slice from the ring's last sample", ringLength - 1, 1000, 2, 0, true, ringLength - 1 },
        { "a slice after the ring end", ringLength - 100, 1000, 2, 1, true, 900 },
        { "the longest slice, wrapping", half + 7, half, 2, 1, true, 7 },
        { "one slice of the whole ring", 0, (int) ringLength, 1, 0, true, 0 },
        { "a start from a longer ring", ringLength + 10, 100, 2, 1, true, 110 },
        { "a negative start", -5, 100, 2, 0, true, ringLength - 5 },
        { "the largest start", INT_MAX, 64, 2, 1, true, wrapped ((int64_t) INT_MAX + 64, ringLength) },
        { "a window longer than the ring", 0, half + 1, 2, 0, false, 0 },
        { "a slice longer than the ring", 0, (int) ringLength + 1, 1, 0, false, 0 },
        { "17 slices", 0, 64, 17, 0, false, 0 },
        { "no slices", 0, 64, 0, 0, false, 0 },
        { "an empty slice", 0, 0, 8, 0, false, 0 },
        { "a negative slice length", 0, -64, 8, 0, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case publishes a window as the audio thread would, so that copySlice reads it from
        // the published values.
        publishWindow (engine, (int) c.start, c.length, c.count);

        juce::AudioBuffer<float> slice;
        double rate = 0.0;
        // copySlice also reports the rate the engine was prepared at, which must be the 44100 Hz
        // from prepare.
        ASSERT_EQ (engine.copySlice (c.index, slice, rate), c.copies);
        if (! c.copies)
            continue;

        EXPECT_EQ (rate, 44100.0);
        ASSERT_EQ (slice.getNumChannels(), 2);
        ASSERT_EQ (slice.getNumSamples(), c.length);

        int mismatches = 0;
        for (int j = 0; j < c.length; ++j)
        {
            const auto expected = (float) wrapped (c.firstPosition + j, ringLength);
            // Each ring sample holds its own index, so exact comparison pinpoints any off-by-one
            // or missed wrap. For example, a start of ringLength - 100 at index 1 must read from
            // position 900.
            mismatches += slice.getSample (0, j) != expected || slice.getSample (1, j) != -expected ? 1 : 0;
        }
        EXPECT_EQ (mismatches, 0);
    }
}

#if JUCE_LINUX || JUCE_BSD
TEST (SliceExport, ProcessorWritesIntoTheUsersTemporaryFolder)
{
    TempFolder temp;
    const auto* previous = std::getenv ("TMPDIR");
    // The value is copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = previous != nullptr ? previous : "";
    ::setenv ("TMPDIR", temp.get().getFullPathName().toRawUTF8(), 1);

    const auto processor = capturedProcessor (48000.0);
    const auto path = processor->exportSliceToFile (1);

    // TMPDIR is restored before the assertions, so a failure cannot leave it pointing at the
    // temporary folder.
    if (previous != nullptr)
        ::setenv ("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv ("TMPDIR");

    // Slice index 1 is written as "Slice 2" in the folder under TMPDIR.
    EXPECT_EQ (path, pathIn (temp, "Tessel Slice 2.wav"));
    EXPECT_EQ (readWav (juce::File (path)).sampleRate, 48000);
}
#endif

TEST (SliceExportExtension, ExportsThroughItsOwnInterfaceUntilTheProcessorGoes)
{
    TempFolder temp;
    const auto written = temp.get().getChildFile ("exported.wav");
    int calls = 0, lastIndex = -1;
    juce::String result;

    // The lambda counts its calls, records the index and returns whatever path result holds at
    // that moment.
    auto extension = std::make_unique<SliceExportExtension> (
        [&] (int index)
        {
            ++calls;
            lastIndex = index;
            return result;
        });

    const Steinberg::TUID otherIid = INLINE_UID (0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF);
    // found starts non-null, so the test can see a failed query reset it to nullptr.
    void* found = &calls;
    EXPECT_EQ (extension->query (otherIid, &found), Steinberg::kNoInterface);
    EXPECT_EQ (found, nullptr);

    ASSERT_EQ (extension->query (ondrel::sliceExportIid, &found), Steinberg::kResultOk);
    auto* exporter = static_cast<ondrel::ISliceExport*> (found);
    ASSERT_NE (exporter, nullptr);

    Steinberg::char8 path[256] = {};
    // A null buffer or a zero size is refused before the lambda is called.
    EXPECT_EQ (exporter->exportSlice (0, nullptr, 256), Steinberg::kInvalidArgument);
    EXPECT_EQ (exporter->exportSlice (0, path, 0), Steinberg::kInvalidArgument);
    EXPECT_EQ (calls, 0) << "a bad argument exports nothing";

    // An empty path from the lambda becomes kResultFalse, yet the lambda still received index 5.
    EXPECT_EQ (exporter->exportSlice (5, path, 256), Steinberg::kResultFalse) << "nothing was written";
    EXPECT_EQ (lastIndex, 5);

    // The placeholder file gives the later too-small-buffer case a real file that it must delete.
    ASSERT_TRUE (written.replaceWithText ("RIFF"));
    result = written.getFullPathName();
    ASSERT_EQ (exporter->exportSlice (2, path, 256), Steinberg::kResultOk);
    EXPECT_EQ (juce::String::fromUTF8 (path), result);

    // A path the host cannot take leaves no file behind.
    EXPECT_EQ (exporter->exportSlice (2, path, (Steinberg::int32) result.getNumBytesAsUTF8()), Steinberg::kResultFalse);
    EXPECT_FALSE (written.exists());

    // The processor goes while the host still holds the interface.
    extension.reset();
    // The reference taken by query keeps exporter usable after its owner is gone, but further
    // calls no longer reach the lambda.
    const auto callsBefore = calls;
    EXPECT_EQ (exporter->exportSlice (0, path, 256), Steinberg::kResultFalse);
    EXPECT_EQ (calls, callsBefore);
    // Releasing the reference from query drops the count to zero.
    EXPECT_EQ (exporter->release(), 0u);
}

TEST (SliceExportExtension, ProcessorOffersOnlyTheSliceExport)
{
    TesselProcessor processor;
    void* found = nullptr;
    // The successful query added a reference, which is released on the next line.
    ASSERT_EQ (processor.queryIAudioProcessor (ondrel::sliceExportIid, &found), Steinberg::kResultOk);
    ASSERT_NE (found, nullptr);
    static_cast<ondrel::ISliceExport*> (found)->release();

    // JUCE answers for every interface of its own.
    EXPECT_NE (processor.queryIAudioProcessor (Steinberg::FUnknown_iid, &found), Steinberg::kResultOk);
    // A refused query leaves found at nullptr.
    EXPECT_EQ (found, nullptr);
}
