/*
 * Tests how the engine mixes dry and wet, and how it feeds its own output back into the capture
 * ring. Soft knee and ring clamp are checked on their own first. The engine tests then read the
 * ring directly to check exact feedback levels, soft-knee limiting, clamping and the 20 ms glides
 * of mix and feedback. Last come mono averaging, the UI status values set per sub-block, and the
 * peak history entries written once per completed span of the ring. Impulses are placed past each
 * step's 64-sample fade, so the values expected are exact products of the centre gain and the
 * feedback.
 */
#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include "core/SliceFeedback.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;
constexpr int smootherSamples = 960; // 20 ms at 48 kHz

// The seed fixes the random choices, so two engines given the same seed make the same slice and
// effect picks.
std::unique_ptr<SliceEngine> preparedEngine (double sampleRate = rate, juce::int64 seed = 17)
{
    auto engine = std::make_unique<SliceEngine>();
    EXPECT_TRUE (engine->prepare (sampleRate, 512));
    EngineProbe::sliceRandom (*engine).setSeed (seed);
    return engine;
}

// The mix stays at 1 from plainSettings, so by default these runs have no dry signal.
SliceSettings everythingOn (double sampleRate)
{
    auto s = plainSettings (sampleRate);
    s.chance.fill (1.0f);
    s.amount.fill (0.7f);
    s.random = 0.5f;
    s.feedback = 0.8f;
    return s;
}

// The tempo comes from the engine's own prepared rate, so the clock stays exact at any rate a test
// prepares.
Output runPlaying (SliceEngine& engine, const SliceSettings& settings, const std::vector<float>& left,
                   const std::vector<float>* right)
{
    return run (engine, settings, left, right, exactTempo (EngineProbe::sampleRate (engine)), Clock::hostPlaying,
                fixedBlocks (512));
}
} // namespace

TEST (SoftKnee, IsStraightBelowPointSevenAndBelowOneAbove)
{
    struct Case
    {
        float in, out, tolerance;
    };
    // Inputs up to 0.7 in size must pass exactly. Above that, outputs approach 1 without reaching
    // it. The last case checks that the curve joins the straight part smoothly.
    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f },       { 0.5f, 0.5f, 0.0f },
        { -0.7f, -0.7f, 0.0f },     { 0.95f, 0.9047f, 1e-4f }, // 0.95 x 1.0
        { 1.9f, 0.9998f, 1e-4f }, // 0.95 x 2.0
        { -1.9f, -0.9998f, 1e-4f }, { 0.7001f, 0.7001f, 1e-6f }, // meets the line with slope 1
    };
    for (const auto& c : cases)
        EXPECT_NEAR (slicer::softKnee (c.in), c.out, c.tolerance) << c.in;

    // The bound holds up to nearly the largest float, so a runaway feedback loop cannot push the
    // ring past 1.
    for (const auto y : { 1.0f, 5.0f, 1.0e30f, 3.0e38f })
        EXPECT_LE (slicer::softKnee (y), 1.0f) << y;
}

TEST (ClampToRing, IsJlimitToTheRingLimitBitForBit)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    constexpr auto limit = slicer::ringLimit;
    for (const auto x : { 0.0f, -0.0f, 0.5f, -0.5f, limit, -limit, std::nextafter (limit, inf),
                          std::nextafter (-limit, -inf), std::nextafter (limit, 0.0f), 3.0e38f, -3.0e38f, inf, -inf,
                          std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::quiet_NaN() })
    {
        const auto expected = juce::jlimit (-limit, limit, x);
        const auto clamped = slicer::clampToRing (x);
        // Bytes are compared rather than values, so -0.0, NaN and its sign must come out exactly
        // as jlimit gives them; an == test would pass a NaN for anything.
        EXPECT_EQ (std::memcmp (&clamped, &expected, sizeof (float)), 0) << x;
    }
}

TEST (Feedback, ZeroFeedbackRecordsExactlyTheInput)
{
    auto engine = preparedEngine();
    auto settings = everythingOn (rate);
    settings.feedback = 0.0f;
    const auto left = noise (3 * windowSamples, 1), right = noise (3 * windowSamples, 2);
    runPlaying (*engine, settings, left, &right);

    // Recording starts at ring index 0 after prepare, so ring index i holds input sample i.
    for (int i = 0; i < (int) left.size(); ++i)
    {
        ASSERT_EQ (ringAt (*engine, 0, i), left[(size_t) i]) << i;
        ASSERT_EQ (ringAt (*engine, 1, i), right[(size_t) i]) << i;
    }
}

