/*
 * Tests the per-voice slice renderer against a real engine's sample ring. The fixture prepares an
 * engine and fills both ring channels with a traceable ramp, positive on the left and negated on
 * the right. It also builds voices panned to the centre with a chosen fade step. render copies one
 * voice into slot 0 of a full voice array, calls renderVoices once per sample index, and copies
 * the advanced voice back so later calls continue from where it stopped. Free tests cover the fade
 * curve, fastTanh and the overlap check mayReadWhatIsWritten; fixture tests trace reads, fades,
 * repeats, rate, crush, tape, filter, wrap-around, sends and span-versus-sample rendering.
 */
#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include "core/SliceVoiceRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

using namespace enginetest;

namespace
{
// Rate the engine is prepared at; the filter cutoff and the 100 Hz test sine are also placed
// relative to it.
constexpr double rate = 44100.0;
constexpr double pi = juce::MathConstants<double>::pi;

// Reference envelope for the fade tests: clamps t to [0, 1] and returns sin²(t·π/2), so 0 gives 0,
// 0.5 gives 0.5 and 1 gives 1.
float sinSquared (double t)
{
    const auto s = (float) std::sin (juce::jlimit (0.0, 1.0, t) * pi / 2.0);
    return s * s;
}

// A prepared engine whose ring holds a known signal, and a voice to play it.
class VoiceRender : public testing::Test
{
protected:
    // ASSERT_TRUE inside SetUp aborts the fixture, so a failed prepare skips the test body. The
    // loop then writes ring indices 0..19999, where ramp repeats every 1000 samples: ramp (1234) =
    // 234 / 1024.
    void SetUp() override
    {
        engine = std::make_unique<SliceEngine>();
        ASSERT_TRUE (engine->prepare (rate, 512));
        for (int i = 0; i < 20000; ++i)
            write (i, ramp (i), -ramp (i));
    }

    // Distinct, exactly representable values, so that reads can be traced.
    static float ramp (int i) { return (float) (i % 1000) / 1024.0f; }

    // Folds any index, negative or past the ring, into [0, ring) before storing both channels;
    // e.g. index -1 lands at ring - 1. The double modulo is needed because % of a negative number
    // stays negative in C++.
    void write (juce::int64 index, float left, float right)
    {
        const auto ring = EngineProbe::ringLength (*engine);
        const auto wrapped = ((index % ring) + ring) % ring;
        EngineProbe::history (*engine, 0)[wrapped].store (left);
        EngineProbe::history (*engine, 1)[wrapped].store (right);
    }

    // Gain is left at the SliceVoice default, and gainStep = 1 / fade, so a fade of 220 reaches
    // full gain after 220 samples; tests that want raw reads set gain to 1 themselves.
    SliceVoice voiceAt (double start, double length, int fade)
    {
        SliceVoice v;
        v.active = true;
        v.start = start;
        v.length = length;
        v.gainStep = 1.0f / (float) fade;
        v.panLeft = v.panRight = centreGain();
        return v;
    }

    // Renders n samples of one voice; out samples stay 0 where it is silent.
    std::vector<float> render (SliceVoice& v, int n, std::vector<float>* right = nullptr)
    {
        // A vector of n floats is zero-filled, so all four buffers start at zero and any sample
        // the voice does not touch reads back as exactly 0.
        std::vector<float> left ((size_t) n, 0.0f), r ((size_t) n, 0.0f), sendL ((size_t) n), sendR ((size_t) n);
        const slicer::VoiceTargets targets { left.data(), r.data(), sendL.data(), sendR.data() };
        const auto view = ring();
        // renderVoices takes the whole numVoices array; only slot 0 is set, the others stay
        // default-constructed.
        SliceVoice voices[SliceEngine::numVoices];
        voices[0] = v;
        // One call per sample index, each adding that sample's output at position i of every
        // target.
        for (int i = 0; i < n; ++i)
            slicer::renderVoices (voices, view, targets, i);
        // Copying the voice back lets the caller inspect position, gain and flags, or call render
        // again to continue; the half-rate test relies on that.
        v = voices[0];
        if (right != nullptr)
            *right = r;
        return left;
    }

    // The engine's ring, as a voice reads it.
    slicer::RingView ring() const
    {
        // Builds a fresh view from the probe's two channel arrays, ring length and sample rate on
        // every call.
        return slicer::ringViewOver (EngineProbe::history (*engine, 0), EngineProbe::history (*engine, 1),
                                     EngineProbe::ringLength (*engine), EngineProbe::sampleRate (*engine));
    }

