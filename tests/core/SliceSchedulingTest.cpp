#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include "core/SliceScheduler.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;

struct PreparedEngine
{
    explicit PreparedEngine (double sampleRate = rate, int maxBlock = 512, juce::int64 seed = 1234)
    {
        engine = std::make_unique<SliceEngine>();
        EXPECT_TRUE (engine->prepare (sampleRate, maxBlock));
        EngineProbe::sliceRandom (*engine).setSeed (seed);
    }

    SliceEngine& operator*() { return *engine; }
    SliceEngine* operator->() { return engine.get(); }

    std::unique_ptr<SliceEngine> engine;
};

// Processes n samples of the given input from the engine's current write
// position, host stopped at the given tempo.
void processSamples (SliceEngine& engine, const SliceSettings& settings, int n, double tempo,
                     const std::vector<float>* source = nullptr, int offset = 0)
{
    std::vector<float> left ((size_t) n, 0.0f), right ((size_t) n, 0.0f);
    if (source != nullptr)
        for (int i = 0; i < n; ++i)
            left[(size_t) i] = right[(size_t) i] = (*source)[(size_t) (offset + i)];

    float* channels[2] = { left.data(), right.data() };
    tempo::HostTransport transport;
    transport.tempo = tempo;
    engine.process (settings, transport, channels, 2, n);
}
} // namespace

struct SliceLengthCase
{
    double sampleRate, bpm, lengthBeats, freqBeats;
    int slices, expected;
};

TEST (SliceLength, FollowsTempoAndIsBoundedByTheRing)
{
    const SliceLengthCase cases[] = {
        { 44100.0, 120.0, 0.25, 0.25, 8, 5512 }, // a step of 5512.5 samples
        { 44100.0, 20.0, 4.0, 0.125, 16, 181799 }, // (3175424 - 2048) / 16 - 16537
        { 44100.0, 120.0, 4.0, 0.125, 16, 88200 }, // within the bound
        { 48000.0, 175.78125, 0.25, 0.25, 4, 4096 }, // exactly 16384 samples per beat
        { 44100.0, 400.0, 0.125, 0.125, 2, 826 }, // 826.875 truncated
        { 196.0, 400.0, 0.125, 0.125, 16, 64 }, // 3.675 wanted, the floor is 64
        { 196.0, 20.0, 4.0, 4.0, 16, 64 }, // the bound itself falls below 64
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, " << c.bpm << " bpm");
        EXPECT_EQ (slicer::sliceLengthFor (c.bpm, c.sampleRate, c.lengthBeats, c.freqBeats, c.slices,
                                           SliceEngine::ringLengthFor (c.sampleRate)),
                   c.expected);
    }
}

TEST (SliceLength, EngineCapturesTheComputedWindow)
{
    // 44.1 kHz, 120 bpm, "1/16" locked, 8 slices: L = 5512 and a window of
    // 44096 samples ending at the write position 0.
    PreparedEngine engine (44100.0);
    auto settings = plainSettings (44100.0);
    settings.sliceCount = 8;
    processSamples (*engine, settings, 1, 120.0);

    EXPECT_EQ (engine->uiSliceLength.load(), 5512);
    EXPECT_EQ (engine->uiSliceCount.load(), 8);
    EXPECT_EQ (engine->uiCaptureStart.load(), 3175424 - 44096);

    // 20 bpm, "1/1" slices on "1/32" steps, 16 slices: cut to the ring's bound.
    PreparedEngine slow (44100.0);
    auto slowSettings = plainSettings (44100.0);
    slowSettings.freqBeats = 0.125;
    slowSettings.lengthBeats = 4.0;
    slowSettings.sliceCount = 16;
    processSamples (*slow, slowSettings, 1, 20.0);
    EXPECT_EQ (slow->uiSliceLength.load(), 181799);
    EXPECT_EQ (slow->uiCaptureStart.load(), 3175424 - 16 * 181799);
}

struct FadeCase
{
    double smoothMs;
    int sliceLength, expected;
};