TEST (Feedback, EchoesRecurOneWindowApartAtTheFedBackLevel)
{
    auto engine = preparedEngine();
    auto settings = plainSettings (rate);
    settings.feedback = 0.5f;

    // One impulse in the middle of step 1: every window replays it once, and
    // the replay goes back into the ring at half its level.
    constexpr int impulseAt = stepSamples + 1904;
    // Five windows hold the impulse at 6000 and four replays, the last at 6000 + 4 x 16384 =
    // 71536. Sample 1904 of the step is well past the 64-sample fade, so no fade scales it.
    std::vector<float> input (5 * windowSamples, 0.0f);
    input[impulseAt] = 1.0f;
    const auto out = runPlaying (*engine, settings, input, &input);

    std::vector<float> expected (input.size(), 0.0f);
    float level = 1.0f;
    // Each replay plays the recorded level times the centre gain g, and half of that is written
    // back. The replays come out as g, then 0.5 g^2, 0.25 g^3 and 0.125 g^4.
    for (int echo = 1; echo < 5; ++echo)
    {
        const auto played = level * centreGain();
        expected[(size_t) (impulseAt + echo * windowSamples)] = played;
        level = 0.5f * played;
    }

    // Every other sample must be exactly 0: mix 1 removes the dry impulse, and window 0 replays
    // the cleared ring.
    for (size_t s = 0; s < input.size(); ++s)
        ASSERT_FLOAT_EQ (out.left[s], expected[s]) << s;

    // The ring at the first replay holds the fed-back half, since the input there is silent.
    EXPECT_FLOAT_EQ (ringAt (*engine, 0, impulseAt + windowSamples), 0.5f * centreGain());
}

TEST (Feedback, LoudEchoesGoThroughTheSoftKnee)
{
    auto engine = preparedEngine();
    auto settings = plainSettings (rate);
    settings.feedback = 0.95f;

    // The impulses sit at 5096 and 9192, in steps 1 and 2. Their replays at 21480 and 25576 fall
    // inside the two windows of input.
    constexpr int first = stepSamples + 1000, second = 2 * stepSamples + 1000;
    std::vector<float> input (2 * windowSamples, 0.0f);
    input[first] = 1.0f;
    input[second] = 2.0f;
    runPlaying (*engine, settings, input, &input);

    // The replay 1.0 x g x 0.95 goes into the knee, matching the SoftKnee case for 0.95. The
    // second impulse of 2.0 matches the case for 1.9.
    EXPECT_NEAR (ringAt (*engine, 0, first + windowSamples), 0.9047f, 1.0e-4f);
    EXPECT_NEAR (ringAt (*engine, 1, second + windowSamples), 0.9998f, 1.0e-4f);
}

TEST (Feedback, IsClampedToNinetyFivePercent)
{
    auto engine = preparedEngine();
    auto settings = plainSettings (rate);
    settings.feedback = 3.0f;

    constexpr int at = stepSamples + 1000;
    std::vector<float> input (2 * windowSamples, 0.0f);
    input[at] = 0.5f;
    runPlaying (*engine, settings, input, &input);
    // Feedback 3 acts as 0.95. The fed-back value 0.475 g stays below 0.7, where the knee is
    // straight, so the product can be compared exactly.
    EXPECT_FLOAT_EQ (ringAt (*engine, 0, at + windowSamples), 0.95f * (0.5f * centreGain()));
}

TEST (OutputMix, MixZeroReturnsTheInputWhileTheEngineRuns)
{
    auto engine = preparedEngine();
    auto settings = everythingOn (rate);
    settings.mix = 0.0f;
    const auto left = noise (3 * windowSamples, 3), right = noise (3 * windowSamples, 4);
    const auto out = runPlaying (*engine, settings, left, &right);

    for (size_t s = 0; s < left.size(); ++s)
    {
        ASSERT_EQ (out.left[s], left[s]) << s;
        ASSERT_EQ (out.right[s], right[s]) << s;
    }
    // The voices still run at mix 0, so the status shows a slice even though none of it is heard.
    EXPECT_GE (engine->uiCurrentSlice.load(), 0);
}

TEST (OutputMix, MixChangesGlideOverTwentyMilliseconds)
{
    auto engine = preparedEngine();
    const auto input = noise (3 * windowSamples, 5);
    auto settings = plainSettings (rate);

    // The first block fades the wet share in from 0; the first window's
    // voices are silent, so the output is the fading dry part.
    const std::vector<float> head (input.begin(), input.begin() + 2 * windowSamples);
    // The clock is stopped, so the engine steps on its own. Blocks of 300 do not divide the
    // 960-sample glide or a step.
    const auto first = run (*engine, settings, head, &head, exactTempo (rate), Clock::hostStopped, fixedBlocks (300));
    for (int j = 0; j < windowSamples; ++j)
    {
        // The glide is m = (j + 1) / 960, summed in float, hence the tolerance. For example, j =
        // 479 gives m = 0.5, so the output is half the input.
        const auto m = juce::jmin (1.0f, (float) (j + 1) / smootherSamples);
        ASSERT_NEAR (first.left[(size_t) j], (1.0f - m) * input[(size_t) j], 2.0e-5f) << j;
    }

    // Mix 1 to 0: exactly the input once the glide has arrived.
    settings.mix = 0.0f;
    const std::vector<float> tail (input.begin() + 2 * windowSamples, input.end());
    const auto second = run (*engine, settings, tail, &tail, exactTempo (rate), Clock::hostStopped, fixedBlocks (300));
    // From sample 959 the glide has reached mix 0, so the output must equal the input exactly,
    // even though the voices now replay the first run's audio.
    for (int j = smootherSamples - 1; j < windowSamples; ++j)
        ASSERT_EQ (second.left[(size_t) j], tail[(size_t) j]) << j;
    // Halfway through the glide the wet part still shows, which proves the change did ramp rather
    // than jump.
    EXPECT_NE (second.left[smootherSamples / 2], tail[smootherSamples / 2]);
}

