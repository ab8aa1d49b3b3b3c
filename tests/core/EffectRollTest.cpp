/*
 * Tests how slicer::rollEffects turns chance and intensity arrays into SliceVoice fields, and what
 * a whole SliceEngine then plays for each effect. The first group calls rollEffects directly with
 * a seeded juce::Random. It checks each effect's field mapping, and it replays the same draws on a
 * second generator to pin their order and count. The second group uses HeardRun to render eight
 * steps of noise with one effect at chance 1. It rebuilds the expected samples from the input with
 * reference formulas: crush rounding, tanh drive, equal-power pan, reverse and stretched reads,
 * flutter, a state-variable filter and the shared reverb. Those heard tests that depend on random
 * draws replay the engine's slice generator step by step, so each step's draws stay aligned with
 * the engine.
 */
#include "tests/core/EngineRig.h"
#include "testsupport/EngineProbe.h"

#include "core/EffectRoll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace enginetest;

namespace
{
// Default sample rate for direct rolls and heard runs; the flutter test also uses it to advance
// its phases, so it must match HeardRun's default.
constexpr double rate = 48000.0;
constexpr double pi = juce::MathConstants<double>::pi;

// Squared-sine fade with t clamped to [0, 1], used to predict the Double segment fades; for
// example t = 0.5 gives sin (pi / 4)^2 = 0.5, and t = 2 clamps to 1.
float fadeReference (double t)
{
    const auto s = (float) std::sin (juce::jlimit (0.0, 1.0, t) * pi / 2.0);
    return s * s;
}

struct PanGains
{
    float left, right;
};

// Equal-power pan scaled by sqrt 2. p = -1 gives angle 0, so left is sqrt 2 and right is 0; p = 0
// gives angle pi / 4, so each side is about 1.
PanGains panReference (float p)
{
    const auto angle = (1.0f + p) * juce::MathConstants<float>::pi / 4.0f;
    return { std::cos (angle) * std::sqrt (2.0f), std::sin (angle) * std::sqrt (2.0f) };
}

// One effect alone at chance 1.
SliceVoice rollAlone (int effect, float amount, double sampleRate = rate, juce::int64 seed = 1)
{
    // Every other effect keeps chance 0, so only this one can roll. Chance 1 always hits because
    // nextFloat stays below 1.
    std::array<float, numFx> chance {}, amounts {};
    chance[(size_t) effect] = 1.0f;
    amounts[(size_t) effect] = amount;
    SliceVoice voice;
    juce::Random random (seed);
    // The returned flags must hold exactly this effect's flag, which also shows that no other
    // effect rolled.
    EXPECT_EQ (slicer::rollEffects (voice, chance, amounts, sampleRate, random), fxFlag (effect));
    return voice;
}

// A seed whose first filter roll (one float, then the type) gives the wanted type.
juce::int64 seedForFilterType (bool lowPass, int floatsBefore = 1)
{
    // Searches seeds upward until one fits and returns the first that does. floatsBefore skips the
    // roll's float before the type bit is read.
    for (juce::int64 seed = 1;; ++seed)
    {
        juce::Random random (seed);
        for (int i = 0; i < floatsBefore; ++i)
            random.nextFloat();
        // A true bit selects filter mode 1 (low-pass) and a false bit selects mode 2, as
        // FilterTypeCutOffAndDamping checks.
        if (random.nextBool() == lowPass)
            return seed;
    }
}
} // namespace