TEST (FadeLength, IsBoundedByHalfTheSliceAndSixteenSamples)
{
    const FadeCase cases[] = {
        { 20.0, 100, 50 }, // half the slice
        { 20.0, 64, 32 }, // the shortest slice
        { 0.5, 5512, 22 }, // 22.05
        { 5.0, 5512, 220 }, // the default
        { 0.1, 5512, 16 }, // 4.41 raised to 16
        { 20.0, 20, 16 }, // half the slice is below 16
        { std::nan (""), 5512, 16 },
        { -3.0, 5512, 16 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (slicer::fadeLengthFor (c.smoothMs, 44100.0, c.sliceLength), c.expected) << c.smoothMs;
}

TEST (SliceSchedule, StepsStartAtTheFirstSamplePastEachBoundary)
{
    // 44.1 kHz, 120 bpm, "1/16": a step is 5512.5 samples, so steps 1 and 3
    // start at samples 5513 and 16538.
    PreparedEngine engine (44100.0, 16384);
    const auto settings = plainSettings (44100.0);

    processSamples (*engine, settings, 5513, 120.0); // samples 0 .. 5512
    EXPECT_EQ (EngineProbe::currentStep (*engine), 0);
    processSamples (*engine, settings, 1, 120.0); // sample 5513
    EXPECT_EQ (EngineProbe::currentStep (*engine), 1);
    processSamples (*engine, settings, 11024, 120.0); // up to sample 16537
    EXPECT_EQ (EngineProbe::currentStep (*engine), 2);
    processSamples (*engine, settings, 1, 120.0); // sample 16538
    EXPECT_EQ (EngineProbe::currentStep (*engine), 3);
}

TEST (SliceSchedule, PlaysTheCycleInOrderFromWindowsCapturedEveryNSteps)
{
    PreparedEngine engine;
    const auto settings = plainSettings (rate);
    const auto tempo = exactTempo (rate);
    const auto input = noise (12 * stepSamples, 7);
    const auto ringLength = EngineProbe::ringLength (*engine);

    for (int step = 0; step < 12; ++step)
    {
        SCOPED_TRACE (testing::Message() << "step " << step);
        processSamples (*engine, settings, 1, tempo, &input, step * stepSamples);

        const int k = step % slicesPerWindow;
        const int cycle = step / slicesPerWindow;
        const int expectedCapture = (cycle * windowSamples - windowSamples + ringLength) % ringLength;

        EXPECT_EQ (EngineProbe::currentStep (*engine), step);
        EXPECT_EQ (engine->uiCurrentSlice.load(), k);
        EXPECT_EQ (engine->uiCaptureStart.load(), expectedCapture);
        EXPECT_EQ (engine->uiSliceLength.load(), stepSamples);

        // Every slice continues the one before, so none is moved, although
        // the noise around each start has quieter points.
        const auto* voice = playingVoice (*engine);
        ASSERT_NE (voice, nullptr);
        EXPECT_EQ (voice->start, (double) expectedCapture + k * stepSamples);
        EXPECT_EQ (voice->length, (double) stepSamples);

        processSamples (*engine, settings, stepSamples - 1, tempo, &input, step * stepSamples + 1);
    }
}

TEST (SliceSchedule, OutputIsTheInputOneWindowLaterWithCrossfadesOfTheFadeLength)
{
    PreparedEngine engine;
    const auto input = noise (10 * stepSamples, 11);
    const auto out =
        run (*engine, plainSettings (rate), input, &input, exactTempo (rate), Clock::hostPlaying, fixedBlocks (512));
    const auto gain = centreGain();

    // The first window holds the cleared ring: silence once the wet share
    // has faded in (20 ms).
    for (int s = 960; s < windowSamples; ++s)
        ASSERT_EQ (out.left[(size_t) s], 0.0f) << s;

    for (int step = 4; step < 10; ++step)
    {
        const int s0 = step * stepSamples;
        for (int t = 0; t < stepSamples; ++t)
        {
            const auto expected = input[(size_t) (s0 + t - windowSamples)] * gain;
            const auto actual = out.left[(size_t) (s0 + t)];
            // Within the fade both voices read the same samples with gains
            // sin^2 and cos^2, which sum to 1; after it the one voice plays
            // exactly.
            if (t < fadeSamples - 1)
            {
                ASSERT_NEAR (actual, expected, 2.0e-6f) << s0 + t;
            }
            else
            {
                ASSERT_EQ (actual, expected) << s0 + t;
            }
        }
    }
}

TEST (SliceSchedule, ReleasedVoiceFadesOutOverTheFadeLength)
{
    PreparedEngine engine;
    const auto settings = plainSettings (rate);
    const auto tempo = exactTempo (rate);

    processSamples (*engine, settings, 5 * stepSamples, tempo);
    EXPECT_EQ (activeVoices (*engine), 1);

    // Sample 0 of the step starts the fade; with a gain step of 1/64 the old
    // voice reaches 0, and stops, at the fade's 64th sample.
    processSamples (*engine, settings, fadeSamples - 1, tempo);
    EXPECT_EQ (activeVoices (*engine), 2);
    processSamples (*engine, settings, 1, tempo);
    EXPECT_EQ (activeVoices (*engine), 1);
    EXPECT_EQ (playingVoice (*engine)->gain, 1.0f);
}

TEST (SliceSchedule, RandomAmountZeroPlaysInOrderAndStillDrawsOnePerSlice)
{
    PreparedEngine engine (rate, 512, 99);
    const auto settings = plainSettings (rate);
    const auto tempo = exactTempo (rate);

    for (int step = 0; step < 9; ++step)
    {
        processSamples (*engine, settings, 1, tempo);
        EXPECT_EQ (engine->uiCurrentSlice.load(), step % slicesPerWindow);
        processSamples (*engine, settings, stepSamples - 1, tempo);
    }

    juce::Random reference (99);
    for (int i = 0; i < 9; ++i)
        reference.nextFloat();
    EXPECT_EQ (EngineProbe::sliceRandom (*engine).nextInt(), reference.nextInt());
}

TEST (SliceSchedule, RandomSlicesFollowTheGeneratorAndAreAlignedUnlessTheyContinue)
{
    constexpr juce::int64 seed = 4321;
    PreparedEngine engine (rate, 512, seed);
    auto settings = plainSettings (rate);
    settings.random = 1.0f;
    const auto tempo = exactTempo (rate);
    const auto input = noise (14 * stepSamples, 3);

    juce::Random reference (seed);
    double previousEnd = -1.0;
    int continued = 0, aligned = 0;

    for (int step = 0; step < 14; ++step)
    {
        SCOPED_TRACE (testing::Message() << "step " << step);
        reference.nextFloat();
        const auto expectedSlice = reference.nextInt (slicesPerWindow);

        processSamples (*engine, settings, 1, tempo, &input, step * stepSamples);
        EXPECT_EQ (engine->uiCurrentSlice.load(), expectedSlice);

        const auto plainStart = (double) EngineProbe::captureStart (*engine) + expectedSlice * stepSamples;
        const auto* voice = playingVoice (*engine);
        ASSERT_NE (voice, nullptr);

        // Compared around the ring: slice 0 of the second window starts where
        // the first window, at the ring's end, stopped.
        if (std::fmod (plainStart, EngineProbe::ringLength (*engine))
            == std::fmod (previousEnd, EngineProbe::ringLength (*engine)))
        {
            EXPECT_EQ (voice->start, plainStart);
            ++continued;
        }
        else
        {
            // The search window lies behind the write position, so reading the
            // ring after this step's first sample sees what the engine saw.
            EXPECT_EQ (voice->start, plainStart + quietestOffset (*engine, plainStart));
            ++aligned;
        }

        previousEnd = plainStart + stepSamples;
        processSamples (*engine, settings, stepSamples - 1, tempo, &input, step * stepSamples + 1);
    }

    EXPECT_GT (continued, 0);
    EXPECT_GT (aligned, 0);
}

TEST (SliceSchedule, StretchAndFlutterAtIntensityZeroStillCountAsPlain)
{
    PreparedEngine engine;
    auto settings = plainSettings (rate);
    settings.chance[fxStretch] = settings.chance[fxFlutter] = 1.0f;
    settings.amount[fxStretch] = settings.amount[fxFlutter] = 0.0f;
    const auto tempo = exactTempo (rate);
    const auto input = noise (8 * stepSamples, 5);

    processSamples (*engine, settings, 5 * stepSamples + 1, tempo, &input);
    const auto* voice = playingVoice (*engine);
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (engine->uiFxFlags.load(), fxFlag (fxStretch) | fxFlag (fxFlutter));
    EXPECT_EQ (voice->start, (double) stepSamples);
}

TEST (SliceSchedule, DoubledSlicesAndTheSliceAfterThemAreAligned)
{
    constexpr juce::int64 seed = 777;
    PreparedEngine engine (rate, 512, seed);
    auto settings = plainSettings (rate);
    settings.chance[fxDouble] = 0.5f;
    const auto tempo = exactTempo (rate);
    const auto input = noise (24 * stepSamples, 9);

    juce::Random reference (seed);
    bool previousPlain = false;
    int afterDoubled = 0;

    for (int step = 0; step < 24; ++step)
    {
        SCOPED_TRACE (testing::Message() << "step " << step);
        reference.nextFloat(); // the slice test
        const bool doubled = 0.5f > reference.nextFloat();

        processSamples (*engine, settings, 1, tempo, &input, step * stepSamples);
        const auto* voice = playingVoice (*engine);
        ASSERT_NE (voice, nullptr);
        EXPECT_EQ (voice->repeats, doubled ? 4 : 1);

        const auto plainStart = (double) EngineProbe::captureStart (*engine) + (step % slicesPerWindow) * stepSamples;
        const bool shouldAlign = doubled || ! previousPlain;
        EXPECT_EQ (voice->start, plainStart + (shouldAlign ? quietestOffset (*engine, plainStart) : 0));

        afterDoubled += (! doubled && ! previousPlain && step > 0) ? 1 : 0;
        previousPlain = ! doubled;
        processSamples (*engine, settings, stepSamples - 1, tempo, &input, step * stepSamples + 1);
    }

    EXPECT_GT (afterDoubled, 0);
}

TEST (SliceSchedule, SliceCountOrLengthChangeCapturesMidCycle)
{
    PreparedEngine engine;
    auto settings = plainSettings (rate);
    const auto tempo = exactTempo (rate);

    processSamples (*engine, settings, 5 * stepSamples + 1, tempo); // into step 5, k = 1
    EXPECT_EQ (engine->uiCaptureStart.load(), 0);

    // One sample longer keeps the window (step 6, k = 2) ...
    settings.lengthBeats = 0.25 + 1.0 / samplesPerBeat;
    processSamples (*engine, settings, stepSamples, tempo);
    EXPECT_EQ (EngineProbe::sliceLength (*engine), stepSamples);
    EXPECT_EQ (engine->uiCaptureStart.load(), 0);
    EXPECT_EQ (engine->uiCurrentSlice.load(), 2);

    // ... two samples longer captures anew at step 7, k = 3.
    settings.lengthBeats = 0.25 + 2.0 / samplesPerBeat;
    processSamples (*engine, settings, stepSamples, tempo);
    EXPECT_EQ (engine->uiSliceLength.load(), stepSamples + 2);
    EXPECT_EQ (engine->uiCaptureStart.load(), 7 * stepSamples - 4 * (stepSamples + 2));
    EXPECT_EQ (engine->uiCurrentSlice.load(), 3);

    // A new count captures at step 8, k = 8 mod 3 = 2.
    settings.sliceCount = 3;
    processSamples (*engine, settings, stepSamples, tempo);
    EXPECT_EQ (engine->uiSliceCount.load(), 3);
    EXPECT_EQ (engine->uiCaptureStart.load(), 8 * stepSamples - 3 * (stepSamples + 2));
    EXPECT_EQ (engine->uiCurrentSlice.load(), 2);
}

TEST (VoiceChoice, TakesTheLastFreeVoiceOrTheQuietestAndReleasesTheRest)
{
    struct Case
    {
        bool active[4];
        float gain[4];
        int expected;
    };

    const Case cases[] = {
        { { false, false, false, false }, { 0, 0, 0, 0 }, 3 },
        { { false, false, true, true }, { 0, 0, 1, 0.5f }, 1 },
        { { false, true, true, true }, { 0, 1, 1, 1 }, 0 },
        { { true, true, true, false }, { 1, 1, 1, 0 }, 3 },
        { { true, true, true, true }, { 0.5f, 0.2f, 0.2f, 0.9f }, 1 }, // the earlier on equal gains
        { { true, true, true, true }, { 0.1f, 0.2f, 0.3f, 0.4f }, 0 },
        { { true, true, true, true }, { 0.4f, 0.3f, 0.2f, 0.1f }, 3 },
        { { true, true, true, true }, { 0.7f, 0.7f, 0.7f, 0.7f }, 0 },
    };

    for (const auto& c : cases)
    {
        SliceVoice voices[4];
        for (int i = 0; i < 4; ++i)
        {
            voices[i].active = c.active[i];
            voices[i].gain = c.gain[i];
        }

        EXPECT_EQ (slicer::chooseVoice (voices), c.expected);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (voices[i].releasing, c.active[i]) << i;
    }
}

TEST (VoiceChoice, FourVoicesSoundingInTheEngineGiveUpTheQuietest)
{
    PreparedEngine engine;
    auto settings = plainSettings (rate);
    settings.smoothMs = 20.0f; // F = 960
    settings.lengthBeats = 4.0;
    const auto tempo = exactTempo (rate);

    // The host jumps to a new step after 300, 100, 40 and 10 samples: each
    // voice is released while still fading in, and fades out as long as it
    // faded in, so all four still sound at the fifth step.
    std::vector<float> silence (300, 0.0f);
    float* channels[2] = { silence.data(), silence.data() };
    tempo::HostTransport transport;
    transport.tempo = tempo;
    transport.playing = true;

    const int lengths[] = { 300, 100, 40, 10 };
    for (int jump = 0; jump < 4; ++jump)
    {
        transport.beat = jump * 0.25;
        engine->process (settings, transport, channels, 2, lengths[jump]);
    }
    ASSERT_EQ (activeVoices (*engine), 4);

    SliceVoice before[4];
    for (int i = 0; i < 4; ++i)
        before[i] = EngineProbe::voices (*engine)[i];

    int quietest = 0;
    for (int i = 1; i < 4; ++i)
        if (before[i].gain < before[quietest].gain)
            quietest = i;

    transport.beat = 4 * 0.25;
    engine->process (settings, transport, channels, 2, 1);
    const auto* voice = playingVoice (*engine);
    ASSERT_NE (voice, nullptr);
    EXPECT_EQ (voice - EngineProbe::voices (*engine), quietest);
}

TEST (Alignment, PicksTheQuietestOffsetNearestZeroNegativeFirst)
{
    PreparedEngine engine; // W = 72 at 48 kHz
    auto write = [&] (juce::int64 index, float left, float right)
    {
        const auto ring = EngineProbe::ringLength (*engine);
        const auto wrapped = ((index % ring) + ring) % ring;
        EngineProbe::history (*engine, 0)[wrapped].store (left);
        EngineProbe::history (*engine, 1)[wrapped].store (right);
    };

    const auto align = [&] (double first)
    {
        return slicer::alignmentOffset (EngineProbe::history (*engine, 0), EngineProbe::history (*engine, 1),
                                        EngineProbe::ringLength (*engine), first, 72);
    };

    // Silence everywhere: offset 0.
    EXPECT_EQ (align (10000.0), 0);

    for (int d = -72; d <= 72; ++d)
        write (10000 + d, 0.5f, -0.5f);

    // One quiet point; both channels count.
    write (10000 + 30, 0.1f, 0.1f);
    write (10000 - 50, 0.0f, 0.15f);
    EXPECT_EQ (align (10000.0), -50);

    // Equal scores at -20 and +20: the negative one. Nearer to 0 beats both.
    write (10000 - 50, 0.5f, 0.5f);
    write (10000 + 30, 0.5f, 0.5f);
    write (10000 + 20, 0.05f, 0.0f);
    write (10000 - 20, 0.0f, -0.05f);
    EXPECT_EQ (align (10000.0), -20);
    write (10000 + 5, 0.05f, 0.0f);
    EXPECT_EQ (align (10000.0), 5);

    // The edges of the window count, one further does not.
    write (10000 + 72, 0.0f, 0.0f);
    write (10000 - 73, 0.0f, 0.0f);
    EXPECT_EQ (align (10000.0), 72);

    // Around the start of the ring the search wraps to its end.
    for (int d = -72; d <= 72; ++d)
        write (d, 0.5f, 0.5f);
    write (-10, 0.0f, 0.0f);
    EXPECT_EQ (align (0.0), -10);
    EXPECT_EQ (align ((double) EngineProbe::ringLength (*engine)), -10);
}

TEST (SliceSchedule, ContinuityIsMeasuredAroundTheRing)
{
    // The previous plain slice ended one sample before the ring's end; the
    // new one starts at index 0, its neighbour across the wrap.
    PreparedEngine engine;
    const auto settings = plainSettings (rate);
    const auto tempo = exactTempo (rate);
    const auto input = noise (windowSamples + 1, 13);

    processSamples (*engine, settings, windowSamples, tempo, &input); // up to step 4, which captures at 0
    EngineProbe::lastPlainValid (*engine) = true;
    EngineProbe::lastPlainLength (*engine) = stepSamples;
    EngineProbe::lastPlainStart (*engine) = EngineProbe::ringLength (*engine) - 1.0 - stepSamples;
    ASSERT_NE (quietestOffset (*engine, 0.0), 0);

    processSamples (*engine, settings, 1, tempo, &input, windowSamples);
    EXPECT_EQ (playingVoice (*engine)->start, 0.0);
}
