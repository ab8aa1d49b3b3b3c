/*
 * Tests for qv::vary::Model, which offsets parameter values by random amounts that change on a
 * tempo-synced step. The tests attach the model to a small processor with one parameter of each
 * kind, set per-entry ranges, and drive the model block by block through advance() with host
 * transport readings. They then check apply(), the step clock, the drawn targets and the glide
 * toward them, and restore(). VaryProbe reads and writes the model's inner state (offsets, from
 * and target offsets, glide, last step, sample counter, generator state) so each test can check it
 * directly. After a range is written directly, countActive() must run so that activeCount matches
 * what advance() sees.
 */
#include "vary/VaryModel.h"
#include "testsupport/VaryProbe.h"
#include "testsupport/stubs/StubProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// A parameter that is not a RangedAudioParameter: the model cannot vary it.
class PlainParameter final : public juce::AudioProcessorParameter
{
public:
    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "plain"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }

private:
    float value = 0.0f;
};

// A tiny processor with one parameter of each kind the model tells apart.
class TinyProcessor final : public StubProcessor
{
public:
    // The enumerators follow the order of the addParameter calls in the constructor, so each one
    // is also the parameter's index in getParameters() and the model's entry index; numParameters
    // is 7.
    enum Index
    {
        floatIndex = 0, // 0..1, steps of 0.01
        choiceIndex,
        boolIndex,
        intIndex, // 0..10
        steppedIndex, // 0..100, steps of 5
        smoothIndex, // 0..1, continuous
        plainIndex,
        numParameters
    };

    TinyProcessor()
    {
        // Built from the min, max and default arguments alone, so no interval is given here, yet
        // the snapping case in ApplyMovesOnTheNormalisedScaleClampsAndSnaps expects results on a
        // 0.01 grid.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "f", 1 }, "F", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterChoice (juce::ParameterID { "c", 1 }, "C", { "a", "b", "c" }, 0));
        addParameter (new juce::AudioParameterBool (juce::ParameterID { "b", 1 }, "B", false));
        addParameter (new juce::AudioParameterInt (juce::ParameterID { "i", 1 }, "I", 0, 10, 5));
        // Interval 5 over 0..100: normalised 0.533 maps to 53.3 and snaps to 55, as the stepped
        // case below traces.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "s", 1 }, "S",
                                                     juce::NormalisableRange<float> (0.0f, 100.0f, 5.0f), 50.0f));
        // No interval, so apply() results on this entry are not snapped; the "continuous" case
        // expects exactly 0.34.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "g", 1 }, "G",
                                                     juce::NormalisableRange<float> (0.0f, 1.0f), 0.5f));
        // Not ranged, so the model cannot place it on a normalised scale; the attach test expects
        // its entry to be null.
        addParameter (new PlainParameter());
    }
};

// The target generator as it should be: xorshift32 (13, 17, 5), the top 24
// bits scaled to [-1, 1).
struct ReferenceGenerator
{
    // Takes the seed as its state unchanged, with no zero substitution, so it matches the model
    // only for a nonzero seed such as the fixture's.
    explicit ReferenceGenerator (uint32_t seed) : state (seed) {}

    // Three shift-xor steps update state in place, and then state >> 8 keeps the top 24 bits, 0 to
    // 16777215. Multiplying by 2^-23 gives 0 up to just under 2, and subtracting 1 gives [-1, 1).
    // For example, top bits of 0 give -1 and top bits of 2^23 give 0.
    float next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return (float) (state >> 8) * std::ldexp (1.0f, -23) - 1.0f;
    }

    // Public so tests can compare it with VaryProbe::rngState after each step, which shows the
    // model made exactly as many draws as the reference.
    uint32_t state;
};

// Passes the tempo, the position in quarter notes and true for playing to HostTransport::read.
tempo::HostTransport playing (double ppq, double bpm = 120.0) { return tempo::HostTransport::read (bpm, ppq, true); }

// Passes an empty position and false, so the model has no host position to use and must count
// beats from its own sample counter.
tempo::HostTransport stopped (double bpm = 120.0) { return tempo::HostTransport::read (bpm, {}, false); }

constexpr double rate48k = 48000.0;
// At 120 bpm a 10 ms block covers 0.01 s × 2 beats per second = 0.02 quarter notes, the figure
// many tests below step by.
constexpr int block = 480; // 10 ms at 48 kHz

class VaryModelTest : public ::testing::Test
{
protected:
    // Every test in this fixture starts from an attached model whose generator state is seed,
    // which ReferenceGenerator reproduces draw by draw.
    void SetUp() override
    {
        model.attach (processor);
        model.setSeed (seed);
    }

    // Writes the range through the probe and then recounts, because advance() and the stopped-host
    // counter follow activeCount rather than the ranges themselves.
    void setRange (int index, float range)
    {
        VaryProbe::set (model.ranges[(size_t) index], range);
        model.countActive();
    }

    static constexpr uint32_t seed = 0x12345678u;
    TinyProcessor processor;
    qv::vary::Model model;
};
} // namespace