    std::unique_ptr<SliceEngine> engine;
};
} // namespace

// Inputs below 0 clamp to 0 and above 1 clamp to 1; 0.25 must equal sin²(π/8), about 0.1464.
TEST (FadeCurve, IsSineSquaredOfTheClampedPosition)
{
    EXPECT_EQ (slicer::fadeCurve (-1.0), 0.0f);
    EXPECT_EQ (slicer::fadeCurve (0.0), 0.0f);
    EXPECT_NEAR (slicer::fadeCurve (0.5), 0.5f, 1.0e-7f);
    EXPECT_NEAR (slicer::fadeCurve (0.25), std::pow (std::sin (pi / 8.0), 2.0), 1.0e-7);
    EXPECT_EQ (slicer::fadeCurve (1.0), 1.0f);
    EXPECT_EQ (slicer::fadeCurve (7.0), 1.0f);
}

TEST_F (VoiceRender, PlainVoicePlaysTheSliceFadedInWithSinSquared)
{
    constexpr int F = 220;
    auto v = voiceAt (1000.0, 4000.0, F);
    std::vector<float> right;
    const auto left = render (v, 3000, &right);

    // Sample t reads ring index 1000 + t, i.e. ramp (1000 + t) = t / 1024 for t < 1000. At t = 109
    // the gain is 110 / 220 = 0.5, so e = sinSquared (0.5) = 0.5.
    for (int t = 0; t < 3000; ++t)
    {
        // The envelope uses the gain after this sample's step: (t + 1) / F.
        const auto e = t + 1 >= F ? 1.0f : sinSquared ((t + 1) / (double) F);
        ASSERT_NEAR (left[(size_t) t], e * ramp (1000 + t) * centreGain(), 1.0e-6f) << t;
        ASSERT_NEAR (right[(size_t) t], -e * ramp (1000 + t) * centreGain(), 1.0e-6f) << t;
    }
    // After 3000 samples the gain has reached exactly 1, and the position (3000) is still short of
    // the length (4000), so no release has begun.
    EXPECT_EQ (v.gain, 1.0f);
    EXPECT_FALSE (v.releasing);
}

TEST_F (VoiceRender, ReverseReadsFromTheLastSampleToTheFirst)
{
    // Reversed, sample t reads start + length - 1 - t: t = 0 reads 2499 and t = 499 reads 2000.
    auto v = voiceAt (2000.0, 500.0, 16);
    v.reverse = true;
    v.gain = 1.0f; // no fade, to see the raw reads
    const auto left = render (v, 500);

    EXPECT_EQ (left[0], ramp (2499) * centreGain());
    EXPECT_EQ (left[1], ramp (2498) * centreGain());
    EXPECT_EQ (left[499], ramp (2000) * centreGain());
    EXPECT_TRUE (v.releasing); // position reached the length
}

TEST_F (VoiceRender, RepeatsReplayTheFirstSegmentWithFadesBetweenSegments)
{
    // Four repeats of a 4000-sample slice: segments of 1000, fades of
    // min (1000 / 4, F) = 100 samples.
    auto v = voiceAt (5000.0, 4000.0, 100);
    // Four repeats split the slice into four segments of 1000 samples, and each segment replays
    // the slice's first 1000 samples, ring 5000..5999.
    v.repeats = 4;
    v.segmentFade = 100.0;
    v.gain = 1.0f;
    const auto left = render (v, 4000);

    for (int t = 0; t < 4000; ++t)
    {
        // Example: t = 1050 is segment 1 at x = 50, so g = sinSquared (0.5) × sinSquared (9.5 →
        // clamped to 1) = 0.5.
        const int segment = t / 1000, x = t % 1000;
        float g = 1.0f;
        if (segment > 0)
            g = sinSquared (x / 100.0);
        if (segment < 3)
            g *= sinSquared ((1000 - x) / 100.0);
        ASSERT_NEAR (left[(size_t) t], g * ramp (5000 + x) * centreGain(), 1.0e-6f) << t;
    }

    // The first segment does not fade in, the last does not fade out.
    EXPECT_EQ (left[0], ramp (5000) * centreGain());
    EXPECT_EQ (left[3999], ramp (5999) * centreGain());
    // Sample 1000 begins segment 1, whose fade-in starts at gain 0.
    EXPECT_EQ (left[1000], 0.0f);
}

