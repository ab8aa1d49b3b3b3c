// Tests of the host tool's own pieces: play head, renderer, WAV files, demo loops.
#include "testsupport/stubs/StubProcessor.h"
#include "tools/host/DemoLoop.h"
#include "tools/host/Renderer.h"
#include "tools/host/TransportPlayHead.h"
#include "tools/host/WavFiles.h"

#include <gtest/gtest.h>

namespace
{
// Records what each block saw of the play head.
class RecordingProcessor : public StubProcessor
{
public:
    // One record per block: the block's length and what the play head reported, with -1 standing
    // for a missing time or position.
    struct Block
    {
        int numSamples;
        juce::int64 timeInSamples;
        double ppq;
        bool playing;
    };

    // Stereo in and out, so a mono input must be spread over two input channels by the renderer.
    RecordingProcessor() :
        StubProcessor (BusesProperties()
                           .withInput ("In", juce::AudioChannelSet::stereo())
                           .withOutput ("Out", juce::AudioChannelSet::stereo()))
    {
    }

    // Records the play head and then halves the signal, so the tests can tell processed output
    // from the input passed through.
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        // The position is used without a check, so this relies on the renderer setting a play head
        // that has a position.
        const auto position = getPlayHead()->getPosition();
        blocks.push_back ({ buffer.getNumSamples(), position->getTimeInSamples().orFallback (-1),
                            position->getPpqPosition().orFallback (-1.0), position->getIsPlaying() });
        buffer.applyGain (0.5f);
    }
    using StubProcessor::processBlock;

    std::vector<Block> blocks;
};

// One shared folder in the temp directory; making it again when it exists is harmless, and each
// test overwrites its own files.
juce::File scratchDir()
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("ondrel-host-tests");
    dir.createDirectory();
    return dir;
}
} // namespace

TEST (PlayHead, PositionAdvancesByExactlyTheSamplesRendered)
{
    // At 48 kHz and 120 bpm a quarter lasts half a second, 24000 samples.
    TransportPlayHead playHead (48000.0, 120.0); // 24000 samples per quarter
    // 100 + 37 + 512 = 649 samples, so ppq is 649 / 24000.
    for (const int n : { 100, 37, 512 })
        playHead.advance (n);

    const auto position = playHead.getPosition();
    ASSERT_TRUE (position.hasValue());
    EXPECT_EQ (*position->getTimeInSamples(), 649);
    EXPECT_DOUBLE_EQ (*position->getPpqPosition(), 649.0 / 24000.0);
    EXPECT_DOUBLE_EQ (*position->getBpm(), 120.0);
    EXPECT_TRUE (position->getIsPlaying());

    // A stopped transport does not move, however many samples are advanced.
    playHead.setPlaying (false);
    playHead.advance (1000);
    EXPECT_EQ (playHead.getTimeInSamples(), 649);

    // Without a position the play head reports none at all, not a zero position.
    playHead.setHasPosition (false);
    EXPECT_FALSE (playHead.getPosition().hasValue());
}

TEST (PlayHead, BarStartAndTempoChangesFollowThePosition)
{
    TransportPlayHead playHead (44100.0, 120.0);
    // 9.5 quarters lies in the bar that starts at 8.0, with bars of four quarters.
    playHead.jumpTo (9.5);
    EXPECT_DOUBLE_EQ (*playHead.getPosition()->getPpqPositionOfLastBarStart(), 8.0);

    // The tempo change keeps the current ppq; 22050 samples at 44100 per quarter adds half a
    // quarter, 9.5 + 0.5 = 10.0.
    playHead.setTempo (60.0); // now 44100 samples per quarter
    playHead.advance (22050);
    EXPECT_DOUBLE_EQ (playHead.getPpq(), 10.0);

    // A tempo below zero is ignored and 60 bpm stays.
    playHead.setTempo (-5.0);
    EXPECT_DOUBLE_EQ (playHead.getTempo(), 60.0);
}

TEST (Renderer, BlocksCoverTheInputAndEndOnTheLoopJump)
{
    RecordingProcessor processor;
    // The 512-sample maximum block caps every block, whatever sizes are asked for.
    processor.setRateAndBufferSizeDetails (48000.0, 512);

    TransportPlayHead playHead (48000.0, 120.0);
    // Two quarters at 24000 samples each loop every 48000 samples, so 100000 input samples cross
    // the loop end twice.
    playHead.setLoop (0.0, 2.0); // 48000 samples
    const auto input = juce::AudioBuffer<float> (2, 100000);
    // The asked block sizes alternate 700 and 300; 700 is above the 512 maximum, and the checks
    // below show blocks never exceed it.
    const auto output = renderThrough (processor, input, playHead, { 700, 300 });

    EXPECT_EQ (output.getNumSamples(), 100000);
    EXPECT_EQ (output.getNumChannels(), 2);

    juce::int64 total = 0;
    bool jumped = false;
    for (size_t i = 0; i < processor.blocks.size(); ++i)
    {
        const auto& block = processor.blocks[i];
        EXPECT_LE (block.numSamples, 512);
        EXPECT_LT (block.ppq, 2.0);
        // A position lower than the one before marks the loop jump.
        if (i > 0 && block.ppq < processor.blocks[i - 1].ppq)
        {
            // The block before the jump ended on the loop end exactly.
            const auto& before = processor.blocks[i - 1];
            // The earlier block's start plus its length, in quarters, lands on 2.0, so the
            // renderer cut that block at the loop end.
            EXPECT_NEAR (before.ppq + before.numSamples / 24000.0, 2.0, 1.0e-9);
            EXPECT_DOUBLE_EQ (block.ppq, 0.0);
            jumped = true;
        }
        total += block.numSamples;
    }

    EXPECT_TRUE (jumped);
    // Every input sample went through exactly once, neither dropped nor repeated at the jump.
    EXPECT_EQ (total, 100000);
}