TEST (VaryDivisions, TableHoldsSeventeenDivisionsInOrder)
{
    struct Expected
    {
        const char* label;
        double beats;
    };
    // Beats count quarter notes. A triplet is two thirds of its plain note (1/8 T = 0.5 × 2/3 =
    // 1/3), and a dotted note is 1.5 times its plain note (1/16 D = 0.25 × 1.5 = 0.375). So the
    // list is not sorted by length: 1/16 D comes before the shorter 1/8 T.
    const Expected expected[] = {
        { "1/64", 0.0625 }, { "1/32 T", 1.0 / 12.0 }, { "1/32", 0.125 },      { "1/16 T", 1.0 / 6.0 },
        { "1/16", 0.25 },   { "1/16 D", 0.375 },      { "1/8 T", 1.0 / 3.0 }, { "1/8", 0.5 },
        { "1/8 D", 0.75 },  { "1/4 T", 2.0 / 3.0 },   { "1/4", 1.0 },         { "1/4 D", 1.5 },
        { "1/2", 2.0 },     { "1/1", 4.0 },           { "2 bar", 8.0 },       { "4 bar", 16.0 },
        { "8 bar", 32.0 },
    };

    const auto& table = qv::vary::divisions();
    ASSERT_EQ (table.size(), std::size (expected));
    for (size_t i = 0; i < table.size(); ++i)
    {
        EXPECT_STREQ (table[i].label, expected[i].label) << "index " << i;
        EXPECT_DOUBLE_EQ (table[i].beats, expected[i].beats) << "index " << i;
    }
    // The default rate index points at "1/1", the 14th entry (index 13), which the rate and
    // restore tests expect as the fallback.
    EXPECT_STREQ (table[(size_t) qv::vary::defaultRateIndex].label, "1/1");
    // Each call returns the same table object, not a fresh copy.
    EXPECT_EQ (&table, &qv::vary::divisions());
}

TEST (VaryModelAttach, BuildsOneEntryPerParameterAndNullsWhatCannotVary)
{
    TinyProcessor processor;
    qv::vary::Model model;
    EXPECT_TRUE (model.isDetached());

    // Dirty range, live offset and active count before attaching, so the checks after attach()
    // show that it clears them.
    VaryProbe::set (model.ranges[0], 0.3f);
    VaryProbe::set (model.liveOffsets[0], 0.7f);
    VaryProbe::set (model.activeCount, 4);
    model.attach (processor);

    EXPECT_FALSE (model.isDetached());
    ASSERT_EQ (model.size(), (int) TinyProcessor::numParameters);
    EXPECT_EQ (model.parameterAt ((int) TinyProcessor::floatIndex),
               processor.getParameters()[TinyProcessor::floatIndex]);
    // Choice and bool parameters are ranged in JUCE, yet the model is expected to null them as
    // well. Only the float, int and stepped float entries are kept.
    EXPECT_EQ (model.parameterAt ((int) TinyProcessor::choiceIndex), nullptr);
    EXPECT_EQ (model.parameterAt ((int) TinyProcessor::boolIndex), nullptr);
    EXPECT_NE (model.parameterAt ((int) TinyProcessor::intIndex), nullptr);
    EXPECT_NE (model.parameterAt ((int) TinyProcessor::steppedIndex), nullptr);
    EXPECT_EQ (model.parameterAt ((int) TinyProcessor::plainIndex), nullptr);

    // The integer mask marks only the int entry; the stepped float has a grid of 5 but is not
    // treated as an integer.
    for (int i = 0; i < TinyProcessor::numParameters; ++i)
        EXPECT_EQ (VaryProbe::integerMask (model)[i], i == TinyProcessor::intIndex) << "index " << i;

    EXPECT_EQ (model.ranges[0].load(), 0.0f);
    EXPECT_EQ (model.liveOffsets[0].load(), 0.0f);
    EXPECT_EQ (model.activeCount.load(), 0);
}

// Ids must match exactly: "F" is the float parameter's name, not its id. Ids of entries that
// attach() nulled, unknown ids and any lookup on a never-attached model all give -1.
TEST_F (VaryModelTest, IndexOfFindsOnlyVariableParametersByExactId)
{
    EXPECT_EQ (model.indexOf ("f"), TinyProcessor::floatIndex);
    EXPECT_EQ (model.indexOf ("i"), TinyProcessor::intIndex);
    EXPECT_EQ (model.indexOf ("g"), TinyProcessor::smoothIndex);
    EXPECT_EQ (model.indexOf ("c"), -1);
    EXPECT_EQ (model.indexOf ("b"), -1);
    EXPECT_EQ (model.indexOf ("F"), -1);
    EXPECT_EQ (model.indexOf (""), -1);
    EXPECT_EQ (model.indexOf ("missing"), -1);

    qv::vary::Model empty;
    EXPECT_EQ (empty.indexOf ("f"), -1);
}

TEST_F (VaryModelTest, CountActiveCountsRangesAboveZeroWithinTheList)
{
    // Only strictly positive ranges count. The negative range is left out, and entry 100 lies past
    // the processor's seven parameters, so the expected count is 2.
    VaryProbe::set (model.ranges[TinyProcessor::floatIndex], 0.2f);
    VaryProbe::set (model.ranges[TinyProcessor::smoothIndex], 0.5f);
    VaryProbe::set (model.ranges[TinyProcessor::intIndex], -0.1f);
    VaryProbe::set (model.ranges[100], 0.3f); // beyond the processor's parameters
    model.countActive();
    EXPECT_EQ (model.activeCount.load(), 2);
}

TEST_F (VaryModelTest, WithNoRangeValuesPassUnchangedAndOffsetsStayZero)
{
    juce::Random random (7);
    // The positions jump by 0.37 quarter notes per block, which would cross many steps if anything
    // were active.
    for (int n = 0; n < 200; ++n)
        model.advance (rate48k, playing (n * 0.37), block);

    for (int i = 0; i < qv::vary::maxParameters; ++i)
    {
        EXPECT_EQ (VaryProbe::offsets (model)[(size_t) i], 0.0f);
        EXPECT_EQ (model.liveOffsets[(size_t) i].load(), 0.0f);
    }

    // Indexes run from -2 to 8, two past each end of the list, so out-of-bounds indexes are also
    // expected to pass the value through untouched.
    for (int index = -2; index < TinyProcessor::numParameters + 2; ++index)
        for (int n = 0; n < 20; ++n)
        {
            const auto value = random.nextFloat() * 10.0f - 5.0f;
            EXPECT_EQ (model.apply (index, value), value);
        }

    // No target is ever drawn while nothing varies.
    EXPECT_EQ (VaryProbe::rngState (model), seed);
}

