// Writing renders and reading what JUCE's reader does not: sample formats,
// levels above full scale, 64-bit float input, and the messages a failed
// read or write gives.
#include "tests/hosttool/WavBytes.h"
#include "tools/host/WavFiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace
{
// Each call gives the same folder under the system's temp directory and creates it when it is
// absent, so tests that use it write over the same file names.
juce::File scratchDir()
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ondrel-wav-writing-tests");
    dir.createDirectory();
    return dir;
}

// A 64-bit float WAV file at 48 kHz, in the plain float format or the
// extensible one, whose data chunk may declare more frames than it holds.
juce::MemoryBlock float64Wav (const std::vector<std::vector<double>>& channels, bool extensible,
                              juce::uint32 declaredFrames = 0)
{
    // The frame count comes from the first channel, so there must be at least one channel, and
    // every other channel must hold at least as many samples.
    const auto numChannels = (int) channels.size();
    const auto frames = (juce::uint32) channels.front().size();

    return wavbytes::riff (
        [&] (juce::MemoryOutputStream& out)
        {
            wavbytes::putFormat (out, { .tag = wavbytes::formatTag::ieeeFloat,
                                        .channels = numChannels,
                                        .sampleRate = 48000,
                                        .bitsPerSample = 64,
                                        .extensible = extensible });
            // The chunk size is frames times 8 bytes times channels; 0 selects the real count.
            // With 500 declared and 2 channels it claims 8000 bytes while only 5 frames (80 bytes)
            // follow.
            wavbytes::putChunkHeader (
                out, "data", (declaredFrames != 0 ? declaredFrames : frames) * 8u * (juce::uint32) numChannels);
            // Samples are interleaved frame by frame, in the order the channels are given.
            for (juce::uint32 i = 0; i < frames; ++i)
                for (const auto& channel : channels)
                    out.writeDouble (channel[i]);
        });
}
} // namespace

TEST (WavWriting, FloatKeepsSamplesAboveFullScaleAndIntegersClipThem)
{
    juce::AudioBuffer<float> samples (2, 3000);
    // Channel 0 runs 30 radians of a sine at amplitude 1.6, nearly five cycles, so its peaks reach
    // 1.6; channel 1 stays at 0.25 and never passes full scale.
    for (int i = 0; i < 3000; ++i)
    {
        samples.setSample (0, i, 1.6f * std::sin ((float) i * 0.01f));
        samples.setSample (1, i, 0.25f);
    }

    const auto level = measurePeak (samples);
    EXPECT_NEAR (level.peak, 1.6f, 1.0e-3f);
    juce::int64 expectedOver = 0;
    // Only channel 0 can go above 1.0, so counting it alone gives the expected number of samples
    // over full scale.
    for (int i = 0; i < 3000; ++i)
        expectedOver += std::abs (samples.getSample (0, i)) > 1.0f ? 1 : 0;
    EXPECT_EQ (level.overFullScale, expectedOver);
    EXPECT_GT (expectedOver, 0);

    struct Case
    {
        WavSampleFormat format;
        float largest; // what reads back at the peak
        double step; // the format's resolution
    };
    // The integer steps are one least significant bit, 2^-23 for 24 bits and 2^-15 for 16. Float
    // has step 0, which leaves only the 1e-7 slack.
    const Case cases[] = {
        { WavSampleFormat::float32, 1.6f, 0.0 },
        { WavSampleFormat::int24, 1.0f, 1.0 / 8388608.0 },
        { WavSampleFormat::int16, 1.0f, 1.0 / 32768.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c.format));
        EXPECT_EQ (isInteger (c.format), c.format != WavSampleFormat::float32);

        const auto file = scratchDir().getChildFile ("formats.wav");
        juce::String error;
        ASSERT_TRUE (writeWav (file, samples, 44100.0, c.format, error)) << error;

        WavAudio read;
        ASSERT_TRUE (readWav (file, read, error)) << error;
        ASSERT_EQ (read.samples.getNumSamples(), 3000);
        // The peak read back is 1.6 for float and 1.0 for the integer formats, which clip.
        EXPECT_NEAR (read.samples.getMagnitude (0, 0, 3000), c.largest, 1.0e-3f);
        for (int i = 0; i < 3000; i += 7)
        {
            // The expected sample is clipped to the case's largest value. A written 1.3 should
            // read back as 1.0 from int16 or int24 and as 1.3 from float32.
            const auto written = juce::jlimit (-c.largest, c.largest, samples.getSample (0, i));
            ASSERT_NEAR (read.samples.getSample (0, i), written, c.step + 1.0e-7) << i;
        }
    }
}