// A one-channel input is copied to both input channels, so each output channel is half of the same
// ramp.
TEST (Renderer, AMonoInputFeedsBothInputChannels)
{
    RecordingProcessor processor;
    processor.setRateAndBufferSizeDetails (44100.0, 64);

    juce::AudioBuffer<float> input (1, 200);
    for (int i = 0; i < 200; ++i)
        input.setSample (0, i, (float) i / 200.0f);

    TransportPlayHead playHead (44100.0);
    const auto output = renderThrough (processor, input, playHead, {});

    ASSERT_EQ (output.getNumChannels(), 2);
    // Spot checks every 37th sample of the 200.
    for (int i = 0; i < 200; i += 37)
    {
        EXPECT_FLOAT_EQ (output.getSample (0, i), 0.5f * input.getSample (0, i));
        EXPECT_FLOAT_EQ (output.getSample (1, i), 0.5f * input.getSample (0, i));
    }
}

TEST (Renderer, TheTailIsSilenceInWithThePlayHeadRunningOn)
{
    RecordingProcessor processor;
    processor.setRateAndBufferSizeDetails (48000.0, 512);

    juce::AudioBuffer<float> input (2, 1000);
    // An input of all ones makes the processed part 0.5 and any sound in the tail easy to see.
    for (int ch = 0; ch < 2; ++ch)
        juce::FloatVectorOperations::fill (input.getWritePointer (ch), 1.0f, 1000);

    TransportPlayHead playHead (48000.0, 120.0);
    // A 1700-sample tail after 1000 input samples gives 2700 output samples.
    const auto output = renderThrough (processor, input, playHead, { 512 }, 1700);

    ASSERT_EQ (output.getNumSamples(), 2700);
    EXPECT_FLOAT_EQ (output.getSample (0, 999), 0.5f);
    // The samples from 1000 to 2699 are silent, as zeros were fed and halved.
    EXPECT_EQ (output.getMagnitude (1000, 1700), 0.0f);

    // The transport played through the tail, block after block.
    juce::int64 expectedTime = 0;
    // Each block starts where the last one ended and reports playing, so the transport ran on
    // through the tail.
    for (const auto& block : processor.blocks)
    {
        EXPECT_TRUE (block.playing);
        EXPECT_EQ (block.timeInSamples, expectedTime);
        expectedTime += block.numSamples;
    }
    EXPECT_EQ (expectedTime, 2700);
}

TEST (WavFiles, A24BitFileReadsBackWithinOneStep)
{
    juce::AudioBuffer<float> samples (2, 1000);
    for (int i = 0; i < 1000; ++i)
    {
        // The sine stays within ±0.9, below full scale; the second channel is a constant.
        samples.setSample (0, i, std::sin ((float) i * 0.05f) * 0.9f);
        samples.setSample (1, i, -0.25f);
    }

    const auto file = scratchDir().getChildFile ("roundtrip.wav");
    juce::String error;
    ASSERT_TRUE (writeWav (file, samples, 48000.0, WavSampleFormat::int24, error)) << error;

    WavAudio read;
    ASSERT_TRUE (readWav (file, read, error)) << error;
    EXPECT_DOUBLE_EQ (read.sampleRate, 48000.0);
    ASSERT_EQ (read.samples.getNumChannels(), 2);
    ASSERT_EQ (read.samples.getNumSamples(), 1000);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 1000; ++i)
            ASSERT_NEAR (read.samples.getSample (ch, i), samples.getSample (ch, i), 1.0 / 8388608.0 + 1.0e-9);
}

