/*
 * Tests how SliceEngine, reached through TesselProcessor and the probe classes, is prepared. It
 * checks the ring, peak and buffer sizes for each sample rate, and the clamping of sub-block
 * lengths. It checks what a second prepare keeps and resets at the same rate, and that a new rate
 * swaps in a new capture store while the old one stays readable. It also checks pass-through when
 * the rate is unusable or no prepare has happened, that every effect gives finite output at the
 * lowest rate, and that releaseResources keeps the buffers. The local helpers make seeded noise,
 * compare buffers exactly and measure smoother ramps.
 */
#include "core/TesselProcessor.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Uniform noise in [-1, 1), one draw per sample, filled channel by channel from a single seed.
juce::AudioBuffer<float> noise (int channels, int samples, juce::int64 seed)
{
    juce::Random random (seed);
    juce::AudioBuffer<float> buffer (channels, samples);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < samples; ++i)
            buffer.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);
    return buffer;
}

// Exact float comparison: a single changed sample or a different shape counts as a difference.
bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;
    return true;
}

// Runs one block through the processor and tells whether it came out as it went in.
bool passesThrough (TesselProcessor& processor, int channels, int samples, juce::int64 seed)
{
    // The processor changes the copy in place, and the untouched input serves as the reference.
    const auto input = noise (channels, samples, seed);
    auto buffer = input;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    return sameSamples (buffer, input);
}

// Checks both ring channels at every index and every peak, so a single leftover trace fails the
// check.
bool ringAndPeaksSilent (const CaptureStore& store)
{
    for (int i = 0; i < store.getRingLength(); ++i)
        if (store.sample (0, i) != 0.0f || store.sample (1, i) != 0.0f)
            return false;
    for (int i = 0; i < store.getPeakCount(); ++i)
        if (store.peak (i) != 0.0f)
            return false;
    return true;
}

// Takes the smoother by value, so the engine's own smoother is untouched. It raises the target by
// 1 and counts the steps until the ramp ends. The 10 million cap stops the loop if the smoother
// never settles.
int rampLength (juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> smoother)
{
    smoother.setTargetValue (smoother.getTargetValue() + 1.0f);
    int steps = 0;
    while (smoother.isSmoothing() && steps < 10'000'000)
    {
        smoother.getNextValue();
        ++steps;
    }
    return steps;
}
} // namespace

