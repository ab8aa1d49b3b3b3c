/*
 * Checks that the slice engine never turns bad input into bad output: non-finite and near-overflow
 * samples on stereo and mono blocks, and settings that are NaN, infinite, negative or far out of
 * range. Every test drives the engine through the rig's run() on a playing host clock at the exact
 * tempo, so steps fall on whole samples. The checks are either exact (dry pass-through, ring
 * contents, replayed slices) or only that every output sample is finite.
 */
#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using namespace enginetest;

namespace
{
constexpr double rate = 48000.0;
constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();
constexpr float largest = std::numeric_limits<float>::max();

// Prepared for blocks of 512, the size every test here feeds, and seeded so the random slice and
// effect choices repeat from run to run.
std::unique_ptr<SliceEngine> preparedEngine()
{
    auto engine = std::make_unique<SliceEngine>();
    EXPECT_TRUE (engine->prepare (rate, 512));
    EngineProbe::sliceRandom (*engine).setSeed (31);
    return engine;
}

// Every effect fires on every slice, with feedback high enough that a bad sample recorded once
// would come back window after window.
SliceSettings everythingOn()
{
    auto s = plainSettings (rate);
    s.chance.fill (1.0f);
    s.amount.fill (0.6f);
    s.random = 0.5f;
    s.feedback = 0.95f;
    s.mix = 0.5f;
    return s;
}

// Noise with one NaN, one +inf, one -inf and a whole block of NaNs in step 1.
std::vector<float> poisonedNoise (int numSamples, juce::int64 seed)
{
    // Needs numSamples above 5511. All the bad samples lie in step 1 (samples 4096 to 8191), so
    // they are recorded in window 0 and replayed in window 1.
    auto x = noise (numSamples, seed);
    x[4200] = nanValue;
    x[4300] = infinity;
    x[4400] = -infinity;
    for (int i = 5000; i < 5512; ++i)
        x[(size_t) i] = nanValue;
    return x;
}

// True for NaN and for either infinity.
bool isBad (float x) { return ! std::isfinite (x); }

::testing::AssertionResult allFinite (const std::vector<float>& samples)
{
    // Stops at the first bad sample and reports its index and value, so a failure shows where the
    // poison first got through.
    for (size_t i = 0; i < samples.size(); ++i)
        if (! std::isfinite (samples[i]))
            return ::testing::AssertionFailure() << "sample " << i << " is " << samples[i];
    return ::testing::AssertionSuccess();
}
} // namespace

TEST (InputSafety, MixZeroPassesFiniteSamplesAndSilencesTheRest)
{
    auto engine = preparedEngine();
    auto settings = everythingOn();
    settings.mix = 0.0f;
    const auto left = poisonedNoise (3 * windowSamples, 1), right = poisonedNoise (3 * windowSamples, 2);
    const auto out = run (*engine, settings, left, &right, exactTempo (rate), Clock::hostPlaying, fixedBlocks (512));

    // With mix at 0 the output must equal the input bit for bit, except that each non-finite input
    // sample comes out as exactly 0.
    for (size_t s = 0; s < left.size(); ++s)
    {
        ASSERT_EQ (out.left[s], isBad (left[s]) ? 0.0f : left[s]) << s;
        ASSERT_EQ (out.right[s], isBad (right[s]) ? 0.0f : right[s]) << s;
    }
}

TEST (InputSafety, NonFiniteSamplesAreRecordedAsSilenceAndLaterAudioComesThrough)
{
    auto engine = preparedEngine();
    const auto input = poisonedNoise (3 * windowSamples, 3);
    const auto out =
        run (*engine, plainSettings (rate), input, &input, exactTempo (rate), Clock::hostPlaying, fixedBlocks (512));

    EXPECT_TRUE (allFinite (out.left));
    EXPECT_TRUE (allFinite (out.right));
    // The ring is read from index 0 because recording starts there. The last index is the end of
    // the 512-sample NaN run.
    for (const int i : { 4200, 4300, 4400, 5000, 5511 })
        EXPECT_EQ (ringAt (*engine, 0, i), 0.0f) << i;

    // One window later the slices replay it: silence where the input was
    // not finite, the input itself everywhere else (past each crossfade).
    for (int s = windowSamples; s < (int) input.size(); ++s)
    {
        // Example: s = 16384 + 4200 = 20584 lies 104 samples into its step, past the 64-sample
        // fade, so it is checked and must be 0 because input[4200] is NaN.
        if (s % stepSamples < fadeSamples)
            continue;
        const auto x = input[(size_t) (s - windowSamples)];
        ASSERT_EQ (out.left[(size_t) s], isBad (x) ? 0.0f : x * centreGain()) << s;
    }
}