TEST (WavFiles, BadFilesAreRefusedWithAMessage)
{
    const auto dir = scratchDir();

    juce::AudioBuffer<float> samples (1, 4000);
    samples.clear();
    juce::String error;
    const auto good = dir.getChildFile ("good.wav");
    ASSERT_TRUE (writeWav (good, samples, 44100.0, WavSampleFormat::int24, error)) << error;

    juce::MemoryBlock goodBytes;
    good.loadFileAsData (goodBytes);

    const auto truncated = dir.getChildFile ("truncated.wav");
    // Half a file: the header declares more data than follows.
    truncated.replaceWithData (goodBytes.getData(), goodBytes.getSize() / 2);
    const auto headerOnly = dir.getChildFile ("header-only.wav");
    // 20 bytes keep the RIFF header but cut the format chunk short.
    headerOnly.replaceWithData (goodBytes.getData(), 20);
    const auto text = dir.getChildFile ("text.wav");
    text.replaceWithText ("RIFF but not really a wave file");
    const auto empty = dir.getChildFile ("empty.wav");
    empty.replaceWithData ("", 0);

    // Besides the damaged files, a missing file and a folder must each be refused.
    for (const auto& file : { truncated, headerOnly, text, empty, dir.getChildFile ("missing.wav"), dir })
    {
        SCOPED_TRACE (file.getFileName());
        WavAudio read;
        error = {};
        EXPECT_FALSE (readWav (file, read, error));
        EXPECT_TRUE (error.isNotEmpty());
        // The message must be a single line.
        EXPECT_FALSE (error.containsChar ('\n'));
    }
}

TEST (DemoLoop, TwoBarsOfStereoDrumsTheSameForTheSameSeed)
{
    const auto loop = makeDemoLoop (44100.0, 120.0, 2, 1);
    EXPECT_EQ (loop.getNumChannels(), 2);
    // Two bars of four beats at 22050 samples per beat: 8 × 22050 = 176400.
    EXPECT_EQ (loop.getNumSamples(), 176400); // 8 beats at 120 bpm

    const auto peak = loop.getMagnitude (0, loop.getNumSamples());
    EXPECT_GT (peak, 0.5f);
    EXPECT_LE (peak, 0.9f);

    const auto again = makeDemoLoop (44100.0, 120.0, 2, 1);
    const auto other = makeDemoLoop (44100.0, 120.0, 2, 2);
    // The same seed must give identical samples on the left; another seed must differ somewhere on
    // the right.
    bool same = true, differs = false;
    for (int i = 0; i < loop.getNumSamples(); ++i)
    {
        same = same && loop.getSample (0, i) == again.getSample (0, i);
        differs = differs || loop.getSample (1, i) != other.getSample (1, i);
    }
    EXPECT_TRUE (same);
    EXPECT_TRUE (differs);

    // Hits on the beats: the first sixteenth of each beat is louder than the
    // last one before the next beat.
    const int sixteenth = 5512;
    for (int beat = 0; beat < 8; ++beat)
    {
        // Compares a quarter of a sixteenth at the beat's start with the last half sixteenth
        // before the next beat.
        const auto onBeat = loop.getRMSLevel (0, beat * 4 * sixteenth, sixteenth / 4);
        const auto beforeNext =
            loop.getRMSLevel (0, beat * 4 * sixteenth + 3 * sixteenth + sixteenth / 2, sixteenth / 2);
        EXPECT_GT (onBeat, beforeNext) << "beat " << beat;
    }
}

TEST (DemoLoop, TheDemoSongIsEightVariedBarsTheSameForTheSameSeed)
{
    // 4 beats of 22050 samples at 120 bpm and 44.1 kHz.
    constexpr int barFrames = 88200; // 4 beats at 120 bpm and 44.1 kHz
    const auto song = makeDemoSong (44100.0, 120.0, 1);
    ASSERT_EQ (demoSongBars(), 8);
    ASSERT_EQ (song.getNumChannels(), 2);
    ASSERT_EQ (song.getNumSamples(), 8 * barFrames);

    const auto peak = song.getMagnitude (0, song.getNumSamples());
    EXPECT_GT (peak, 0.85f);
    EXPECT_LE (peak, 0.9f);

    const auto again = makeDemoSong (44100.0, 120.0, 1);
    // Checks every third sample of both channels for the same seed.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < song.getNumSamples(); i += 3)
            ASSERT_EQ (song.getSample (ch, i), again.getSample (ch, i)) << ch << " " << i;

    // Every bar sounds, and the bars are not one bar repeated: each differs
    // from the first by more than the small variations of a repeat.
    const auto difference = [&song] (int barA, int barB)
    {
        double sum = 0.0;
        for (int i = 0; i < barFrames; ++i)
        {
            const auto d = song.getSample (0, barA * barFrames + i) - song.getSample (0, barB * barFrames + i);
            sum += d * d;
        }
        return std::sqrt (sum / barFrames);
    };

    for (int bar = 0; bar < 8; ++bar)
    {
        // Each bar must carry sound, above 0.05 RMS.
        EXPECT_GT (song.getRMSLevel (0, bar * barFrames, barFrames), 0.05f) << "bar " << bar;
        if (bar > 0)
        {
            // Each later bar must differ from the first by more than 0.05 RMS.
            EXPECT_GT (difference (0, bar), 0.05) << "bar " << bar;
        }
    }
}