TEST_F (VaryModelTest, ApplyLeavesValuesUnchangedWhereNothingVaries)
{
    struct Case
    {
        const char* what;
        int index;
        float range;
        float offset;
    };
    const Case cases[] = {
        { "negative index", -1, 0.5f, 0.5f },
        { "index 256", 256, 0.5f, 0.5f },
        { "huge index", 100000, 0.5f, 0.5f },
        { "index beyond the list", TinyProcessor::numParameters, 0.5f, 0.5f },
        { "choice entry", TinyProcessor::choiceIndex, 0.5f, 0.5f },
        { "bool entry", TinyProcessor::boolIndex, 0.5f, 0.5f },
        { "plain parameter", TinyProcessor::plainIndex, 0.5f, 0.5f },
        { "offset exactly 0", TinyProcessor::floatIndex, 0.5f, 0.0f },
        { "range 0", TinyProcessor::floatIndex, 0.0f, 0.5f },
        { "negative range", TinyProcessor::floatIndex, -0.3f, 0.5f },
    };

    // Each case sets one range and one offset on its own and resets the range afterward, so no
    // case sees another's range.
    for (const auto& c : cases)
    {
        std::array<float, qv::vary::maxParameters> offsets {};
        // Only in-bounds indexes can be written into the arrays; the out-of-bounds cases test
        // apply()'s own handling of a bad index.
        if (c.index >= 0 && c.index < qv::vary::maxParameters)
        {
            VaryProbe::set (model.ranges[(size_t) c.index], c.range);
            offsets[(size_t) c.index] = c.offset;
        }

        EXPECT_EQ (model.apply (c.index, 0.37f, offsets), 0.37f) << c.what;

        if (c.index >= 0 && c.index < qv::vary::maxParameters)
            VaryProbe::set (model.ranges[(size_t) c.index], 0.0f);
    }
}

TEST_F (VaryModelTest, ApplyMovesOnTheNormalisedScaleClampsAndSnaps)
{
    struct Case
    {
        const char* what;
        int index;
        float value;
        float range;
        float offset;
        float expected;
    };
    // The rule traced in each case: normalise the value, add offset × range, clamp to [0, 1],
    // convert back, then snap to the parameter's grid or round to an integer.
    const Case cases[] = {
        // 0.3 + 0.5 x 0.2 = 0.4
        { "up within range", TinyProcessor::floatIndex, 0.3f, 0.2f, 0.5f, 0.4f },
        // 0.8 - 0.5 x 0.4 = 0.6
        { "down within range", TinyProcessor::floatIndex, 0.8f, 0.4f, -0.5f, 0.6f },
        // 0.9 + 0.9 x 0.5 = 1.35, clamped to 1
        { "clamped at the top", TinyProcessor::floatIndex, 0.9f, 0.5f, 0.9f, 1.0f },
        // 0.1 - 0.9 x 0.5 = -0.35, clamped to 0
        { "clamped at the bottom", TinyProcessor::floatIndex, 0.1f, 0.5f, -0.9f, 0.0f },
        // 0.5 + 0.123 x 0.1 = 0.5123, on the 0.01 grid 0.51
        { "snapped to 0.01", TinyProcessor::floatIndex, 0.5f, 0.1f, 0.123f, 0.51f },
        // 50 / 100 + 0.33 x 0.1 = 0.533 -> 53.3, on the grid of 5 gives 55
        { "stepped float stays on its steps", TinyProcessor::steppedIndex, 50.0f, 0.1f, 0.33f, 55.0f },
        // 5 / 10 + 0.37 x 0.5 = 0.685 -> 6.85, rounded to 7
        { "integer rounded", TinyProcessor::intIndex, 5.0f, 0.5f, 0.37f, 7.0f },
        // 5 / 10 - 0.25 x 0.5 = 0.375 -> 3.75, rounded to 4
        { "integer rounded down the scale", TinyProcessor::intIndex, 5.0f, 0.5f, -0.25f, 4.0f },
        // 0.25 + 0.3 x 0.3 = 0.34 on a continuous range
        { "continuous", TinyProcessor::smoothIndex, 0.25f, 0.3f, 0.3f, 0.34f },
    };

    for (const auto& c : cases)
    {
        std::array<float, qv::vary::maxParameters> offsets {};
        offsets[(size_t) c.index] = c.offset;
        VaryProbe::set (model.ranges[(size_t) c.index], c.range);

        // The tolerance covers float error in normalising and converting back. The snapped results
        // are still expected to land on the grid value.
        EXPECT_NEAR (model.apply (c.index, c.value, offsets), c.expected, 1.0e-5f) << c.what;

        VaryProbe::set (model.ranges[(size_t) c.index], 0.0f);
    }
}