TEST (EnginePrepare, SizesTheRingPeaksAndBuffersForTheSampleRate)
{
    struct Case
    {
        double rate;
        int ring, peaks, ramp;
    };
    // Ring: (floor (72 x rate) / 256 + 1) x 256 in integers; ramp: floor (0.02 x rate).
    const Case cases[] = {
        { 44100.0, 3'175'424, 12'404, 882 },  { 48000.0, 3'456'256, 13'501, 960 },
        { 96000.0, 6'912'256, 27'001, 1920 }, { 8000.0, 576'256, 2'251, 160 },
        { 22050.0, 1'587'712, 6'202, 441 },   { 384000.0, 27'648'256, 108'001, 7680 },
        { 1000.0, 72'192, 282, 20 },
    };

    for (const auto& c : cases)
    {
        TesselProcessor processor;
        // No capture store exists before the first prepare.
        EXPECT_EQ (processor.getEngine().getCaptureStore(), nullptr);
        processor.prepareToPlay (c.rate, 512);
        auto& engine = ProcessorProbe::engine (processor);

        ASSERT_TRUE (engine.isPrepared()) << c.rate;
        EXPECT_EQ (EngineProbe::sampleRate (engine), c.rate);
        EXPECT_EQ (EngineProbe::ringLength (engine), c.ring) << c.rate;
        EXPECT_EQ (EngineProbe::peakCount (engine), c.peaks) << c.rate;
        EXPECT_EQ (SliceEngine::ringLengthFor (c.rate), c.ring) << c.rate;

        const auto store = engine.getCaptureStore();
        ASSERT_NE (store, nullptr);
        EXPECT_EQ (store->getRingLength(), c.ring);
        EXPECT_EQ (store->getPeakCount(), c.peaks);
        EXPECT_EQ (store->getSampleRate(), c.rate);
        EXPECT_TRUE (ringAndPeaksSilent (*store)) << c.rate;

        EXPECT_EQ (EngineProbe::maxBlockSize (engine), 512);
        // The input, wet and reverb-send buffers are all stereo and sized to the sub-block length.
        for (auto* buffer :
             { &EngineProbe::input (engine), &EngineProbe::wet (engine), &EngineProbe::reverbSend (engine) })
        {
            EXPECT_EQ (buffer->getNumChannels(), 2);
            EXPECT_EQ (buffer->getNumSamples(), 512);
        }

        EXPECT_EQ (rampLength (EngineProbe::mixSmoother (engine)), c.ramp) << c.rate;
        EXPECT_EQ (rampLength (EngineProbe::feedbackSmoother (engine)), c.ramp) << c.rate;

        const auto reverb = EngineProbe::reverb (engine).getParameters();
        EXPECT_FLOAT_EQ (reverb.roomSize, 0.82f);
        EXPECT_FLOAT_EQ (reverb.damping, 0.45f);
        EXPECT_FLOAT_EQ (reverb.wetLevel, 0.33f);
        EXPECT_FLOAT_EQ (reverb.dryLevel, 0.0f);
        EXPECT_FLOAT_EQ (reverb.width, 1.0f);
        EXPECT_FLOAT_EQ (reverb.freezeMode, 0.0f);

        EXPECT_EQ (EngineProbe::writePos (engine), 0);
        // The current step starts at the lowest int64 value after every prepare.
        EXPECT_EQ (EngineProbe::currentStep (engine), std::numeric_limits<int64_t>::min());
        EXPECT_FALSE (EngineProbe::hasCapture (engine));
        EXPECT_EQ (EngineProbe::beatPosition (engine), 0.0);
        EXPECT_EQ (EngineProbe::runningPeak (engine), 0.0f);
        EXPECT_FALSE (EngineProbe::lastPlainValid (engine));
        for (const auto& voice : EngineProbe::voices (engine))
            EXPECT_FALSE (voice.active);
        EXPECT_EQ (engine.uiCurrentSlice.load(), -1);
        EXPECT_EQ (engine.uiFxFlags.load(), 0);
        EXPECT_EQ (engine.uiSliceCount.load(), 8);
    }
}

TEST (EnginePrepare, SubBlockLengthFollowsTheHostWithinLimits)
{
    struct Case
    {
        int hostBlock, expected;
    };
    // Lengths of 32 or less, 0 and negative values all become 32; lengths above largestSubBlock
    // become largestSubBlock; anything in between is kept.
    const Case cases[] = {
        { 16, 32 },
        { 0, 32 },
        { -64, 32 },
        { std::numeric_limits<int>::min(), 32 },
        { 32, 32 },
        { 33, 33 },
        { 512, 512 },
        { 4096, 4096 },
        { SliceEngine::largestSubBlock, SliceEngine::largestSubBlock },
        // A host announcing absurd blocks gets sub-blocks of the largest length.
        { std::numeric_limits<int>::max(), SliceEngine::largestSubBlock },
    };

    TesselProcessor processor;
    auto& engine = ProcessorProbe::engine (processor);
    for (const auto& c : cases)
    {
        // The same processor is prepared again for each case, so the buffers must also resize
        // downward.
        processor.prepareToPlay (44100.0, c.hostBlock);
        EXPECT_EQ (EngineProbe::maxBlockSize (engine), c.expected) << c.hostBlock;
        EXPECT_EQ (EngineProbe::input (engine).getNumSamples(), c.expected) << c.hostBlock;
        EXPECT_EQ (EngineProbe::wet (engine).getNumSamples(), c.expected) << c.hostBlock;
        EXPECT_EQ (EngineProbe::reverbSend (engine).getNumSamples(), c.expected) << c.hostBlock;
    }
}

TEST (EnginePrepare, SecondPrepareAtTheSameRateKeepsTheStoreAndResets)
{
    TesselProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    auto& engine = ProcessorProbe::engine (processor);
    const auto store = engine.getCaptureStore();
    const auto seed = EngineProbe::sliceRandom (engine).getSeed();

    // Leave traces everywhere, as a running engine would.
    for (int i = 0; i < EngineProbe::ringLength (engine); i += 97)
    {
        EngineProbe::history (engine, 0)[i].store (0.5f);
        EngineProbe::history (engine, 1)[i].store (-0.25f);
    }
    for (int i = 0; i < EngineProbe::peakCount (engine); i += 3)
        EngineProbe::peaks (engine)[i].store (0.75f);
    EngineProbe::writePos (engine) = 1234;
    EngineProbe::currentStep (engine) = 42;
    EngineProbe::runningPeak (engine) = 0.3f;
    EngineProbe::hasCapture (engine) = true;
    EngineProbe::beatPosition (engine) = 17.5;
    EngineProbe::captureStart (engine) = 4000;
    EngineProbe::sliceLength (engine) = 6000;
    EngineProbe::sliceCount (engine) = 12;
    EngineProbe::lastPlainStart (engine) = 100.0;
    EngineProbe::lastPlainLength (engine) = 6000.0;
    EngineProbe::lastPlainValid (engine) = true;
    for (auto& voice : EngineProbe::voices (engine))
    {
        voice.active = true;
        voice.rate = 2.0;
    }
    EngineProbe::set (engine.uiCaptureStart, 4000);
    EngineProbe::set (engine.uiSliceLength, 6000);
    EngineProbe::set (engine.uiSliceCount, 12);
    EngineProbe::set (engine.uiCurrentSlice, 5);
    EngineProbe::set (engine.uiFxFlags, 0x088);
    EngineProbe::set (engine.uiProgress, 0.5f);
    EngineProbe::mixSmoother (engine).setCurrentAndTargetValue (0.0f);
    EngineProbe::mixSmoother (engine).setTargetValue (0.7f);
    EngineProbe::feedbackSmoother (engine).setCurrentAndTargetValue (0.2f);

    // Same rate but a different block size: the store must be kept while the block buffers resize.
    processor.prepareToPlay (48000.0, 1024);

    EXPECT_EQ (engine.getCaptureStore(), store) << "the allocation is kept";
    EXPECT_EQ (EngineProbe::history (engine, 0), store->channel (0));
    EXPECT_TRUE (ringAndPeaksSilent (*store));
    EXPECT_EQ (EngineProbe::maxBlockSize (engine), 1024);

    EXPECT_EQ (EngineProbe::writePos (engine), 0);
    EXPECT_EQ (EngineProbe::currentStep (engine), std::numeric_limits<int64_t>::min());
    EXPECT_EQ (EngineProbe::runningPeak (engine), 0.0f);
    EXPECT_FALSE (EngineProbe::hasCapture (engine));
    EXPECT_EQ (EngineProbe::beatPosition (engine), 0.0);
    EXPECT_FALSE (EngineProbe::lastPlainValid (engine));
    for (const auto& voice : EngineProbe::voices (engine))
    {
        EXPECT_FALSE (voice.active);
        // Only active is cleared, and fields such as rate keep their old values.
        EXPECT_EQ (voice.rate, 2.0) << "a voice's other fields stay until it is reused";
    }
    EXPECT_EQ (engine.uiCurrentSlice.load(), -1);
    EXPECT_EQ (engine.uiFxFlags.load(), 0);

    // The last capture is still shown until the next one replaces it.
    EXPECT_EQ (engine.uiCaptureStart.load(), 4000);
    EXPECT_EQ (engine.uiSliceLength.load(), 6000);
    EXPECT_EQ (engine.uiSliceCount.load(), 12);
    EXPECT_EQ (engine.uiProgress.load(), 0.5f);
    EXPECT_EQ (EngineProbe::captureStart (engine), 4000);
    EXPECT_EQ (EngineProbe::sliceLength (engine), 6000);
    EXPECT_EQ (EngineProbe::sliceCount (engine), 12);
    EXPECT_EQ (EngineProbe::lastPlainStart (engine), 100.0);
    EXPECT_EQ (EngineProbe::lastPlainLength (engine), 6000.0);

    // The smoothers jump to their targets; the slice generator goes on.
    EXPECT_FALSE (EngineProbe::mixSmoother (engine).isSmoothing());
    EXPECT_FLOAT_EQ (EngineProbe::mixSmoother (engine).getCurrentValue(), 0.7f);
    EXPECT_FLOAT_EQ (EngineProbe::feedbackSmoother (engine).getCurrentValue(), 0.2f);
    // The seed is unchanged, so the slice sequence is not restarted by the prepare.
    EXPECT_EQ (EngineProbe::sliceRandom (engine).getSeed(), seed);
}

TEST (EnginePrepare, NewRateGivesANewStoreAndTheOldOneStaysReadable)
{
    TesselProcessor processor;
    processor.prepareToPlay (44100.0, 512);
    const auto old = processor.getEngine().getCaptureStore();
    // Writes one sample into the old ring so that it can be read back after the switch.
    EngineProbe::history (ProcessorProbe::engine (processor), 0)[10].store (0.125f);

    processor.prepareToPlay (96000.0, 512);
    const auto current = processor.getEngine().getCaptureStore();
    ASSERT_NE (current, nullptr);
    EXPECT_NE (current, old);
    EXPECT_EQ (current->getRingLength(), 6'912'256);
    EXPECT_EQ (EngineProbe::history (ProcessorProbe::engine (processor), 0), current->channel (0));
    EXPECT_EQ (EngineProbe::peaks (ProcessorProbe::engine (processor)), current->peaks());

    // The reader that held on to the old store still sees its memory as it was.
    EXPECT_EQ (old->getRingLength(), 3'175'424);
    EXPECT_EQ (old->getSampleRate(), 44100.0);
    EXPECT_EQ (old->sample (0, 10), 0.125f);
    EXPECT_EQ (old->sample (1, old->getRingLength() - 1), 0.0f);
}

TEST (EnginePrepare, UnusableSampleRatesLeaveTheProcessorPassingAudioThrough)
{
    // Each rate is zero, negative, not finite, denormal, far too low, just below the minimum or
    // far above the maximum, and every one must be refused.
    const double rates[] = {
        0.0,
        -44100.0,
        std::numeric_limits<double>::quiet_NaN(),
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::denorm_min(),
        1.0,
        50.0,
        std::nextafter (SliceEngine::minimumSampleRate, 0.0),
        SliceEngine::maximumSampleRate * 2.0,
        std::numeric_limits<double>::max(),
    };

    for (auto rate : rates)
    {
        TesselProcessor processor;
        processor.setCurrentProgram (8); // every effect likely, feedback on
        processor.prepareToPlay (rate, 512);
        EXPECT_FALSE (processor.getEngine().isPrepared()) << rate;
        EXPECT_TRUE (passesThrough (processor, 2, 512, 1)) << rate;
        EXPECT_TRUE (passesThrough (processor, 1, 300, 2)) << rate;
        // A 2000-sample block, larger than the announced 512, must also pass through unchanged.
        EXPECT_TRUE (passesThrough (processor, 2, 2000, 3)) << rate;

        // Also after the engine has run at a usable rate.
        TesselProcessor prepared;
        prepared.prepareToPlay (44100.0, 512);
        // Runs the engine at a good rate first, so that the refused prepare starts from state left
        // by real processing.
        for (int n = 0; n < 4; ++n)
            passesThrough (prepared, 2, 512, n);
        prepared.prepareToPlay (rate, 512);
        EXPECT_FALSE (prepared.getEngine().isPrepared()) << rate;
        EXPECT_TRUE (passesThrough (prepared, 2, 512, 4)) << rate;
    }
}

TEST (EnginePrepare, ProcessingBeforeAnyPrepareAndOddBuffersIsSafe)
{
    TesselProcessor processor;
    EXPECT_FALSE (processor.getEngine().isPrepared());
    EXPECT_TRUE (passesThrough (processor, 2, 256, 11));
    EXPECT_TRUE (passesThrough (processor, 1, 256, 12));
    // A zero-length block and a default-constructed empty buffer must not create a capture store.
    EXPECT_TRUE (passesThrough (processor, 2, 0, 13));

    juce::AudioBuffer<float> empty;
    juce::MidiBuffer midi;
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.getEngine().getCaptureStore(), nullptr);
}

TEST (EnginePrepare, LowestAcceptedRateRunsEveryEffect)
{
    TesselProcessor processor;
    processor.setCurrentProgram (8);
    // Forces every effect's chance to 1 on top of program 8.
    for (int i = 0; i < numFx; ++i)
        processor.setParameterPlain (fxChanceId (i), 1.0f);
    processor.prepareToPlay (SliceEngine::minimumSampleRate, 64);
    ASSERT_TRUE (processor.getEngine().isPrepared());

    juce::MidiBuffer midi;
    // Forty 64-sample blocks at the lowest accepted rate; each output sample must be finite.
    for (int n = 0; n < 40; ++n)
    {
        auto buffer = noise (2, 64, n);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, i))) << "block " << n;
    }
}

TEST (EnginePrepare, ReleaseResourcesKeepsTheBuffers)
{
    TesselProcessor processor;
    processor.prepareToPlay (48000.0, 512);
    const auto store = processor.getEngine().getCaptureStore();
    // After release the engine stays prepared with the same store and block buffers, so the next
    // block needs no new prepare.
    processor.releaseResources();

    EXPECT_TRUE (processor.getEngine().isPrepared());
    EXPECT_EQ (processor.getEngine().getCaptureStore(), store);
    EXPECT_EQ (EngineProbe::input (ProcessorProbe::engine (processor)).getNumSamples(), 512);

    juce::MidiBuffer midi;
    auto buffer = noise (2, 512, 5);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getEngine().getCaptureStore(), store);
}