TEST (WavWriting, SixtyFourBitFloatFilesAreRead)
{
    // The values include 1.5, above full scale, and values that float cannot hold exactly. The
    // check compares against the (float) cast, so a read must give that conversion exactly.
    const std::vector<double> left { 0.5, -0.25, 1.5, 1.0e-12, -1.0 };
    const std::vector<double> right { -0.5, 0.125, 0.0, 0.75, 0.3333333333333 };
    const juce::TemporaryFile temp (".wav");

    for (const bool extensible : { false, true })
    {
        SCOPED_TRACE (extensible ? "extensible" : "plain float");
        const auto bytes = float64Wav ({ left, right }, extensible);
        ASSERT_TRUE (temp.getFile().replaceWithData (bytes.getData(), bytes.getSize()));

        WavAudio read;
        juce::String error;
        ASSERT_TRUE (readWav (temp.getFile(), read, error)) << error;
        EXPECT_DOUBLE_EQ (read.sampleRate, 48000.0);
        ASSERT_EQ (read.samples.getNumChannels(), 2);
        ASSERT_EQ (read.samples.getNumSamples(), 5);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_EQ (read.samples.getSample (0, i), (float) left[(size_t) i]);
            EXPECT_EQ (read.samples.getSample (1, i), (float) right[(size_t) i]);
        }
    }

    // Cut short: the data chunk declares more frames than the file holds.
    const auto cut = float64Wav ({ left, right }, false, 500);
    // The header declares 500 frames, but only 5 follow.
    ASSERT_TRUE (temp.getFile().replaceWithData (cut.getData(), cut.getSize()));
    WavAudio read;
    juce::String error;
    EXPECT_FALSE (readWav (temp.getFile(), read, error));
    EXPECT_TRUE (error.contains ("truncated")) << error;
}

TEST (WavWriting, TheLengthLimitIsNamedInItsMessage)
{
    // A header that declares four hours of 16-bit stereo audio at 44.1 kHz.
    const auto file = wavbytes::riff (
        [] (juce::MemoryOutputStream& out)
        {
            wavbytes::putFormat (
                out, { .tag = wavbytes::formatTag::pcm, .channels = 2, .sampleRate = 44100, .bitsPerSample = 16 });
            // That is 44100 frames a second, times 4 bytes a frame, times 3600 seconds, times 4
            // hours, which comes to 2,540,160,000 bytes and still fits in 32 bits. Only 64 frames
            // of zeros follow.
            wavbytes::putChunkHeader (out, "data", 44100u * 4u * 3600u * 4u);
            for (int i = 0; i < 64; ++i)
                wavbytes::put32 (out, 0);
        });

    const juce::TemporaryFile temp (".wav");
    ASSERT_TRUE (temp.getFile().replaceWithData (file.getData(), file.getSize()));

    WavAudio read;
    juce::String error;
    EXPECT_FALSE (readWav (temp.getFile(), read, error));
    EXPECT_TRUE (error.contains ("too long")) << error;
    EXPECT_TRUE (error.contains ("134217728 frames")) << error; // the limit
    // 134217728 frames at 44100 Hz is about 3043.5 s, which is 50 min 43 s.
    EXPECT_TRUE (error.contains ("50 min 43 s")) << error; // the limit at this rate
}

TEST (WavWriting, FailedWritesSayWhy)
{
    juce::AudioBuffer<float> samples (1, 100);
    samples.clear();
    juce::String error;

    // No folder: refused, and nothing created.
    const auto missing = scratchDir().getChildFile ("no-such-folder");
    // The folder is removed first, so the check after the write shows that writeWav did not create
    // it.
    missing.deleteRecursively();
    EXPECT_FALSE (writeWav (missing.getChildFile ("out.wav"), samples, 44100.0, WavSampleFormat::float32, error));
    EXPECT_TRUE (error.contains ("no folder")) << error;
    EXPECT_FALSE (missing.exists());

    // A folder where no file can be made: the system's reason, as the system
    // gives it for any new file there.
    const juce::File unwritable ("/proc");
    // The expected reason comes from a plain open() in the same folder. If that open succeeds, the
    // folder takes files and the test cannot run.
    const auto probe = ::open ("/proc/ondrel-probe.wav", O_CREAT | O_WRONLY, 0644);
    if (probe >= 0)
    {
        ::close (probe);
        GTEST_SKIP() << "/proc takes new files here";
    }
    // errno is read straight after the failed open, before any other call can change it.
    const juce::String reason (std::strerror (errno));
    // The error is cleared so the check below sees only this write's message.
    error = {};
    EXPECT_FALSE (writeWav (unwritable.getChildFile ("out.wav"), samples, 44100.0, WavSampleFormat::int24, error));
    EXPECT_TRUE (error.contains (reason)) << error << " / " << reason;
}