TEST (InputSafety, EffectsReverbAndFeedbackStayFiniteAfterNonFiniteInput)
{
    for (const bool mono : { false, true })
    {
        SCOPED_TRACE (mono ? "mono" : "stereo");
        auto engine = preparedEngine();
        // Blocks of 333 do not divide a step, so block edges land at changing places inside steps
        // and slices.
        const auto left = poisonedNoise (4 * windowSamples, 4), right = poisonedNoise (4 * windowSamples, 5);
        const auto out = run (*engine, everythingOn(), left, mono ? nullptr : &right, exactTempo (rate),
                              Clock::hostPlaying, fixedBlocks (333));

        // In mono the rig returns an empty right channel, so this check has nothing to look at.
        EXPECT_TRUE (allFinite (out.left));
        EXPECT_TRUE (allFinite (out.right));

        // The wet half of the output still carries signal at the end.
        double energy = 0.0;
        // Only the last step is summed. At mix 0.5 the dry part is half the input, so subtracting
        // it leaves the wet part, which must still carry energy.
        for (size_t s = out.left.size() - stepSamples; s < out.left.size(); ++s)
        {
            const auto wet = out.left[s] - 0.5f * left[s];
            energy += wet * wet;
        }
        EXPECT_GT (energy, 1.0);
    }
}

TEST (InputSafety, HugeFiniteInputGivesFiniteOutput)
{
    // Without effects the plain read meets the full jump from +level to
    // -level; with them, the filter, crush and reverb see it.
    auto plain = plainSettings (rate);
    plain.mix = 0.5f;
    plain.feedback = 0.9f;
    auto filtered = plain;
    filtered.chance[fxFilter] = filtered.chance[fxReverb] = filtered.chance[fxCrush] = 1.0f;
    filtered.amount[fxFilter] = 1.0f;

    int runs = 0;
    for (const auto& settings : { everythingOn(), plain, filtered })
    {
        for (const float level : { 1.0e30f, largest })
        {
            for (const bool mono : { false, true })
            {
                // Each settings entry runs 4 times (2 levels by mono and stereo), so runs / 4
                // gives the settings index: 0 for everythingOn, 1 for plain, 2 for filtered.
                SCOPED_TRACE (testing::Message()
                              << "settings " << runs / 4 << ", " << level << (mono ? " mono" : " stereo"));
                ++runs;
                auto engine = preparedEngine();
                std::vector<float> left (3 * windowSamples);
                // A square wave that flips sign every 97 samples, so full-scale jumps fall at many
                // positions inside the 4096-sample steps.
                for (size_t i = 0; i < left.size(); ++i)
                    left[i] = (i / 97) % 2 == 0 ? level : -level;
                const auto out = run (*engine, settings, left, mono ? nullptr : &left, exactTempo (rate),
                                      Clock::hostPlaying, fixedBlocks (512));
                EXPECT_TRUE (allFinite (out.left));
                EXPECT_TRUE (allFinite (out.right));
            }
        }
    }

    // Dry, the largest float passes unchanged, also through the mono average.
    auto engine = preparedEngine();
    auto settings = everythingOn();
    settings.mix = 0.0f;
    // Exact equality is required, so the dry path may not scale or clamp the input at all.
    const std::vector<float> input (2 * windowSamples, largest);
    const auto out = run (*engine, settings, input, nullptr, exactTempo (rate), Clock::hostPlaying, fixedBlocks (512));
    for (size_t s = 0; s < input.size(); ++s)
        ASSERT_EQ (out.left[s], largest) << s;
}

TEST (InputSafety, UntrustedSettingsAreMadeSafe)
{
    auto engine = preparedEngine();
    SliceSettings settings;
    settings.freqBeats = std::numeric_limits<double>::quiet_NaN();
    settings.lengthBeats = -1.0;
    settings.sliceCount = 1000;
    settings.random = nanValue;
    settings.mix = nanValue;
    settings.feedback = infinity;
    settings.smoothMs = nanValue;
    settings.chance.fill (nanValue);
    settings.chance[fxCrush] = 1.0f;
    settings.amount.fill (-5.0f);

    const auto input = noise (2 * windowSamples, 7);
    const auto out = run (*engine, settings, input, &input, exactTempo (rate), Clock::hostPlaying, fixedBlocks (512));
    EXPECT_TRUE (allFinite (out.left));
    // A slice count of 1000 ends up as 16.
    EXPECT_EQ (EngineProbe::sliceCount (*engine), 16);
    EXPECT_GE (EngineProbe::sliceLength (*engine), 64);

    // The same engine runs again, and run() counts positions from 0, so the host beat jumps back
    // to 0 while the engine keeps its ring and voices.
    settings.freqBeats = 1.0e-300;
    settings.lengthBeats = 1.0e300;
    settings.amount.fill (7.0f);
    const auto again = run (*engine, settings, input, &input, exactTempo (rate), Clock::hostPlaying, fixedBlocks (512));
    EXPECT_TRUE (allFinite (again.left));
}