TEST (EffectRoll, EachEffectSetsItsFieldsFromItsIntensity)
{
    struct RepeatCase
    {
        float amount;
        int repeats;
    };
    // Each pair straddles a threshold: below 0.34 gives 2 repeats, below 0.67 gives 4, and
    // anything above that gives 8.
    for (const auto& c :
         { RepeatCase { 0.0f, 2 }, { 0.3399f, 2 }, { 0.34f, 4 }, { 0.6699f, 4 }, { 0.67f, 8 }, { 1.0f, 8 } })
        EXPECT_EQ (rollAlone (fxDouble, c.amount).repeats, c.repeats) << c.amount;

    // The rate is 1 - 0.5 x intensity, so 0.5 gives 0.75 and 1 halves the speed.
    EXPECT_EQ (rollAlone (fxStretch, 0.0f).rate, 1.0);
    EXPECT_EQ (rollAlone (fxStretch, 0.5f).rate, 0.75);
    EXPECT_EQ (rollAlone (fxStretch, 1.0f).rate, 0.5);

    EXPECT_TRUE (rollAlone (fxReverse, 0.3f).reverse);
    EXPECT_EQ (rollAlone (fxReverb, 0.8f).reverbSend, 0.8f);

    // The drive is 1 + 4 x intensity, so it runs from 1 to 5.
    EXPECT_EQ (rollAlone (fxTape, 0.0f).tapeDrive, 1.0f);
    EXPECT_EQ (rollAlone (fxTape, 1.0f).tapeDrive, 5.0f);

    struct CrushCase
    {
        float amount;
        int hold;
        float levels;
    };
    // Quantiser levels fall from 65536 at intensity 0 to 1024 at 0.5 and 16 at 1, a factor of 64
    // for each half step of intensity.
    for (const auto& c : { CrushCase { 0.0f, 1, 65536.0f }, { 0.5f, 8, 1024.0f }, { 1.0f, 16, 16.0f } })
    {
        const auto voice = rollAlone (fxCrush, c.amount);
        EXPECT_EQ (voice.crushHold, c.hold) << c.amount;
        EXPECT_FLOAT_EQ (voice.crushLevels, c.levels) << c.amount;
    }

    // Unrolled effects keep the defaults: centred pan, nothing else.
    const auto plain = rollAlone (fxReverb, 0.0f);
    // Reverb at intensity 0 still rolls, but it sends nothing, so every other field shows its
    // plain default.
    EXPECT_EQ (plain.repeats, 1);
    EXPECT_EQ (plain.rate, 1.0);
    EXPECT_FALSE (plain.reverse);
    EXPECT_EQ (plain.filterMode, 0);
    EXPECT_EQ (plain.flutterDepth, 0.0f);
    EXPECT_EQ (plain.tapeDrive, 0.0f);
    EXPECT_EQ (plain.crushHold, 0);
    // The two sides are checked against different references: left against centreGain(), right
    // against the centred reference pan.
    EXPECT_EQ (plain.panLeft, centreGain());
    EXPECT_EQ (plain.panRight, panReference (0.0f).right);
}