TEST_F (VaryModelTest, ApplyKeepsSteppedAndIntegerValuesOnTheirSteps)
{
    juce::Random random (99);
    VaryProbe::set (model.ranges[TinyProcessor::steppedIndex], 0.5f);
    VaryProbe::set (model.ranges[TinyProcessor::intIndex], 0.5f);

    for (int n = 0; n < 500; ++n)
    {
        std::array<float, qv::vary::maxParameters> offsets {};
        // Offsets are drawn from [-1, 1), the same span the model's targets cover. Inputs are
        // valid grid values: multiples of 5 up to 100, and integers 0 to 10.
        offsets[TinyProcessor::steppedIndex] = random.nextFloat() * 2.0f - 1.0f;
        offsets[TinyProcessor::intIndex] = random.nextFloat() * 2.0f - 1.0f;

        const auto stepped = model.apply (TinyProcessor::steppedIndex, 5.0f * (float) random.nextInt (21), offsets);
        // An exact fmod of 0 holds only if the snapped result is a multiple of 5 with no float
        // residue.
        EXPECT_EQ (std::fmod (stepped, 5.0f), 0.0f) << stepped;
        EXPECT_GE (stepped, 0.0f);
        EXPECT_LE (stepped, 100.0f);

        const auto integer = model.apply (TinyProcessor::intIndex, (float) random.nextInt (11), offsets);
        EXPECT_EQ (integer, std::round (integer)) << integer;
        EXPECT_GE (integer, 0.0f);
        EXPECT_LE (integer, 10.0f);
    }
}

TEST_F (VaryModelTest, TargetsFollowTheXorshiftSequenceInParameterOrder)
{
    setRange (TinyProcessor::floatIndex, 0.2f);
    setRange (TinyProcessor::intIndex, 0.4f);
    setRange (TinyProcessor::smoothIndex, 0.5f);

    ReferenceGenerator reference (seed);

    // Rate "1/4" at 120 bpm: a new step every 24000 samples; one block per step.
    model.setRateIndex (10);
    for (int step = 0; step < 5; ++step)
    {
        model.advance (rate48k, playing (step * 1.0), block);
        ASSERT_EQ (VaryProbe::lastStep (model), step);

        for (int i = 0; i < qv::vary::maxParameters; ++i)
        {
            // In each step the model is expected to draw one value per varied entry in ascending
            // index order. Entries without a range keep a target of 0 and take no draw, which the
            // generator-state check after the loop confirms.
            const bool varied =
                i == TinyProcessor::floatIndex || i == TinyProcessor::intIndex || i == TinyProcessor::smoothIndex;
            const auto expected = varied ? reference.next() : 0.0f;
            ASSERT_EQ (VaryProbe::targetOffsets (model)[(size_t) i], expected) << "step " << step << " entry " << i;
            ASSERT_GE (VaryProbe::targetOffsets (model)[(size_t) i], -1.0f);
            ASSERT_LT (VaryProbe::targetOffsets (model)[(size_t) i], 1.0f);
        }
        EXPECT_EQ (VaryProbe::rngState (model), reference.state);
    }
}

TEST (VaryModelSeed, ZeroSeedIsReplacedByTheGoldenRatioConstant)
{
    qv::vary::Model model;
    // Zero is replaced because a xorshift state of zero stays zero forever; any nonzero seed is
    // stored as given.
    model.setSeed (0);
    EXPECT_EQ (VaryProbe::rngState (model), 0x9E3779B9u);
    model.setSeed (5);
    EXPECT_EQ (VaryProbe::rngState (model), 5u);

    // Two models made at different moments start from different states.
    qv::vary::Model first;
    // The sleep puts the two constructions at different moments, and the test expects their
    // generator states to differ and to be nonzero.
    juce::Thread::sleep (2);
    qv::vary::Model second;
    EXPECT_NE (VaryProbe::rngState (first), 0u);
    EXPECT_NE (VaryProbe::rngState (first), VaryProbe::rngState (second));
}

TEST_F (VaryModelTest, NewTargetEveryFourBeatsAt120BpmReachedWithin30Ms)
{
    setRange (TinyProcessor::smoothIndex, 0.5f);
    // The fixture starts at the default rate 13, "1/1": 4 quarter notes per step, so 200 blocks of
    // 0.02 quarter notes pass between new targets.
    ASSERT_EQ (model.rateIndex.load(), 13);

    constexpr auto i = (size_t) TinyProcessor::smoothIndex;
    std::vector<int> newTargetBlocks;
    float previousTarget = 0.0f;
    int64_t previousStep = VaryProbe::lastStep (model);

    // 10 ms blocks: 0.02 quarter notes each; 4 quarter notes = 200 blocks = 2 s.
    for (int n = 0; n < 700; ++n)
    {
        // Read before advance(), so that when a step starts the test can confirm the glide begins
        // from where the offset stood, not from the old target.
        const auto fromBefore = VaryProbe::offsets (model)[i];
        model.advance (rate48k, playing (n / 50.0), block);

        if (VaryProbe::lastStep (model) != previousStep)
        {
            newTargetBlocks.push_back (n);
            previousStep = VaryProbe::lastStep (model);
            EXPECT_EQ (VaryProbe::fromOffsets (model)[i], fromBefore);
            EXPECT_NE (VaryProbe::targetOffsets (model)[i], previousTarget);
            previousTarget = VaryProbe::targetOffsets (model)[i];

            // The glide already moves in the block that starts the step: a
            // third of the way after 10 of its 30 ms.
            const auto glide = (float) (block / (rate48k * 0.03));
            EXPECT_FLOAT_EQ (VaryProbe::glide (model), glide);
            EXPECT_FLOAT_EQ (VaryProbe::offsets (model)[i],
                             (VaryProbe::targetOffsets (model)[i] - fromBefore) * glide + fromBefore);
        }

        const auto blocksIntoStep = n - newTargetBlocks.back();
        if (blocksIntoStep == 1)
        {
            EXPECT_LT (VaryProbe::glide (model), 1.0f);
        }
        if (blocksIntoStep >= 2) // 30 ms after the step began
        {
            EXPECT_NEAR (VaryProbe::offsets (model)[i], VaryProbe::targetOffsets (model)[i], 1.0e-6f) << "block " << n;
        }

        // The live offset is published every block and is expected to equal the internal offset.
        EXPECT_EQ (model.liveOffsets[i].load(), VaryProbe::offsets (model)[i]);
    }

    // With 700 blocks, new steps start at blocks 0, 200, 400 and 600.
    EXPECT_EQ (newTargetBlocks, (std::vector<int> { 0, 200, 400, 600 }));
}