TEST (OutputMix, MixOneHasNoDrySignal)
{
    auto engine = preparedEngine();
    const auto input = noise (2 * windowSamples, 6);
    auto settings = plainSettings (rate);
    settings.mix = 1.0f;
    const auto out = runPlaying (*engine, settings, input, &input);

    // The first window's slices are the cleared ring.
    for (int s = smootherSamples; s < windowSamples; ++s)
        ASSERT_EQ (out.left[(size_t) s], 0.0f) << s;
}

TEST (OutputMix, MonoIsTheAverageOfTheTwoWetSides)
{
    auto settings = everythingOn (rate);
    settings.mix = 0.7f;
    settings.chance[fxPan] = 1.0f;
    settings.amount[fxPan] = 1.0f;
    const auto input = noise (4 * windowSamples, 7);

    // Both engines use seed 99, so they pick the same slices and pans. Full pan makes the left and
    // right wet sides differ.
    auto stereoEngine = preparedEngine (rate, 99);
    const auto stereo = runPlaying (*stereoEngine, settings, input, &input);
    auto monoEngine = preparedEngine (rate, 99);
    const auto mono = runPlaying (*monoEngine, settings, input, nullptr);

    double difference = 0.0;
    for (size_t s = 0; s < input.size(); ++s)
    {
        // The same input on both sides makes the dry parts equal, so the mono output must be the
        // exact float average of the two stereo sides.
        ASSERT_EQ (mono.left[s], 0.5f * stereo.left[s] + 0.5f * stereo.right[s]) << s;
        difference += std::abs (stereo.left[s] - stereo.right[s]);
    }
    EXPECT_GT (difference, 1.0); // the sides really differ
}

TEST (OutputMix, MonoAtHalfMixWithSilentVoicesIsHalfTheInput)
{
    auto engine = preparedEngine();
    auto settings = plainSettings (rate);
    settings.mix = 0.5f;
    const auto input = noise (windowSamples, 8);
    const auto out = runPlaying (*engine, settings, input, nullptr);

    // Past the glide the output is exactly 0.5 times the input: the voices only replay the cleared
    // ring.
    for (int s = smootherSamples; s < windowSamples; ++s)
        ASSERT_EQ (out.left[(size_t) s], 0.5f * input[(size_t) s]) << s;
}

TEST (Status, SubBlockWithoutAnUnreleasedVoiceClearsTheSliceButKeepsTheProgress)
{
    auto engine = preparedEngine();
    auto settings = plainSettings (rate);
    settings.chance[fxTape] = 1.0f;
    const auto input = noise (6 * stepSamples, 9);

    // Up to the middle of step 5: slice 1 plays, with the tape flag.
    const std::vector<float> head (input.begin(), input.begin() + 5 * stepSamples + 1024);
    // The head ends at 21504 = 5 x 4096 + 1024. Step 5 is the second step of window 1, so slice 1
    // plays, and progress is 1024 / 4096 = 0.25.
    runPlaying (*engine, settings, head, &head);
    EXPECT_EQ (engine->uiCurrentSlice.load(), 1);
    EXPECT_EQ (engine->uiFxFlags.load(), fxFlag (fxTape));
    EXPECT_EQ (engine->uiProgress.load(), 1024.0f / stepSamples);

    // The voice passes its length at the step's last sample and releases
    // itself; the sub-block ending there has no slice playing.
    tempo::HostTransport transport;
    transport.tempo = exactTempo (rate);
    transport.playing = true;
    // The beat continues from where the head stopped (21504 / 16384 beats), so the engine sees no
    // jump in the host position.
    transport.beat = (5 * stepSamples + 1024) / (double) samplesPerBeat;
    std::vector<float> block (stepSamples - 1024, 0.1f);
    float* channels[2] = { block.data(), block.data() };
    // 2560 samples bring the position to 24064, so progress reads 3584 / 4096 = 0.875. Both
    // channels share one buffer, filled with 0.1.
    engine->process (settings, transport, channels, 2, stepSamples - 1024 - 512);
    EXPECT_EQ (engine->uiProgress.load(), (stepSamples - 512.0f) / stepSamples);

    transport.beat += (stepSamples - 1024 - 512) / (double) samplesPerBeat;
    engine->process (settings, transport, channels, 2, 512);
    // The last 512 samples end exactly at 24576, the step boundary, where the voice releases.
    // Slice and flags are cleared, while progress keeps the value from the earlier sub-block.
    EXPECT_EQ (engine->uiCurrentSlice.load(), -1);
    EXPECT_EQ (engine->uiFxFlags.load(), 0);
    EXPECT_EQ (engine->uiProgress.load(), (stepSamples - 512.0f) / stepSamples);
}