TEST_F (VoiceRender, HalfRateReachesTheLengthAfterTwiceTheDuration)
{
    auto v = voiceAt (3000.0, 400.0, 16);
    // At rate 0.5 the position before sample t is 0.5·t. After 799 samples it stands at 399.5,
    // below the length of 400; the 800th sample moves it to 400 and starts the release.
    v.rate = 0.5;
    v.gain = 1.0f;
    const auto left = render (v, 799);
    EXPECT_FALSE (v.releasing);
    // Sample 1 reads position 0.5, halfway between ring values 3000 and 3001 by linear
    // interpolation.
    EXPECT_EQ (left[1], (ramp (3000) + (ramp (3001) - ramp (3000)) * 0.5f) * centreGain());
    render (v, 1);
    EXPECT_TRUE (v.releasing);
}

TEST_F (VoiceRender, CrushAtIntensityZeroRoundsToSixteenBits)
{
    // Left holds 0.1·i/7 at ring 7000 + i; the right channel is a constant that this test does not
    // check.
    for (int i = 0; i < 64; ++i)
        write (7000 + i, 0.1f * (float) i / 7.0f, 0.3f);

    auto v = voiceAt (7000.0, 64.0, 16);
    v.gain = 1.0f;
    // A hold of 1 quantises every sample; 65536 levels round each value to the nearest multiple of
    // 1/65536, which the expectation spells out with std::round.
    v.crushHold = 1;
    v.crushLevels = 65536.0f;
    const auto left = render (v, 64);
    for (int t = 0; t < 64; ++t)
        ASSERT_EQ (left[(size_t) t], std::round (0.1f * (float) t / 7.0f * 65536.0f) / 65536.0f * centreGain()) << t;
}

// With 16 levels and a hold of 2, the held value changes on even samples only. t = 0: 0.5/16·16 =
// 0.5 rounds to 1, giving 1/16; t = 2: -1.5 rounds to -2; t = 4: 0.3·16 = 4.8 rounds to 5; t = 6:
// 0.45·16 = 7.2 rounds to 7. The odd 0.9 samples are replaced by the held value.
TEST_F (VoiceRender, CrushHoldsFromTheVoicesFirstSampleAndRoundsHalvesAway)
{
    // Every other value is skipped by the hold of 2; halves round away from 0.
    const float values[] = { 0.5f / 16.0f, 0.9f, -1.5f / 16.0f, 0.9f, 0.3f, 0.9f, 0.45f, 0.9f };
    for (int i = 0; i < 8; ++i)
        write (8000 + i, values[i], values[i]);

    auto v = voiceAt (8000.0, 8.0, 16);
    v.gain = 1.0f;
    // A left pan of 1 makes the left output equal the crushed value exactly, so EXPECT_EQ can be
    // used.
    v.panLeft = 1.0f;
    v.crushHold = 2;
    v.crushLevels = 16.0f;
    const auto left = render (v, 8);
    const float expected[] = { 1 / 16.f, 1 / 16.f, -2 / 16.f, -2 / 16.f, 5 / 16.f, 5 / 16.f, 7 / 16.f, 7 / 16.f };
    for (int t = 0; t < 8; ++t)
        EXPECT_EQ (left[(size_t) t], expected[t]) << t;
}

TEST_F (VoiceRender, TapeDriveOfOneMapsFullScaleToFullScale)
{
    // Left alternates full-scale +1 and -1, right is a constant 0.5, and both pans are 1 so the
    // output is the shaped sample itself.
    for (int i = 0; i < 32; ++i)
        write (9000 + i, i % 2 == 0 ? 1.0f : -1.0f, 0.5f);

    auto v = voiceAt (9000.0, 32.0, 16);
    v.gain = 1.0f;
    v.panLeft = v.panRight = 1.0f;
    v.tapeDrive = 1.0f;
    v.tapeNorm = 1.0f / std::tanh (1.0f); // drive 1: 1 / (tanh (1) x (1 + 0 / 4))
    std::vector<float> right;
    const auto left = render (v, 32, &right);
    EXPECT_NEAR (left[0], 1.0f, 1.0e-6f);
    EXPECT_NEAR (left[1], -1.0f, 1.0e-6f);
    // With drive 1 and this norm the expected outputs are tanh(x)/tanh(1): ±1 maps to ±1 and 0.5
    // maps to tanh(0.5)/tanh(1).
    EXPECT_NEAR (right[2], std::tanh (0.5) / std::tanh (1.0), 1.0e-6);
}