TEST_F (VaryModelTest, StoppedHostSwitchesToTheModelsOwnCounter)
{
    setRange (TinyProcessor::floatIndex, 0.3f);
    // At 120 bpm, 0.0625 quarter notes is 0.03125 s, or 1500 samples at 48 kHz.
    model.setRateIndex (0); // "1/64": 0.0625 quarter notes, 1500 samples at 120 bpm

    // Playing far into the song: step 100 / 0.0625 = 1600.
    model.advance (rate48k, playing (100.0), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 1600);
    // The counter adds each active block's samples even while the host plays and supplies the
    // position.
    EXPECT_EQ (VaryProbe::samplesElapsed (model), (double) block);

    // The host stops: the beat now comes from the samples counted so far.
    const auto stateBefore = VaryProbe::rngState (model);
    model.advance (rate48k, stopped(), block);
    // The stopped-host beat comes from the samples counted before the current block: 480 samples
    // give 0.02 quarter notes, which is step 0. That differs from 1600, so a target is drawn.
    EXPECT_EQ (VaryProbe::lastStep (model), 0); // 480 samples = 0.02 quarter notes
    EXPECT_NE (VaryProbe::rngState (model), stateBefore) << "the jump to the counter draws a new target";

    int activeBlocks = 2;
    auto expectedStep = [&activeBlocks]
    {
        // Uses activeBlocks - 1 because the beat excludes the block being processed. For example,
        // at activeBlocks 5 the beat is 4 × 0.02 = 0.08, which gives step 1.
        const auto beat = (activeBlocks - 1) * (double) block / rate48k * 120.0 / 60.0;
        return (int64_t) std::floor (beat / 0.0625);
    };

    for (int n = 0; n < 30; ++n)
    {
        model.advance (rate48k, stopped(), block);
        ++activeBlocks;
        ASSERT_EQ (VaryProbe::lastStep (model), expectedStep()) << "block " << n;
    }

    // Blocks without any range do not count.
    const auto stepBefore = VaryProbe::lastStep (model);
    // With no active range the counter and the step both freeze, so the 50 idle blocks add
    // nothing.
    setRange (TinyProcessor::floatIndex, 0.0f);
    for (int n = 0; n < 50; ++n)
        model.advance (rate48k, stopped(), block);
    EXPECT_EQ (VaryProbe::samplesElapsed (model), (double) (activeBlocks * block));
    EXPECT_EQ (VaryProbe::lastStep (model), stepBefore);

    // Counting resumes from the frozen total, so the expected step follows on from the blocks
    // already counted.
    setRange (TinyProcessor::floatIndex, 0.3f);
    model.advance (rate48k, stopped(), block);
    ++activeBlocks;
    EXPECT_EQ (VaryProbe::lastStep (model), expectedStep());

    // The tempo still scales the counter: at 60 bpm the beat is half as far.
    const auto elapsed = VaryProbe::samplesElapsed (model);
    model.advance (rate48k, stopped (60.0), block);
    // Seconds elapsed times bpm / 60 gives quarter notes, so at 60 bpm the same sample count
    // reaches only half the beat it would at 120 bpm.
    EXPECT_EQ (VaryProbe::lastStep (model), (int64_t) std::floor (elapsed / rate48k * 60.0 / 60.0 / 0.0625));

    // Without any tempo from the host the counter runs at 120 bpm.
    const auto elapsedNow = VaryProbe::samplesElapsed (model);
    // A default-constructed HostTransport carries no tempo, and the counter is expected to run at
    // 120 bpm.
    model.advance (rate48k, tempo::HostTransport {}, block);
    EXPECT_EQ (VaryProbe::lastStep (model), (int64_t) std::floor (elapsedNow / rate48k * 120.0 / 60.0 / 0.0625));
}

TEST_F (VaryModelTest, RateIndexIsClampedWhereItIsUsed)
{
    setRange (TinyProcessor::floatIndex, 0.3f);

    struct Case
    {
        int rate;
        int64_t expectedStep; // at quarter note 40
    };
    // Indexes below 0 act as 0 ("1/64") and above 16 act as 16 ("8 bar"). At quarter note 40 that
    // gives floor(40 / 0.0625) = 640 and floor(40 / 32) = 1, and the int extremes must not
    // overflow the clamp.
    const Case cases[] = {
        { 99, 1 }, // used as 16: 40 / 32
        { 17, 1 }, // used as 16
        { 16, 1 }, //
        { -3, 640 }, // used as 0: 40 / 0.0625
        { -1, 640 }, //
        { 13, 10 }, // 40 / 4
        { 6, 120 }, // 40 / (1/3)
        { std::numeric_limits<int>::min(), 640 },
        { std::numeric_limits<int>::max(), 1 },
    };

    for (const auto& c : cases)
    {
        model.setRateIndex (c.rate);
        model.advance (rate48k, playing (40.0), block);
        EXPECT_EQ (VaryProbe::lastStep (model), c.expectedStep) << "rate " << c.rate;
        EXPECT_EQ (model.rateIndex.load(), c.rate) << "the stored rate itself is left alone";
    }
}