TEST (EffectRoll, FilterTypeCutOffAndDamping)
{
    struct Case
    {
        double sampleRate;
        bool lowPass;
        float amount;
        double cutoff;
        float damping;
    };

    // Low-pass cutoff is 20000 x 0.01^a and high-pass is 20 x 150^a, capped at 0.45 x the sample
    // rate. Damping K is 2 - 1.4a, so a = 0.5 gives 1.3.
    const Case cases[] = {
        { 48000.0, true, 1.0f, 200.0, 0.6f },
        { 48000.0, false, 1.0f, 3000.0, 0.6f },
        { 48000.0, true, 0.0f, 20000.0, 2.0f },
        { 48000.0, false, 0.0f, 20.0, 2.0f },
        { 8000.0, true, 0.0f, 3600.0, 2.0f }, // limited to 0.45 x the sample rate
        { 44100.0, true, 0.5f, 2000.0, 1.3f }, // 20000 x 0.01^0.5
        { 44100.0, false, 0.5f, 20.0 * std::sqrt (150.0), 1.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz, low-pass " << c.lowPass << ", a " << c.amount);
        // The seed fixes the type bit that follows the roll float, so each case gets the filter
        // type it expects.
        const auto voice = rollAlone (fxFilter, c.amount, c.sampleRate, seedForFilterType (c.lowPass));
        EXPECT_EQ (voice.filterMode, c.lowPass ? 1 : 2);
        // G is the prewarped coefficient tan (pi x fc / fs), compared with a small tolerance
        // because the engine works in float.
        EXPECT_NEAR (voice.filterG, std::tan (pi * c.cutoff / c.sampleRate), 1.0e-5);
        EXPECT_FLOAT_EQ (voice.filterK, c.damping);
    }
}

TEST (EffectRoll, PanAtIntensityZeroStaysCentredButDrawsItsPosition)
{
    std::array<float, numFx> chance {}, amount {};
    chance[fxPan] = 1.0f;
    SliceVoice voice;
    juce::Random random (42), reference (42);

    EXPECT_EQ (slicer::rollEffects (voice, chance, amount, rate, random), fxFlag (fxPan));
    EXPECT_EQ (voice.panLeft, centreGain());
    EXPECT_EQ (voice.panRight, panReference (0.0f).right);

    // Skipping the roll float and the position float must leave both generators at the same point.
    // This proves that pan draws its position even at intensity 0, and that it draws nothing more.
    reference.nextFloat();
    reference.nextFloat();
    EXPECT_EQ (random.nextInt(), reference.nextInt());
}

TEST (EffectRoll, NoChanceDrawsNothingAndGivesNoFlags)
{
    std::array<float, numFx> chance {}, amount {};
    chance.fill (0.0f);
    // A negative chance must count as no chance, just like 0.
    chance[fxCrush] = -1.0f;
    amount.fill (1.0f);
    SliceVoice voice;
    juce::Random random (9), reference (9);
    EXPECT_EQ (slicer::rollEffects (voice, chance, amount, rate, random), 0);
    // The next values agree only if rollEffects drew nothing at all.
    EXPECT_EQ (random.nextInt(), reference.nextInt());
}

TEST (EffectRoll, DrawsInTheFixedOrderWithEachEffectsExtraDraws)
{
    // Crush has chance 0 so it never rolls. Double's amount of 0.5 gives 4 repeats.
    const std::array<float, numFx> chance { 0.5f, 0.3f, 0.7f, 0.5f, 0.5f, 0.6f, 0.4f, 0.5f, 0.0f };
    const std::array<float, numFx> amount { 0.5f, 0.8f, 0.2f, 0.9f, 0.4f, 0.7f, 0.6f, 0.3f, 1.0f };
    int seenFlags = 0;

    for (juce::int64 seed = 1; seed <= 200; ++seed)
    {
        SCOPED_TRACE (testing::Message() << "seed " << seed);
        SliceVoice voice;
        juce::Random random (seed);
        const auto flags = slicer::rollEffects (voice, chance, amount, rate, random);

        // The same draws replayed: double, stretch, reverse, pan (+ position),
        // reverb, filter (+ type), flutter (+ two phases), tape, crush.
        juce::Random reference (seed);
        int expected = 0;
        // Mirrors the engine's rule: a chance that is not positive draws nothing, and otherwise
        // the effect hits when the chance is above the drawn float.
        const auto roll = [&] (int fx)
        {
            if (! (chance[(size_t) fx] > 0.0f))
                return false;
            const bool hit = chance[(size_t) fx] > reference.nextFloat();
            expected |= hit ? fxFlag (fx) : 0;
            return hit;
        };

        EXPECT_EQ (voice.repeats, roll (fxDouble) ? 4 : 1);
        EXPECT_EQ (voice.rate, roll (fxStretch) ? 1.0 - 0.5 * (double) amount[fxStretch] : 1.0);
        EXPECT_EQ (voice.reverse, roll (fxReverse));

        // The position is uniform in [-1, 1) scaled by the intensity, drawn only after the pan
        // roll hits.
        const auto pan = roll (fxPan) ? (2.0f * reference.nextFloat() - 1.0f) * amount[fxPan] : 0.0f;
        EXPECT_FLOAT_EQ (voice.panLeft, panReference (pan).left);
        EXPECT_FLOAT_EQ (voice.panRight, panReference (pan).right);

        EXPECT_EQ (voice.reverbSend, roll (fxReverb) ? amount[fxReverb] : 0.0f);

        if (roll (fxFilter))
        {
            EXPECT_EQ (voice.filterMode, reference.nextBool() ? 1 : 2);
        }
        else
        {
            EXPECT_EQ (voice.filterMode, 0);
        }

        if (roll (fxFlutter))
        {
            EXPECT_EQ (voice.flutterDepth, amount[fxFlutter]);
            // The two flutter phases are drawn in [0, 2 pi) in this order, right after the flutter
            // roll.
            EXPECT_DOUBLE_EQ (voice.flutterPhase1, reference.nextDouble() * 2.0 * pi);
            EXPECT_DOUBLE_EQ (voice.flutterPhase2, reference.nextDouble() * 2.0 * pi);
        }
        else
        {
            EXPECT_EQ (voice.flutterDepth, 0.0f);
        }

        EXPECT_EQ (voice.tapeDrive, roll (fxTape) ? 1.0f + 4.0f * amount[fxTape] : 0.0f);
        EXPECT_FALSE (roll (fxCrush));
        EXPECT_EQ (voice.crushHold, 0);

        EXPECT_EQ (flags, expected);
        // The generators agree afterwards only if the engine made exactly as many draws as the
        // replay.
        EXPECT_EQ (random.nextInt(), reference.nextInt()); // the same number of draws
        seenFlags |= flags;
    }

    EXPECT_EQ (seenFlags, 0xff); // every effect but crush was rolled at least once
}

// ---------------------------------------------------------------------------
// Each effect heard alone at chance 1. The rig plays the input one window
// (16384 samples) late: at step j >= 4 the slice is input [4096 (j - 4), +4096).
// Past the 64-sample crossfade only that slice's voice sounds.

namespace
{
// Renders one engine over eight steps of noise with a seeded slice generator, in fixed 512-sample
// blocks with the host playing at the exact tempo. An effect below 0 leaves all chances at their
// plain settings. The noise seed is 21 + seed, so different seeds also give different input.
struct HeardRun
{
    HeardRun (int effect, float amount, juce::int64 seed, double sampleRate = rate)
    {
        engine = std::make_unique<SliceEngine>();
        EXPECT_TRUE (engine->prepare (sampleRate, 512));
        EngineProbe::sliceRandom (*engine).setSeed (seed);
        auto settings = plainSettings (sampleRate);
        if (effect >= 0)
        {
            settings.chance[(size_t) effect] = 1.0f;
            settings.amount[(size_t) effect] = amount;
        }
        input = noise (8 * stepSamples, 21 + seed);
        out = run (*engine, settings, input, &input, exactTempo (sampleRate), Clock::hostPlaying, fixedBlocks (512));
    }

    // The input sample at a ring index: the ring holds the input, and its
    // end (before index 0) was never written.
    float x (double index) const
    {
        // Indices outside the input read 0, which covers negative ring positions that were never
        // written.
        return index >= 0.0 && index < (double) input.size() ? input[(size_t) index] : 0.0f;
    }

    // Linear interpolation between the floor sample and the next one; for example p = 10.25 gives
    // x(10) + 0.25 x (x(11) - x(10)).
    float interpolated (double p) const
    {
        const auto i0 = std::floor (p);
        const auto a = x (i0), b = x (i0 + 1);
        return a + (b - a) * (float) (p - i0);
    }

    std::unique_ptr<SliceEngine> engine;
    std::vector<float> input;
    Output out;
};

// With eight steps of input, steps 4 to 7 are the only ones that play a slice of it.
constexpr int firstHeardStep = 4;
constexpr int lastHeardStep = 7;

// Step 4 reads from input index 0, and each later step starts one step further on.
int plainStartOf (int step) { return (step - slicesPerWindow) * stepSamples; }
} // namespace

TEST (EffectHeard, BitcrushHoldsRoundedValues)
{
    const HeardRun r (fxCrush, 0.5f, 1); // hold 8, 1024 levels
    for (int step = firstHeardStep; step <= lastHeardStep; ++step)
        for (int t = fadeSamples; t < stepSamples; ++t)
        {
            // t - t % 8 steps back to the first sample of its 8-sample group, so t = 13 holds the
            // sample at offset 8.
            const auto held = r.x (plainStartOf (step) + t - t % 8);
            // Rounds the held value to the nearest 1/1024 before the centre pan gain is applied.
            const auto expected = std::round (held * 1024.0f) / 1024.0f * centreGain();
            ASSERT_FLOAT_EQ (r.out.left[(size_t) (step * stepSamples + t)], expected) << step << " " << t;
        }
}

TEST (EffectHeard, TapeDriveIsNormalisedTanh)
{
    const HeardRun r (fxTape, 0.5f, 2); // drive 3
    // The normalisation expected for drive 3; the loop checks every seventh sample against it
    // within 2e-6.
    const auto norm = 1.0 / (std::tanh (3.0) * 1.5);
    for (int step = firstHeardStep; step <= lastHeardStep; ++step)
        for (int t = fadeSamples; t < stepSamples; t += 7)
        {
            const auto expected = std::tanh (3.0 * r.x (plainStartOf (step) + t)) * norm * centreGain();
            ASSERT_NEAR (r.out.right[(size_t) (step * stepSamples + t)], expected, 2.0e-6) << step << " " << t;
        }

    // Drive 1 gives tanh (x) / tanh (1): full scale stays full scale.
    auto voice = rollAlone (fxTape, 0.0f);
    const auto d = voice.tapeDrive;
    EXPECT_EQ (d, 1.0f);
    // With drive 1, tapeNorm must bring a full-scale input back to 1.
    EXPECT_NEAR (std::tanh (d * 1.0f) * voice.tapeNorm, 1.0f, 1.0e-6f);
}

TEST (EffectHeard, PanGainsFollowTheDrawnPosition)
{
    constexpr juce::int64 seed = 3;
    const HeardRun r (fxPan, 1.0f, seed);

    // Replays three floats per step (the slice test, the pan roll and the position), including the
    // silent steps 0 to 3, so the gains line up with each heard step.
    juce::Random reference (seed);
    for (int step = 0; step <= lastHeardStep; ++step)
    {
        reference.nextFloat(); // slice test
        reference.nextFloat(); // pan roll
        const auto gains = panReference (2.0f * reference.nextFloat() - 1.0f);
        if (step < firstHeardStep)
            continue;

        for (int t = fadeSamples; t < stepSamples; t += 5)
        {
            const auto x = r.x (plainStartOf (step) + t);
            const auto s = (size_t) (step * stepSamples + t);
            ASSERT_FLOAT_EQ (r.out.left[s], x * gains.left) << step << " " << t;
            ASSERT_FLOAT_EQ (r.out.right[s], x * gains.right) << step << " " << t;
        }
    }
}

TEST (EffectHeard, ReverseReadsTheAlignedSliceBackwards)
{
    const HeardRun r (fxReverse, 0.5f, 4);
    for (int step = firstHeardStep; step <= lastHeardStep; ++step)
    {
        // The quiet-point search for a reversed slice starts from its last sample, not its first.
        const double first = plainStartOf (step) + stepSamples - 1;
        const auto start = plainStartOf (step) + quietestOffset (*r.engine, first);
        for (int t = fadeSamples; t < stepSamples; ++t)
            ASSERT_EQ (r.out.left[(size_t) (step * stepSamples + t)], r.x (start + stepSamples - 1 - t) * centreGain())
                << step << " " << t;
    }
}

TEST (EffectHeard, DoubleReplaysTheFirstQuarterWithSegmentFades)
{
    // Each 1024-sample segment replays the start of the aligned slice. The first segment has no
    // fade-in and the last has no fade-out; at t = 1030 (segment 1, x = 6) the gain is
    // fadeReference (6 / 64).
    const HeardRun r (fxDouble, 0.5f, 5); // 4 repeats of 1024, segment fade min (256, 64)
    for (int step = firstHeardStep; step <= lastHeardStep; ++step)
    {
        const auto start = plainStartOf (step) + quietestOffset (*r.engine, plainStartOf (step));
        for (int t = fadeSamples; t < stepSamples; ++t)
        {
            const int segment = t / 1024, x = t % 1024;
            float g = 1.0f;
            if (segment > 0)
                g = fadeReference (x / 64.0);
            if (segment < 3)
                g *= fadeReference ((1024 - x) / 64.0);
            ASSERT_NEAR (r.out.left[(size_t) (step * stepSamples + t)], g * r.x (start + x) * centreGain(), 1.0e-6)
                << step << " " << t;
        }
    }
}

TEST (EffectHeard, StretchReadsAtTheReducedRate)
{
    const HeardRun r (fxStretch, 1.0f, 6); // rate 0.5
    for (int step = firstHeardStep; step <= lastHeardStep; ++step)
    {
        const auto start = plainStartOf (step) + quietestOffset (*r.engine, plainStartOf (step));
        // At rate 0.5, output sample t reads the interpolated input at start + 0.5t, so a slice
        // covers only half its length of input.
        for (int t = fadeSamples; t < stepSamples; ++t)
            ASSERT_FLOAT_EQ (r.out.left[(size_t) (step * stepSamples + t)],
                             r.interpolated (start + 0.5 * t) * centreGain())
                << step << " " << t;
    }
}

TEST (EffectHeard, FlutterModulatesTheRateWithTwoSines)
{
    constexpr juce::int64 seed = 7;
    const HeardRun r (fxFlutter, 1.0f, seed);

    juce::Random reference (seed);
    for (int step = 0; step <= lastHeardStep; ++step)
    {
        reference.nextFloat(); // slice test
        reference.nextFloat(); // flutter roll
        // Both phases are drawn every step, silent steps included, to keep the reference aligned
        // with the engine's draws.
        auto phase1 = reference.nextDouble() * 2.0 * pi;
        auto phase2 = reference.nextDouble() * 2.0 * pi;
        if (step < firstHeardStep)
            continue;

        const auto start = plainStartOf (step) + quietestOffset (*r.engine, plainStartOf (step));
        double position = 0.0;
        double largestDrift = 0.0;
        // Until the voice passes its length and starts its own release.
        for (int t = 0; t < stepSamples && position < stepSamples; ++t)
        {
            // The phases advance before the rate is computed, so even the first step of position
            // already carries one increment of each sine.
            phase1 += 2.0 * pi * 6.0 / rate;
            phase2 += 2.0 * pi * 0.9 / rate;
            if (t >= fadeSamples)
            {
                ASSERT_NEAR (r.out.left[(size_t) (step * stepSamples + t)],
                             r.interpolated (start + position) * centreGain(), 1.0e-5)
                    << step << " " << t;
            }
            // The read speed is 1 plus a 6 Hz sine of depth 0.012 and a 0.9 Hz sine of depth 0.03;
            // each sample's position comes from the speeds summed before it.
            position += 1.0 + (0.012 * std::sin (phase1) + 0.03 * std::sin (phase2));
            largestDrift = juce::jmax (largestDrift, std::abs (position - (t + 1)));
        }
        // A drift beyond one sample shows the modulation is really heard and not lost in the
        // tolerance.
        EXPECT_GT (largestDrift, 1.0); // the flutter is really there
    }
}

TEST (EffectHeard, FilterIsTheStateVariableFilterOfTheDrawnType)
{
    struct Case
    {
        double sampleRate;
        float amount;
    };

    // Resonant low-pass at 200 Hz or high-pass at 3000 Hz; and at 8 kHz the
    // open low-pass limited to 3600 Hz, K = 2.
    for (const auto& c : { Case { 48000.0, 1.0f }, Case { 8000.0, 0.0f } })
    {
        SCOPED_TRACE (testing::Message() << c.sampleRate << " Hz");
        constexpr juce::int64 seed = 8;
        const HeardRun r (fxFilter, c.amount, seed, c.sampleRate);

        juce::Random reference (seed);
        int lowPasses = 0;
        for (int step = 0; step <= lastHeardStep; ++step)
        {
            reference.nextFloat(); // slice test
            reference.nextFloat(); // filter roll
            const bool lowPass = reference.nextBool();
            if (step < firstHeardStep)
                continue;
            lowPasses += lowPass ? 1 : 0;

            const auto cutoff = juce::jmin (lowPass ? 20000.0 * std::pow (0.01, (double) c.amount)
                                                    : 20.0 * std::pow (150.0, (double) c.amount),
                                            0.45 * c.sampleRate);
            const auto G = (float) std::tan (pi * cutoff / c.sampleRate);
            const auto K = 2.0f - 1.4f * c.amount;
            // The filter state starts at zero for each step, matching a fresh voice per slice.
            float s1 = 0.0f, s2 = 0.0f;

            for (int t = 0; t < stepSamples; ++t)
            {
                const auto in = r.x (plainStartOf (step) + t);
                // One step of the state-variable filter: the high-pass output comes first, then
                // each integrator gives band- and low-pass, and s = 2v - s updates each state.
                const auto hp = (in - (K + G) * s1 - s2) / (1.0f + G * K + G * G);
                const auto bp = hp * G + s1;
                s1 = hp * G + bp;
                const auto lp = bp * G + s2;
                s2 = bp * G + lp;
                if (t >= fadeSamples)
                {
                    ASSERT_NEAR (r.out.left[(size_t) (step * stepSamples + t)], (lowPass ? lp : hp) * centreGain(),
                                 1.0e-5)
                        << step << " " << t;
                }
            }
        }
        // Ensures at least one heard step took the low-pass branch.
        EXPECT_GT (lowPasses, 0);
    }
}

TEST (EffectHeard, ReverbSendAddsTheSharedReverbOfTheVoices)
{
    // The same seed gives the same slices, so the two runs differ only by the reverb send at 1.
    const HeardRun dry (-1, 0.0f, 9);
    const HeardRun sent (fxReverb, 1.0f, 9);

    // The voices alone: silence in the first window, then the dry run's output.
    std::vector<float> left = dry.out.left, right = dry.out.right;
    // During the first window no voice plays, so the reverb is fed silence.
    std::fill (left.begin(), left.begin() + windowSamples, 0.0f);
    std::fill (right.begin(), right.begin() + windowSamples, 0.0f);

    juce::Reverb reverb;
    reverb.setParameters (SliceEngine::reverbParameters());
    reverb.setSampleRate (rate);
    reverb.reset();

    auto tailLeft = left, tailRight = right;
    // Runs the engine's reverb settings over the dry voices; at send 1 the engine output should be
    // the voices plus this tail.
    reverb.processStereo (tailLeft.data(), tailRight.data(), (int) tailLeft.size());

    double tailEnergy = 0.0;
    for (size_t s = windowSamples; s < left.size(); ++s)
    {
        ASSERT_NEAR (sent.out.left[s], left[s] + tailLeft[s], 1.0e-5) << s;
        ASSERT_NEAR (sent.out.right[s], right[s] + tailRight[s], 1.0e-5) << s;
        tailEnergy += tailLeft[s] * tailLeft[s];
    }
    // The tail must carry real energy, so that the comparison above is not trivial.
    EXPECT_GT (tailEnergy, 1.0);
}