TEST (FastTanh, StaysWithinTwoTenthsOfAMillionthOfTanhEverywhere)
{
    // Dense around the switch from the series to the exp form at 1/16 and
    // through the knee; coarse out to where tanh is 1 in float.
    double worst = 0.0;
    // Steps of 1e-7 below 0.1 and 1e-5 above, each x tried with both signs. The error is measured
    // in double against std::tanh of the same float input.
    for (double x = 0.0; x < 20.0; x += (x < 0.1 ? 1.0e-7 : 1.0e-5))
        for (const auto sign : { 1.0f, -1.0f })
        {
            const auto xf = sign * (float) x;
            worst = juce::jmax (worst, std::abs ((double) slicer::fastTanh (xf) - std::tanh ((double) xf)));
        }
    EXPECT_LT (worst, 2.0e-7);

    // Tiny values keep their size rather than rounding to zero.
    EXPECT_FLOAT_EQ (slicer::fastTanh (1.0e-20f), 1.0e-20f);
    EXPECT_FLOAT_EQ (slicer::fastTanh (-3.0e-9f), -3.0e-9f);

    // Infinities and very large magnitudes saturate to exactly ±1, and NaN comes back as NaN.
    EXPECT_EQ (slicer::fastTanh (std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ (slicer::fastTanh (-std::numeric_limits<float>::infinity()), -1.0f);
    EXPECT_EQ (slicer::fastTanh (1.0e30f), 1.0f);
    EXPECT_EQ (slicer::fastTanh (-1.0e30f), -1.0f);
    EXPECT_TRUE (std::isnan (slicer::fastTanh (std::numeric_limits<float>::quiet_NaN())));
}

TEST_F (VoiceRender, OpenLowPassPassesLowFrequenciesAtUnity)
{
    // A 100 Hz sine of amplitude 0.5 on the left and a constant 0.25 on the right, so both the
    // passband gain and the level of a constant can be checked.
    for (int i = 0; i < 6000; ++i)
        write (10000 + i, 0.5f * (float) std::sin (2.0 * pi * 100.0 * i / rate), 0.25f);

    auto v = voiceAt (10000.0, 6000.0, 16);
    v.gain = 1.0f;
    v.panLeft = v.panRight = 1.0f;
    v.filterMode = 1;
    // filterG = tan(π·fc/rate) with fc = min(20000, 0.45 × 44100 = 19845) = 19845 Hz, so the
    // low-pass (mode 1) is opened near its limit.
    v.filterG = (float) std::tan (pi * juce::jmin (20000.0, 0.45 * rate) / rate);
    v.filterK = 2.0f;
    std::vector<float> right;
    const auto left = render (v, 6000, &right);

    // Unity gain: the sine keeps its amplitude (a small phase lag aside) and
    // the constant its level.
    float peak = 0.0f;
    // The first 1000 samples are skipped so the filter state can settle; after that the constant
    // must pass within 1e-5.
    for (int t = 1000; t < 6000; ++t)
    {
        peak = juce::jmax (peak, std::abs (left[(size_t) t]));
        ASSERT_NEAR (right[(size_t) t], 0.25f, 1.0e-5f) << t;
    }
    EXPECT_NEAR (peak, 0.5f, 1.0e-3f);
}

TEST_F (VoiceRender, ReleaseEndingAtExactlyZeroContributesNothing)
{
    auto v = voiceAt (1000.0, 4000.0, 16);
    // A release at gain 0.5 with step 0.25 gives 0.25 after the first sample (curve value
    // sinSquared (0.25)) and exactly 0 after the second, where the voice must stop and deactivate.
    v.gain = 0.5f;
    v.gainStep = 0.25f;
    v.releasing = true;
    const auto left = render (v, 3);

    EXPECT_NEAR (left[0], sinSquared (0.25) * ramp (1000) * centreGain(), 1.0e-7f);
    EXPECT_EQ (left[1], 0.0f); // gain 0 at this sample: stops here
    EXPECT_EQ (left[2], 0.0f);
    EXPECT_FALSE (v.active);
}

TEST_F (VoiceRender, ReadsWrapAroundTheRing)
{
    const auto L = EngineProbe::ringLength (*engine);
    write (L - 2, 0.25f, 0.0f);
    write (L - 1, 0.5f, 0.0f);
    write (0, 1.0f, 0.0f);
    write (1, 0.75f, 0.0f);

    // Starting at L - 1.5: sample 0 interpolates 0.25 and 0.5 to give 0.375, sample 1 at L - 0.5
    // interpolates 0.5 and 1.0 to give 0.75, and sample 2 at wrapped position 0.5 interpolates 1.0
    // and 0.75 to give 0.875.
    auto v = voiceAt (L - 1.5, 100.0, 16);
    v.gain = 1.0f;
    v.panLeft = 1.0f;
    const auto left = render (v, 3);
    EXPECT_EQ (left[0], 0.375f); // between L - 2 and L - 1
    EXPECT_EQ (left[1], 0.75f); // between L - 1 and 0
    EXPECT_EQ (left[2], 0.875f); // between 0 and 1

    // A reversed voice near index 0 reads back across the wrap.
    auto back = voiceAt (0.0, 3.0, 16);
    back.reverse = true;
    back.gain = 1.0f;
    back.panLeft = 1.0f;
    back.position = 3.0; // past its end, as while releasing: offset -1
    back.releasing = false;
    // With length 3 and position 3 the reversed offset is -1, which wraps to ring index L - 1
    // holding 0.5.
    const auto behind = render (back, 1);
    EXPECT_EQ (behind[0], 0.5f);

    // Half a sample further back: between L - 2 and L - 1 (the negative
    // position -1.5 floors to -2).
    back.position = 3.5;
    back.releasing = false;
    const auto between = render (back, 1);
    EXPECT_EQ (between[0], 0.375f);
}

TEST_F (VoiceRender, SendCarriesTheVoiceOutputScaled)
{
    SliceVoice voices[SliceEngine::numVoices];
    // Voice 1 sends half its output and voice 2 sends nothing. The right ring channel is the
    // negated ramp, so sendR comes out negative.
    voices[1] = voiceAt (1000.0, 4000.0, 16);
    voices[1].gain = 1.0f;
    voices[1].reverbSend = 0.5f;
    voices[2] = voiceAt (2300.0, 4000.0, 16);
    voices[2].gain = 1.0f;

    float wetL = 0, wetR = 0, sendL = 0, sendR = 0;
    const slicer::VoiceTargets targets { &wetL, &wetR, &sendL, &sendR };
    // A single call at index 0 with one-element targets is enough to see how the voices are
    // summed.
    slicer::renderVoices (voices, ring(), targets, 0);

    // Dry output sums both voices, but the send carries only voice 1, scaled by its 0.5.
    EXPECT_FLOAT_EQ (wetL, ramp (1000) * centreGain() + ramp (2300) * centreGain());
    EXPECT_FLOAT_EQ (sendL, 0.5f * ramp (1000) * centreGain());
    EXPECT_FLOAT_EQ (sendR, -0.5f * ramp (1000) * centreGain());
}

// Compares renderVoices called per sample with renderVoiceSpan called per voice over the same
// span. Buffers are prefilled with 0.25 so that samples outside the span, and adding onto existing
// contents, both show.
TEST_F (VoiceRender, OneVoiceAtATimeMatchesSampleBySampleBitForBit)
{
    // Every stage switched on somewhere, voices that release and end inside
    // the span, and one that starts silent; the spans start mid-buffer.
    struct Case
    {
        const char* name;
        std::function<void (SliceVoice&)> set;
    };
    const Case cases[] = {
        { "plain", [] (SliceVoice&) {} },
        { "reversed, four repeats",
          [] (SliceVoice& v)
          {
              v.reverse = true;
              v.repeats = 4;
              v.segmentFade = 200.0;
          } },
        { "half rate with flutter",
          [] (SliceVoice& v)
          {
              v.rate = 0.5;
              v.flutterDepth = 0.8f;
              v.flutterPhase1 = 1.0;
              v.flutterPhase2 = 4.0;
          } },
        { "low-pass, tape and send",
          [] (SliceVoice& v)
          {
              v.filterMode = 1;
              v.filterG = 0.2f;
              v.filterK = 1.3f;
              v.tapeDrive = 3.0f;
              v.tapeNorm = 1.0f / (std::tanh (3.0f) * 1.5f);
              v.reverbSend = 0.4f;
          } },
        { "high-pass and crush",
          [] (SliceVoice& v)
          {
              v.filterMode = 2;
              v.filterG = 0.05f;
              v.filterK = 0.7f;
              v.crushHold = 5;
              v.crushLevels = 64.0f;
          } },
        { "ends within the span",
          [] (SliceVoice& v)
          {
              v.position = 1990.0;
              v.gain = 1.0f;
              v.panLeft = 0.6f;
          } },
        { "releasing",
          [] (SliceVoice& v)
          {
              v.releasing = true;
              v.gain = 0.5f;
          } },
    };

    // Buffers of 700 samples; the span covers indices 37 to 610, 574 samples.
    constexpr int n = 700, first = 37, end = 611;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The fractional start of 3000.5 makes every read interpolate. In the "ends within the
        // span" case the position of 1990 leaves 10 samples before the voice reaches its length of
        // 2000.
        auto v = voiceAt (3000.5, 2000.0, 48);
        c.set (v);

        SliceVoice bySample[SliceEngine::numVoices], byVoice[SliceEngine::numVoices];
        bySample[1] = byVoice[1] = v;
        std::vector<float> a[4], b[4];
        for (int k = 0; k < 4; ++k)
        {
            a[k].assign ((size_t) n, 0.25f);
            b[k].assign ((size_t) n, 0.25f);
        }
        const slicer::VoiceTargets sampleTargets { a[0].data(), a[1].data(), a[2].data(), a[3].data() };
        const slicer::VoiceTargets voiceTargets { b[0].data(), b[1].data(), b[2].data(), b[3].data() };

        for (int i = first; i < end; ++i)
            slicer::renderVoices (bySample, ring(), sampleTargets, i);
        // Every slot goes through the span renderer, including the default-constructed ones, which
        // must leave the buffers untouched just as they do per sample.
        for (auto& voice : byVoice)
            slicer::renderVoiceSpan (voice, ring(), voiceTargets, first, end);

        // memcmp compares bit patterns, so a differing zero sign or NaN payload also fails, not
        // just differing values.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ (std::memcmp (&a[k][(size_t) i], &b[k][(size_t) i], sizeof (float)), 0)
                    << "target " << k << " sample " << i;

        // The voice's state after the span must match too, so the next block would continue
        // identically.
        const auto& x = bySample[1];
        const auto& y = byVoice[1];
        EXPECT_EQ (x.active, y.active);
        EXPECT_EQ (x.releasing, y.releasing);
        EXPECT_EQ (x.position, y.position);
        EXPECT_EQ (x.gain, y.gain);
        EXPECT_EQ (x.flutterPhase1, y.flutterPhase1);
        EXPECT_EQ (x.s1Left, y.s1Left);
        EXPECT_EQ (x.s2Right, y.s2Right);
        EXPECT_EQ (x.crushCounter, y.crushCounter);
        EXPECT_EQ (x.crushHeldLeft, y.crushHeldLeft);
    }
}

TEST (MayReadWhatIsWritten, OnlyAVoiceJustBehindTheWritePosition)
{
    // A ring of zeros, with the same array used for both channels; only the voice's read positions
    // matter here.
    constexpr int ringLength = 100000;
    std::vector<std::atomic<float>> samples ((size_t) ringLength);
    const auto ring = slicer::ringViewOver (samples.data(), samples.data(), ringLength, 48000.0);

    struct Case
    {
        const char* name;
        double start;
        double position;
        bool reverse;
        int64_t writeStart;
        bool expected;
    };
    // Spans of 512 samples at rate 1.
    const Case cases[] = {
        { "a slice behind", 40000.0, 0.0, false, 45000, false },
        { "reaches the written samples", 44600.0, 0.0, false, 45000, true },
        { "far along its slice", 40000.0, 4700.0, false, 45000, true },
        { "reversed: reads before the segment's end", 40000.0, 4700.0, true, 45000, false },
        { "just ahead of the write position", 45300.0, 0.0, false, 45000, true },
        { "behind across the wrap", 99800.0, 0.0, false, 100, true },
        { "a start beyond the ring", 100300.0, 0.0, false, 200, true },
        { "far across the wrap", 90000.0, 0.0, false, 100, false },
    };

    for (const auto& c : cases)
    {
        SliceVoice v;
        v.active = true;
        v.start = c.start;
        v.length = 1000.0;
        v.position = c.position;
        v.reverse = c.reverse;
        EXPECT_EQ (slicer::mayReadWhatIsWritten (v, ring, c.writeStart, 512), c.expected) << c.name;
        // The same voice made inactive must never be reported as reading written samples.
        v.active = false;
        EXPECT_FALSE (slicer::mayReadWhatIsWritten (v, ring, c.writeStart, 512)) << c.name;
    }
}