TEST_F (VaryModelTest, FirstActiveBlockStartsAStepUnlessItsIndexIsMinusOne)
{
    setRange (TinyProcessor::floatIndex, 0.3f);
    ReferenceGenerator reference (seed);

    // Quarter note -1 with steps of 4: step -1, which equals the initial
    // "no step yet": nothing is drawn.
    model.advance (rate48k, playing (-1.0), block);
    EXPECT_EQ (VaryProbe::lastStep (model), -1);
    EXPECT_EQ (VaryProbe::rngState (model), seed);
    EXPECT_EQ (VaryProbe::glide (model), 1.0f);
    EXPECT_EQ (VaryProbe::offsets (model)[0], 0.0f);

    model.advance (rate48k, playing (0.0), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 0);
    EXPECT_EQ (VaryProbe::targetOffsets (model)[0], reference.next());

    // A new sample rate restarts the clock: the same step is new again.
    model.advance (44100.0, playing (0.0), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 0);
    EXPECT_EQ (VaryProbe::targetOffsets (model)[0], reference.next());
    EXPECT_EQ (VaryProbe::sampleRate (model), 44100.0);

    // And at the same rate it is not.
    model.advance (44100.0, playing (0.1), block);
    EXPECT_EQ (VaryProbe::rngState (model), reference.state);
}

TEST_F (VaryModelTest, SampleRateChangeResetsTheClockAndUnusableRatesRunAt48k)
{
    setRange (TinyProcessor::floatIndex, 0.3f);

    struct Case
    {
        double rate;
        double expectedClockRate;
    };
    // Rates that are zero, negative, NaN or infinite are expected to run the clock at 48 kHz.
    const Case cases[] = {
        { 44100.0, 44100.0 },
        { 0.0, 48000.0 },
        { -96000.0, 48000.0 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0 },
        { std::numeric_limits<double>::infinity(), 48000.0 },
        { 96000.0, 96000.0 },
    };

    for (const auto& c : cases)
    {
        // Three blocks at 48 kHz come first so every case arrives from a known previous rate.
        for (int n = 0; n < 3; ++n)
            model.advance (rate48k, stopped(), block);

        model.advance (c.rate, stopped(), block);
        EXPECT_EQ (VaryProbe::sampleRate (model), c.expectedClockRate) << c.rate;
        // The counter restarts even when the new rate falls back to 48 kHz, the same clock rate as
        // before, so the restart follows the host's reported rate changing.
        EXPECT_EQ (VaryProbe::samplesElapsed (model), (double) block)
            << "counter restarted before this block, " << c.rate;
        EXPECT_EQ (VaryProbe::lastStep (model), 0) << c.rate;

        // A second block at the same rate (NaN included) does not restart it.
        const auto state = VaryProbe::rngState (model);
        model.advance (c.rate, stopped(), block);
        EXPECT_EQ (VaryProbe::samplesElapsed (model), 2.0 * block) << c.rate;
        EXPECT_EQ (VaryProbe::rngState (model), state) << "no new target within the step, " << c.rate;
    }
}

TEST_F (VaryModelTest, DivisionChangeMidSongMovesToTheNewStepIndexAtOnce)
{
    setRange (TinyProcessor::floatIndex, 0.3f);

    // At "1/1", floor(5 / 4) = 1.
    model.advance (rate48k, playing (5.0), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 1); // 5 / 4

    auto state = VaryProbe::rngState (model);
    model.setRateIndex (10); // "1/4"
    // Changing to "1/4" takes effect at the next block: floor(5.02 / 1) = 5, which differs from 1,
    // so a target is drawn and a fresh glide starts.
    model.advance (rate48k, playing (5.02), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 5);
    EXPECT_NE (VaryProbe::rngState (model), state);
    EXPECT_LT (VaryProbe::glide (model), 1.0f);

    // The rare case: the new division gives the same index, and no new step.
    model.setRateIndex (12); // "1/2": 5.04 / 2 = step 2
    model.advance (rate48k, playing (5.04), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 2);
    state = VaryProbe::rngState (model);
    // floor(9 / 4) = 2, the same index as the "1/2" step at 5.04. Steps are compared by index
    // alone, so this draws nothing.
    model.setRateIndex (13); // back to "1/1", at quarter note 9: step 2 again
    model.advance (rate48k, playing (9.0), block);
    EXPECT_EQ (VaryProbe::lastStep (model), 2);
    EXPECT_EQ (VaryProbe::rngState (model), state);
}

TEST_F (VaryModelTest, ClearingTheLastRangeZeroesOffsetsAndKeepsTheLastPublished)
{
    // Ten blocks at "1/1" stay within step 0 and, after three blocks, reach its target, so the
    // published offset is nonzero.
    setRange (TinyProcessor::floatIndex, 0.4f);
    for (int n = 0; n < 10; ++n)
        model.advance (rate48k, playing (n / 50.0), block);

    const auto published = model.liveOffsets[0].load();
    ASSERT_NE (published, 0.0f);
    const auto step = VaryProbe::lastStep (model);
    const auto elapsed = VaryProbe::samplesElapsed (model);

    setRange (TinyProcessor::floatIndex, 0.0f);
    for (int n = 10; n < 300; ++n)
        model.advance (rate48k, playing (n / 50.0), block);

    // Once the last range is cleared, current, from and target offsets all return to 0 and the
    // glide is complete. The step and counter stay where they were.
    for (size_t i = 0; i < (size_t) qv::vary::maxParameters; ++i)
    {
        EXPECT_EQ (VaryProbe::offsets (model)[i], 0.0f);
        EXPECT_EQ (VaryProbe::fromOffsets (model)[i], 0.0f);
        EXPECT_EQ (VaryProbe::targetOffsets (model)[i], 0.0f);
    }
    EXPECT_EQ (VaryProbe::glide (model), 1.0f);
    EXPECT_EQ (VaryProbe::lastStep (model), step);
    EXPECT_EQ (VaryProbe::samplesElapsed (model), elapsed);
    // The live offset keeps its last published value instead of being republished as 0.
    EXPECT_EQ (model.liveOffsets[0].load(), published);
}