TEST (PeakHistory, EntryIsWrittenWhenItsLastSampleIsWrittenAndKeepsThePreviousPass)
{
    constexpr double lowRate = 8000.0; // a ring of 576256 samples
    auto engine = preparedEngine (lowRate);
    ASSERT_EQ (EngineProbe::ringLength (*engine), 576256);
    auto settings = plainSettings (lowRate);
    settings.mix = 0.0f;

    // The transport is left at its defaults. The left side holds +level and the right holds
    // -level, so a peak covers both channels. At mix 0 only the ring and its peaks are of
    // interest.
    auto feed = [&] (int n, float level, int spikeAt = -1, float spike = 0.0f)
    {
        std::vector<float> left ((size_t) n, level), right ((size_t) n, -level);
        if (spikeAt >= 0)
            right[(size_t) spikeAt] = spike;
        float* channels[2] = { left.data(), right.data() };
        tempo::HostTransport transport;
        engine->process (settings, transport, channels, 2, n);
    };

    // An entry covers 256 ring samples, and the spike of -0.9 on the right counts by its size. The
    // entry stays 0 until its last sample is written.
    feed (255, 0.25f, 100, -0.9f); // ring 0 .. 254
    EXPECT_EQ (EngineProbe::peaks (*engine)[0].load(), 0.0f);
    feed (1, 0.25f); // ring 255 completes entry 0
    EXPECT_EQ (EngineProbe::peaks (*engine)[0].load(), 0.9f);
    feed (255, 0.5f);
    EXPECT_EQ (EngineProbe::peaks (*engine)[1].load(), 0.0f);
    feed (1, 0.0f);
    EXPECT_EQ (EngineProbe::peaks (*engine)[1].load(), 0.5f);

    // Round the ring once more, quietly: each entry shows the first pass until
    // its own last sample comes again.
    feed (EngineProbe::ringLength (*engine) - 512, 0.0f);
    // 512 samples have been fed, so feeding the ring length minus 512 brings the write position
    // back to 0.
    EXPECT_EQ (EngineProbe::writePos (*engine), 0);
    feed (255, 0.125f);
    EXPECT_EQ (EngineProbe::peaks (*engine)[0].load(), 0.9f);
    feed (1, 0.125f);
    EXPECT_EQ (EngineProbe::peaks (*engine)[0].load(), 0.125f);
    EXPECT_EQ (EngineProbe::peaks (*engine)[1].load(), 0.5f);
    // The last entry was written during the quiet pass, so it holds 0.
    EXPECT_EQ (EngineProbe::peaks (*engine)[EngineProbe::peakCount (*engine) - 1].load(), 0.0f);
}

TEST (Feedback, GlidesToANewAmountOverTwentyMilliseconds)
{
    auto engine = preparedEngine();
    auto settings = plainSettings (rate);

    // An impulse replayed 480 samples after the feedback was raised from 0
    // to 0.5: it is fed back at 480 / 960 of the new amount.
    constexpr int change = windowSamples + 1000;
    // The change comes at 17384. The impulse at 1479 replays one window later at 17863, which is
    // the 480th sample of the glide.
    constexpr int replayAt = change + 479;
    std::vector<float> input (2 * windowSamples, 0.0f);
    input[replayAt - windowSamples] = 1.0f;

    const std::vector<float> head (input.begin(), input.begin() + change);
    run (*engine, settings, head, &head, exactTempo (rate), Clock::hostStopped, fixedBlocks (512));
    settings.feedback = 0.5f;
    const std::vector<float> tail (input.begin() + change, input.end());
    // Both runs use a stopped clock and report beat 0. The engine's own clock carries on across
    // the two calls, so the replay still lands one window after the impulse.
    run (*engine, settings, tail, &tail, exactTempo (rate), Clock::hostStopped, fixedBlocks (512));

    // Example: 480 / 960 of 0.5 is 0.25, times the replayed level g.
    EXPECT_NEAR (ringAt (*engine, 0, replayAt), 0.25f * centreGain(), 1.0e-5f); // the glide sums in float
}