TEST (VaryModelDetached, ClockDoesNotRunBeforeAttach)
{
    qv::vary::Model model;
    model.setSeed (3);
    // Offsets and an active count set by hand on a model that was never attached.
    VaryProbe::offsets (model)[4] = 0.5f;
    VaryProbe::set (model.ranges[4], 0.2f);
    VaryProbe::set (model.activeCount, 1);

    model.advance (rate48k, playing (10.0), block);
    // The clock does not run while detached: no step is taken and the seeded state of 3 is
    // untouched.
    EXPECT_EQ (VaryProbe::lastStep (model), -1);
    EXPECT_EQ (VaryProbe::rngState (model), 3u);
    EXPECT_EQ (VaryProbe::offsets (model)[4], 0.5f) << "offsets are kept while something is active";

    VaryProbe::set (model.activeCount, 0);
    model.advance (rate48k, playing (10.0), block);
    // With nothing active, advance() zeroes the offsets even while detached, yet it records no
    // sample rate.
    EXPECT_EQ (VaryProbe::offsets (model)[4], 0.0f);
    EXPECT_EQ (VaryProbe::lastSampleRate (model), 0.0);
    EXPECT_EQ (model.liveOffsets[4].load(), 0.0f);
}

TEST_F (VaryModelTest, RestoreClampsRangesAndRate)
{
    struct Case
    {
        const char* what;
        bool withVary;
        juce::var f, s, c, rate; // void vars stay absent
        float expectedF, expectedS;
        int expectedRate;
    };

    const auto nan = std::numeric_limits<double>::quiet_NaN();
    // Ranges clamp to [0, 0.5], and NaN or non-numeric text gives 0. The rate clamps to [0, 16]:
    // "xyz" reads as 0, while an absent rate or a NaN double gives the default 13. For example,
    // 0.8 becomes 0.5 and "40" becomes 16.
    const Case cases[] = {
        { "in range", true, 0.25, "0.1", {}, 10, 0.25f, 0.1f, 10 },
        { "above 0.5", true, 0.8, {}, {}, {}, 0.5f, 0.0f, 13 },
        { "negative", true, -0.2, "-3", {}, {}, 0.0f, 0.0f, 13 },
        { "NaN", true, nan, "nan", {}, {}, 0.0f, 0.0f, 13 },
        { "infinite", true, "inf", "-inf", {}, {}, 0.5f, 0.0f, 13 },
        { "huge", true, 1.0e300, "-1e300", {}, {}, 0.5f, 0.0f, 13 },
        { "text that is no number", true, "abc", "", {}, "xyz", 0.0f, 0.0f, 0 },
        { "rate 20", true, {}, {}, {}, 20, 0.0f, 0.0f, 16 },
        { "rate 40 as text", true, {}, {}, {}, "40", 0.0f, 0.0f, 16 },
        { "rate -2", true, {}, {}, {}, -2, 0.0f, 0.0f, 0 },
        { "rate as a huge double", true, {}, {}, {}, 1.0e12, 0.0f, 0.0f, 16 },
        { "rate as a NaN double", true, {}, {}, {}, nan, 0.0f, 0.0f, 13 },
        { "rate 0", true, {}, {}, {}, "0", 0.0f, 0.0f, 0 },
        { "choice entries never vary", true, {}, {}, 0.3, {}, 0.0f, 0.0f, 13 },
        { "no VARY child", false, {}, {}, {}, {}, 0.0f, 0.0f, 13 },
    };

    for (const auto& c : cases)
    {
        // Ranges and rate from an earlier state, which every restore replaces.
        for (int i = 0; i < TinyProcessor::numParameters; ++i)
            VaryProbe::set (model.ranges[(size_t) i], 0.45f);
        model.setRateIndex (3);

        juce::ValueTree state ("Root");
        if (c.withVary)
        {
            juce::ValueTree vary ("VARY");
            // Property names are the parameter ids plus "qv_rate". Void vars are skipped so that
            // absent properties are tested too.
            const std::pair<const char*, const juce::var*> properties[] = {
                { "f", &c.f }, { "s", &c.s }, { "c", &c.c }, { "qv_rate", &c.rate }
            };
            for (const auto& [name, value] : properties)
                if (! value->isVoid())
                    vary.setProperty (name, *value, nullptr);
            state.appendChild (vary, nullptr);
        }

        model.restore (state);

        EXPECT_EQ (model.ranges[TinyProcessor::floatIndex].load(), c.expectedF) << c.what;
        EXPECT_EQ (model.ranges[TinyProcessor::steppedIndex].load(), c.expectedS) << c.what;
        EXPECT_EQ (model.rateIndex.load(), c.expectedRate) << c.what;
        // The int and continuous entries are never set in the tree, and the choice and bool
        // entries cannot vary, so all four must read 0.
        for (auto index : { (int) TinyProcessor::choiceIndex, (int) TinyProcessor::boolIndex,
                            (int) TinyProcessor::intIndex, (int) TinyProcessor::smoothIndex })
            EXPECT_EQ (model.ranges[(size_t) index].load(), 0.0f) << c.what << ", entry " << index;

        // restore() is expected to recount activeCount from the restored ranges: one for each of f
        // and s above zero.
        const int active = (c.expectedF > 0.0f ? 1 : 0) + (c.expectedS > 0.0f ? 1 : 0);
        EXPECT_EQ (model.activeCount.load(), active) << c.what;
    }
}

TEST_F (VaryModelTest, RestoreOfAnInvalidTreeClearsEverything)
{
    setRange (TinyProcessor::floatIndex, 0.3f);
    model.setRateIndex (2);
    // A default ValueTree is invalid, with no VARY child, and restoring it resets ranges to 0 and
    // the rate to its default.
    model.restore (juce::ValueTree());
    EXPECT_EQ (model.ranges[TinyProcessor::floatIndex].load(), 0.0f);
    EXPECT_EQ (model.rateIndex.load(), 13);
    EXPECT_EQ (model.activeCount.load(), 0);
}

TEST_F (VaryModelTest, RestoreReadsRangesFromXmlText)
{
    // As a saved state brings them: every property is text.
    const auto xml = juce::parseXML (R"(<Root><VARY f="0.3" s="0.75" qv_rate="7"/></Root>)");
    ASSERT_NE (xml, nullptr);
    model.restore (juce::ValueTree::fromXml (*xml));

    EXPECT_FLOAT_EQ (model.ranges[TinyProcessor::floatIndex].load(), 0.3f);
    EXPECT_EQ (model.ranges[TinyProcessor::steppedIndex].load(), 0.5f);
    EXPECT_EQ (model.rateIndex.load(), 7);
    EXPECT_EQ (model.activeCount.load(), 2);
}

TEST_F (VaryModelTest, ExtremeTempoAndPositionNeverBreakTheClock)
{
    setRange (TinyProcessor::floatIndex, 0.5f);
    // Positions far beyond any step the clock could count, plus a negative one, must still leave a
    // finite offset.
    const double positions[] = { 1.0e300, -1.0e300, 1.0e18, -7.5 };
    for (auto ppq : positions)
    {
        model.advance (rate48k, playing (ppq), block);
        EXPECT_TRUE (std::isfinite (VaryProbe::offsets (model)[0])) << ppq;
    }

    // Zero, negative and enormous tempos drive the stopped-host counter, and the offset must stay
    // finite within [-1, 1).
    const double tempos[] = { 0.0, -120.0, 1.0e308 };
    for (auto tempo : tempos)
        for (int n = 0; n < 5; ++n)
        {
            model.advance (rate48k, stopped (tempo), block);
            EXPECT_TRUE (std::isfinite (VaryProbe::offsets (model)[0])) << tempo;
            EXPECT_GE (VaryProbe::offsets (model)[0], -1.0f);
            EXPECT_LT (VaryProbe::offsets (model)[0], 1.0f);
        }
}

TEST_F (VaryModelTest, UnderALoopEveryPassDrawsNewTargetsAtItsRate)
{
    struct Case
    {
        const char* what;
        double loopStart, loopEnd;
        int rate;
        int ticksPerQuarter; // 0: exact positions
        int drawsPerPass;
    };
    // Each pass is 200 blocks. The two-beat loop spans quarter notes 4 to 5.98, all inside "1/1"
    // step 1, yet one draw per pass is expected on the jump back. The two-bar loop crosses steps 0
    // and 1, giving two draws. The "1/4" loop crosses steps 4 to 7, giving four.
    const Case cases[] = {
        { "a one-bar loop at \"1/1\"", 4.0, 8.0, 13, 0, 1 },
        { "a one-bar loop at \"1/1\", positions rounded to 1/1920", 4.0, 8.0, 13, 1920, 1 },
        { "a two-beat loop inside one \"1/1\" step", 4.0, 6.0, 13, 0, 1 },
        { "a two-bar loop at \"1/1\"", 0.0, 8.0, 13, 0, 2 },
        { "a one-bar loop at \"1/4\", positions rounded to 1/960", 4.0, 8.0, 10, 960, 4 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Each case gets a fresh model so earlier cases' steps and generator state cannot affect
        // its count.
        qv::vary::Model loopModel;
        loopModel.attach (processor);
        loopModel.setSeed (seed);
        VaryProbe::set (loopModel.ranges[TinyProcessor::floatIndex], 0.3f);
        loopModel.countActive();
        loopModel.setRateIndex (c.rate);

        // 10 ms blocks of 0.02 quarter notes; the loop's length is a whole
        // number of them, and the host jumps back at the end of the last.
        const auto blocksPerPass = (int) std::lround ((c.loopEnd - c.loopStart) / 0.02);
        int draws = 0;
        for (int n = 0; n < 5 * blocksPerPass; ++n)
        {
            auto beat = c.loopStart + (n % blocksPerPass) * 0.02;
            if (c.ticksPerQuarter > 0)
                beat = std::round (beat * c.ticksPerQuarter) / c.ticksPerQuarter;

            const auto state = VaryProbe::rngState (loopModel);
            loopModel.advance (rate48k, playing (beat), block);
            // The first pass starts the clock; the four after it count.
            if (n >= blocksPerPass && VaryProbe::rngState (loopModel) != state)
                ++draws;
        }
        EXPECT_EQ (draws, 4 * c.drawsPerPass);
    }
}
