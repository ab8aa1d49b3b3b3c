/*
 * Pins the processor's public surface: the 26 parameters in order with their IDs, names, kinds,
 * ranges, steps, skews and defaults, and the choice lists with the engine tables that run parallel
 * to them. It also pins what construction wires up, which program the processor starts on, its
 * fixed identity answers and its accepted bus layouts, along with the setParameterPlain and
 * randomise helpers. HostNotifications counts listener callbacks, so that each write can be
 * checked to reach the host as one change and never as a gesture. The randomise tests seed the
 * processor's dice generator and replay the same draws on a reference juce::Random, which makes
 * the order of draws inside randomiseSlicing and randomiseFx part of what is tested.
 */
#include "common/effects/EffectTable.h"
#include "core/TesselProcessor.h"
#include "testsupport/ProcessorProbe.h"
#include "testsupport/VaryProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

namespace
{
// Counts what the host would hear of parameter changes.
struct HostNotifications final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++changes;
        // Keyed by parameter index, so repeated writes to one parameter can be told apart.
        ++changesPerIndex[index];
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    int changes = 0, gestures = 0, displayUpdates = 0;
    std::map<int, int> changesPerIndex;
};

float rawValue (TesselProcessor& processor, const juce::String& id)
{
    // EXPECT_NE records the failure but lets the test go on; the NaN returned then fails whatever
    // comparison uses it.
    auto* raw = processor.apvts.getRawParameterValue (id);
    EXPECT_NE (raw, nullptr) << id;
    return raw != nullptr ? raw->load() : std::numeric_limits<float>::quiet_NaN();
}

std::vector<float> allRawValues (TesselProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            values.push_back (ranged->convertFrom0to1 (ranged->getValue()));
    return values;
}

// The value a float parameter with steps of 0.01 from 0 ends up with.
float onHundredthGrid (float value) { return (float) (std::floor ((double) value * 100.0 + 0.5) / 100.0); }

const auto& effectIds = fxIds;
} // namespace

TEST (ProcessorLayout, HoldsTheTwentySixParametersInOrder)
{
    enum Kind
    {
        choice,
        boolean,
        number
    };
    struct Row
    {
        const char* id;
        const char* name;
        Kind kind;
        float minimum, maximum, interval, defaultValue;
    };

    // Rows must match the processor's parameter order index by index. Choice ranges and defaults
    // are in index units, so freq's default 1 is "1/16" and slices' default 4 is "8". An interval
    // of 0 marks smooth as continuous.
    const Row rows[] = {
        { "freq", "Frequency", choice, 0, 7, 1, 1 },
        { "lock", "Lock Length", boolean, 0, 1, 1, 1 },
        { "length", "Length", choice, 0, 7, 1, 1 },
        { "slices", "Slices", choice, 0, 6, 1, 4 },
        { "random", "Random Slice Order", number, 0, 1, 0.01f, 0.5f },
        { "mix", "Dry/Wet", number, 0, 1, 0.01f, 1.0f },
        { "feedback", "Feedback", number, 0, 0.95f, 0.01f, 0.0f },
        { "smooth", "Smooth", number, 0.5f, 20, 0, 5 },
        { "double_chance", "Double %", number, 0, 1, 0.01f, 0 },
        { "double_amt", "Double Intensity", number, 0, 1, 0.01f, 0.5f },
        { "stretch_chance", "Stretch %", number, 0, 1, 0.01f, 0 },
        { "stretch_amt", "Stretch Intensity", number, 0, 1, 0.01f, 0.5f },
        { "pan_chance", "Pan %", number, 0, 1, 0.01f, 0 },
        { "pan_amt", "Pan Intensity", number, 0, 1, 0.01f, 0.5f },
        { "reverse_chance", "Reverse %", number, 0, 1, 0.01f, 0 },
        { "reverse_amt", "Reverse Intensity", number, 0, 1, 0.01f, 0.5f },
        { "reverb_chance", "Reverb %", number, 0, 1, 0.01f, 0 },
        { "reverb_amt", "Reverb Intensity", number, 0, 1, 0.01f, 0.5f },
        { "filter_chance", "Filter %", number, 0, 1, 0.01f, 0 },
        { "filter_amt", "Filter Intensity", number, 0, 1, 0.01f, 0.5f },
        { "flutter_chance", "Flutter %", number, 0, 1, 0.01f, 0 },
        { "flutter_amt", "Flutter Intensity", number, 0, 1, 0.01f, 0.5f },
        { "tape_chance", "Tape Drive %", number, 0, 1, 0.01f, 0 },
        { "tape_amt", "Tape Drive Intensity", number, 0, 1, 0.01f, 0.5f },
        { "crush_chance", "Bitcrush %", number, 0, 1, 0.01f, 0 },
        { "crush_amt", "Bitcrush Intensity", number, 0, 1, 0.01f, 0.5f },
    };

    TesselProcessor processor;
    const auto& parameters = processor.getParameters();
    // Stopping here keeps the loop from reading past the 26 rows if the count ever differs.
    ASSERT_EQ (parameters.size(), 26);

    for (int i = 0; i < parameters.size(); ++i)
    {
        const auto& row = rows[i];
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr) << row.id;

        EXPECT_EQ (parameter->getParameterID(), row.id) << "index " << i;
        EXPECT_EQ (parameter->getVersionHint(), 1) << row.id;
        EXPECT_EQ (parameter->getName (100), row.name) << row.id;
        // Smooth, at index 7, is the only parameter with a unit label.
        EXPECT_EQ (parameter->getLabel(), juce::String (i == 7 ? "ms" : "")) << row.id;
        EXPECT_TRUE (parameter->isAutomatable()) << row.id;
        EXPECT_FALSE (parameter->isMetaParameter()) << row.id;
        EXPECT_FALSE (parameter->isOrientationInverted()) << row.id;
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter) << row.id;

        const auto& range = parameter->getNormalisableRange();
        EXPECT_FLOAT_EQ (range.start, row.minimum) << row.id;
        EXPECT_FLOAT_EQ (range.end, row.maximum) << row.id;
        // The default is compared in plain units, not normalised.
        EXPECT_FLOAT_EQ (parameter->convertFrom0to1 (parameter->getDefaultValue()), row.defaultValue) << row.id;

        switch (row.kind)
        {
            case choice:
                EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (parameter), nullptr) << row.id;
                break;
            case boolean:
                EXPECT_NE (dynamic_cast<juce::AudioParameterBool*> (parameter), nullptr) << row.id;
                break;
            case number:
                EXPECT_NE (dynamic_cast<juce::AudioParameterFloat*> (parameter), nullptr) << row.id;
                EXPECT_FLOAT_EQ (range.interval, row.interval) << row.id;
                // Smooth is the only skewed range; every other float parameter is linear.
                EXPECT_FLOAT_EQ (range.skew, i == 7 ? 0.5f : 1.0f) << row.id;
                EXPECT_FALSE (range.symmetricSkew) << row.id;
                break;
        }
    }
}

TEST (ProcessorLayout, ChoiceListsAndTheirTables)
{
    TesselProcessor processor;
    // Order matters: a choice index selects its text by position, so freq index 3 shows "1/8".
    const juce::StringArray divisions { "1/32", "1/16", "1/12", "1/8", "1/6", "1/4", "1/2", "1/1" };
    const juce::StringArray slices { "2", "3", "4", "6", "8", "12", "16" };

    for (auto* id : { "freq", "length" })
    {
        auto* parameter = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter (id));
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->choices, divisions) << id;
    }

    auto* slicesParameter = dynamic_cast<juce::AudioParameterChoice*> (processor.apvts.getParameter ("slices"));
    ASSERT_NE (slicesParameter, nullptr);
    EXPECT_EQ (slicesParameter->choices, slices);

    // The engine's tables run parallel to the lists.
    const double beats[] = { 0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0, 2.0, 4.0 };
    const int counts[] = { 2, 3, 4, 6, 8, 12, 16 };
    // The sizes are checked first so that the loops below never index past either array.
    ASSERT_EQ (divisionBeats.size(), std::size (beats));
    ASSERT_EQ (sliceCounts.size(), std::size (counts));
    for (size_t i = 0; i < divisionBeats.size(); ++i)
        EXPECT_DOUBLE_EQ (divisionBeats[i], beats[i]);
    for (size_t i = 0; i < sliceCounts.size(); ++i)
        EXPECT_EQ (sliceCounts[i], counts[i]);

    // Pins the bit values of these effect flags.
    EXPECT_EQ (fxFlag (fxReverse) | fxFlag (fxTape), 0x088);
    EXPECT_EQ (fxFlag (fxCrush), 0x100);
}

TEST (ProcessorLayout, FeedbackTopsOutAt095AndSmoothIsSkewed)
{
    TesselProcessor processor;

    // The top of the normalised range lands on 0.95, the highest feedback value.
    processor.apvts.getParameter ("feedback")->setValueNotifyingHost (1.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "feedback"), 0.95f);

    // Skew 0.5: the proportion is 0.5 ^ (1 / 0.5) = 0.25 of the way from 0.5 to 20.
    auto* smooth = processor.apvts.getParameter ("smooth");
    // 0.5 + 19.5 × 0.25 = 5.375.
    EXPECT_FLOAT_EQ (smooth->convertFrom0to1 (0.5f), 0.5f + 19.5f * 0.25f);
    smooth->setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (rawValue (processor, "smooth"), 5.375f);
    // The inverse takes the square root of the proportion: 5 is (5 − 0.5) / 19.5 ≈ 0.23 of the
    // range, so the default sits near 0.48 on the normalised scale.
    EXPECT_FLOAT_EQ (smooth->convertTo0to1 (5.0f), std::sqrt (4.5f / 19.5f));
}

TEST (ProcessorConstruction, WiresEffectPointersVaryIndicesAndStartsOnEverydayChop)
{
    TesselProcessor processor;

    for (int i = 0; i < 9; ++i)
    {
        const juce::String id (effectIds[i]);
        EXPECT_NE (ProcessorProbe::fxChance (processor)[(size_t) i], nullptr);
        EXPECT_NE (ProcessorProbe::fxAmount (processor)[(size_t) i], nullptr);
        EXPECT_EQ (ProcessorProbe::fxChance (processor)[(size_t) i], processor.apvts.getParameter (id + "_chance"))
            << id;
        EXPECT_EQ (ProcessorProbe::fxAmount (processor)[(size_t) i], processor.apvts.getParameter (id + "_amt")) << id;
        // Vary entries follow parameter order, so double's chance at 8 and amount at 9 are the
        // same positions those parameters hold in the layout.
        EXPECT_EQ (ProcessorProbe::fxChanceVaryIndex (processor)[(size_t) i], 8 + 2 * i) << id;
        EXPECT_EQ (ProcessorProbe::fxAmountVaryIndex (processor)[(size_t) i], 9 + 2 * i) << id;
        EXPECT_EQ (juce::String (fxIds[(size_t) i]), id);
    }

    EXPECT_FALSE (processor.vary.isDetached());
    ASSERT_EQ (processor.vary.size(), 26);
    for (int i = 0; i < 26; ++i)
        EXPECT_EQ (processor.vary.parameterAt (i) == nullptr, i < 4) << "entry " << i;
    EXPECT_EQ (VaryProbe::integerMask (processor.vary).countNumberOfSetBits(), 0);
    for (auto& range : processor.vary.ranges)
        EXPECT_EQ (range.load(), 0.0f);
    EXPECT_EQ (processor.vary.rateIndex.load(), 13);

    EXPECT_TRUE (processor.apvts.state.hasType ("Tessel"));
    // The state tree carries the dark-theme flag, which is set to true at construction.
    EXPECT_TRUE ((bool) processor.apvts.state.getProperty (darkThemeId));
    EXPECT_EQ (darkThemeId.toString(), "darkTheme");

    // Construction applies program 1 rather than the defaults, so freq shows index 3 ("1/8")
    // instead of the default 1.
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (rawValue (processor, "freq"), 3.0f);
    EXPECT_EQ (processor.apvts.getParameter ("freq")->getCurrentValueAsText(), "1/8");
    EXPECT_EQ (rawValue (processor, "lock"), 1.0f);
    EXPECT_EQ (rawValue (processor, "length"), 3.0f);
    EXPECT_EQ (rawValue (processor, "slices"), 4.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "random"), 0.6f);
    EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 1.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "feedback"), 0.0f);
    EXPECT_FLOAT_EQ (rawValue (processor, "pan_chance"), 0.3f);
    EXPECT_FLOAT_EQ (rawValue (processor, "pan_amt"), 0.6f);
    EXPECT_FLOAT_EQ (rawValue (processor, "smooth"), 5.0f);
}

TEST (ProcessorConstruction, IdentityAndFixedAnswers)
{
    TesselProcessor processor;
    EXPECT_EQ (processor.getName(), "Norvane Ondrel");
    // The tail is a fixed three seconds.
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_FALSE (processor.supportsMPE());

    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_TRUE (processor.getBus (true, 0)->isEnabled());

    // The tail does not depend on the settings.
    processor.setCurrentProgram (7);
    processor.setParameterPlain ("feedback", 0.95f);
    processor.prepareToPlay (48000.0, 256);
    EXPECT_EQ (processor.getTailLengthSeconds(), 3.0);
    EXPECT_EQ (processor.getName(), "Norvane Ondrel");
}

TEST (ProcessorBuses, AcceptsMonoOrStereoWithEqualInputAndOutput)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        const char* what;
        std::vector<Set> inputs, outputs;
        bool accepted;
    };
    // Only matching mono or matching stereo is accepted; a disabled bus, a multichannel set or a
    // missing bus is refused.
    const Case cases[] = {
        { "mono in, mono out", { Set::mono() }, { Set::mono() }, true },
        { "stereo in, stereo out", { Set::stereo() }, { Set::stereo() }, true },
        { "mono in, stereo out", { Set::mono() }, { Set::stereo() }, false },
        { "stereo in, mono out", { Set::stereo() }, { Set::mono() }, false },
        { "disabled in, stereo out", { Set::disabled() }, { Set::stereo() }, false },
        { "disabled in, mono out", { Set::disabled() }, { Set::mono() }, false },
        { "stereo in, disabled out", { Set::stereo() }, { Set::disabled() }, false },
        { "both disabled", { Set::disabled() }, { Set::disabled() }, false },
        { "5.1 both", { Set::create5point1() }, { Set::create5point1() }, false },
        { "quadraphonic both", { Set::quadraphonic() }, { Set::quadraphonic() }, false },
        { "three discrete channels", { Set::discreteChannels (3) }, { Set::discreteChannels (3) }, false },
        { "no buses at all", {}, {}, false },
        { "no input bus", {}, { Set::stereo() }, false },
    };

    TesselProcessor processor;
    for (const auto& c : cases)
    {
        // A layout with no sets added has no buses at all, which covers the empty cases.
        juce::AudioProcessor::BusesLayout layout;
        for (const auto& set : c.inputs)
            layout.inputBuses.add (set);
        for (const auto& set : c.outputs)
            layout.outputBuses.add (set);
        EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorSetParameterPlain, SnapsToTheRangeAndNotifiesWithoutGestures)
{
    struct Case
    {
        const char* id;
        float plain;
        float expected;
    };
    // Float values snap to the 0.01 grid and clamp to their range. Choice values round to the
    // nearest index and clamp (5.4 gives 5, 5.6 gives 6, 40 gives 6). Lock rounds 0.2 down and 0.7
    // up. Smooth has no step, so 7.3 stays and only the clamp to 0.5–20 applies.
    const Case cases[] = {
        { "random", 0.456f, 0.46f }, { "random", 0.454f, 0.45f },    { "random", 1.7f, 1.0f },
        { "random", -3.0f, 0.0f },   { "feedback", 0.99f, 0.95f },   { "feedback", 0.333f, 0.33f },
        { "slices", 5.4f, 5.0f },    { "slices", 5.6f, 6.0f },       { "slices", 40.0f, 6.0f },
        { "freq", -2.0f, 0.0f },     { "freq", 9.0f, 7.0f },         { "lock", 0.2f, 0.0f },
        { "lock", 0.7f, 1.0f },      { "smooth", 7.3f, 7.3f },       { "smooth", 0.1f, 0.5f },
        { "smooth", 25.0f, 20.0f },  { "crush_amt", 0.127f, 0.13f },
    };

    TesselProcessor processor;
    HostNotifications host;
    processor.addListener (&host);

    for (const auto& c : cases)
    {
        const auto before = host.changes;
        // Each accepted write returns true and produces exactly one change notification.
        EXPECT_TRUE (processor.setParameterPlain (c.id, c.plain)) << c.id;
        EXPECT_NEAR (rawValue (processor, c.id), c.expected, 1.0e-5f) << c.id << " " << c.plain;
        EXPECT_EQ (host.changes, before + 1) << c.id;
    }
    EXPECT_EQ (host.gestures, 0);

    processor.removeListener (&host);
}

TEST (ProcessorSetParameterPlain, IgnoresUnknownIdsAndValuesThatAreNoNumbers)
{
    TesselProcessor processor;
    HostNotifications host;
    processor.addListener (&host);
    const auto before = allRawValues (processor);

    // An unknown ID also asserts in a debug build: a typo in a caller.
    EXPECT_FALSE (processor.setParameterPlain ("nope", 0.5f));
    EXPECT_FALSE (processor.setParameterPlain ("", 0.5f));
    EXPECT_FALSE (processor.setParameterPlain ("Mix", 0.5f));
    // Values that are not finite are refused the same way as unknown IDs: false is returned and
    // nothing is written.
    EXPECT_FALSE (processor.setParameterPlain ("mix", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_FALSE (processor.setParameterPlain ("random", std::numeric_limits<float>::infinity()));
    EXPECT_FALSE (processor.setParameterPlain ("smooth", -std::numeric_limits<float>::infinity()));

    // Every plain value is unchanged, and the host heard nothing.
    EXPECT_EQ (allRawValues (processor), before);
    EXPECT_EQ (host.changes, 0);
    processor.removeListener (&host);
}

class ProcessorRandomiseTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        // Settings the randomisers must leave alone, away from every default.
        processor.setParameterPlain ("smooth", 13.0f);
        processor.setParameterPlain ("mix", 0.42f);
        processor.setParameterPlain ("feedback", 0.37f);
        processor.setParameterPlain ("freq", 6.0f);
        processor.setParameterPlain ("lock", 0.0f);
        processor.setParameterPlain ("length", 2.0f);
        processor.addListener (&host);
    }

    // Detaching here keeps the processor from holding a pointer to the host, which is destroyed
    // first because it is declared later.
    void TearDown() override { processor.removeListener (&host); }

    void expectUntouchedSettings()
    {
        EXPECT_FLOAT_EQ (rawValue (processor, "smooth"), 13.0f);
        EXPECT_FLOAT_EQ (rawValue (processor, "mix"), 0.42f);
        EXPECT_FLOAT_EQ (rawValue (processor, "feedback"), 0.37f);
        EXPECT_EQ (rawValue (processor, "freq"), 6.0f);
        EXPECT_EQ (rawValue (processor, "lock"), 0.0f);
        EXPECT_EQ (rawValue (processor, "length"), 2.0f);
    }

    TesselProcessor processor;
    HostNotifications host;
};

TEST_P (ProcessorRandomiseTest, SlicingReplaysTheSeededDraws)
{
    const auto seed = (juce::int64) GetParam();
    // The seed is set before the call, so the reference generator below makes the same draws in
    // the same order.
    ProcessorProbe::diceRandom (processor).setSeed (seed);
    const auto fxBefore = allRawValues (processor);

    processor.randomiseSlicing();

    juce::Random reference (seed);
    // First draw: the float for random order; second draw: the slice index.
    const auto r = reference.nextFloat();
    const auto n = reference.nextInt (5);
    const auto random = rawValue (processor, "random");
    // 0.3 + 0.7 × r lies in [0.3, 1); for example, r = 0.5 gives 0.65.
    EXPECT_NEAR (random, onHundredthGrid (0.3f + 0.7f * r), 1.0e-5f);
    EXPECT_GE (random, 0.3f - 1.0e-6f);
    // nextInt (5) gives 0 to 4, so the slice index is 2 to 6, that is 4 to 16 slices.
    EXPECT_EQ (rawValue (processor, "slices"), (float) (2 + n));
    EXPECT_GE (rawValue (processor, "slices"), 2.0f);

    // Exactly two notifications, no gestures; the effect parameters stay.
    EXPECT_EQ (host.changes, 2);
    EXPECT_EQ (host.gestures, 0);
    const auto after = allRawValues (processor);
    // Index 8 onward holds the effect parameters, which randomiseSlicing must not touch.
    for (size_t i = 8; i < after.size(); ++i)
        EXPECT_EQ (after[i], fxBefore[i]) << "parameter " << i;
    expectUntouchedSettings();
}

TEST_P (ProcessorRandomiseTest, FxReplaysTheSeededDraws)
{
    const auto seed = (juce::int64) GetParam();
    ProcessorProbe::diceRandom (processor).setSeed (seed);
    const auto slicingBefore = std::pair (rawValue (processor, "random"), rawValue (processor, "slices"));

    processor.randomiseFx();

    juce::Random reference (seed);
    for (int i = 0; i < 9; ++i)
    {
        const juce::String id (effectIds[i]);
        const auto r = reference.nextFloat();
        // Each effect takes two draws, chance then amount. The chance is zero below 0.4, otherwise
        // 0.7 r², which is 0.112 at r = 0.4 (0.11 on the grid) and stays below 0.7.
        const auto chance = r < 0.4f ? 0.0f : 0.7f * r * r;
        const auto a = reference.nextFloat();
        // The amount lies between 0.2 and 1.
        const auto amount = 0.2f + 0.8f * a;

        const auto gotChance = rawValue (processor, id + "_chance");
        const auto gotAmount = rawValue (processor, id + "_amt");
        EXPECT_NEAR (gotChance, onHundredthGrid (chance), 1.0e-5f) << id;
        EXPECT_NEAR (gotAmount, onHundredthGrid (amount), 1.0e-5f) << id;

        EXPECT_TRUE (gotChance == 0.0f || (gotChance >= 0.11f - 1.0e-6f && gotChance <= 0.7f + 1.0e-6f)) << gotChance;
        EXPECT_GE (gotAmount, 0.2f - 1.0e-6f) << id;
        EXPECT_LE (gotAmount, 1.0f) << id;
    }

    // Nine effects with two parameters each.
    EXPECT_EQ (host.changes, 18);
    EXPECT_EQ (host.gestures, 0);
    EXPECT_EQ (std::pair (rawValue (processor, "random"), rawValue (processor, "slices")), slicingBefore);
    expectUntouchedSettings();
}

INSTANTIATE_TEST_SUITE_P (Seeds, ProcessorRandomiseTest, ::testing::Values (1, 2, 77, 1234, 99991, 31337, 424242));

TEST (ProcessorRandomise, LongRunsStayInsideTheirBounds)
{
    TesselProcessor processor;
    // The fixed seed makes the counts below the same on every run.
    ProcessorProbe::diceRandom (processor).setSeed (20240601);

    int zeroChances = 0, chances = 0;
    std::map<int, int> sliceIndices;

    for (int run = 0; run < 300; ++run)
    {
        processor.randomiseSlicing();
        processor.randomiseFx();

        const auto random = rawValue (processor, "random");
        ASSERT_GE (random, 0.3f - 1.0e-6f);
        ASSERT_LE (random, 1.0f);
        ++sliceIndices[(int) rawValue (processor, "slices")];

        for (auto* id : effectIds)
        {
            const auto chance = rawValue (processor, juce::String (id) + "_chance");
            const auto amount = rawValue (processor, juce::String (id) + "_amt");
            // The smallest non-zero chance, 0.11, is what keeps chances above 0.1.
            ASSERT_TRUE (chance == 0.0f || (chance > 0.1f && chance <= 0.7f + 1.0e-6f)) << chance;
            ASSERT_GE (amount, 0.2f - 1.0e-6f);
            ASSERT_LE (amount, 1.0f);
            zeroChances += chance == 0.0f ? 1 : 0;
            ++chances;
        }
    }

    // Slice counts 4, 6, 8, 12 and 16 all come up; 2 and 3 never.
    EXPECT_EQ (sliceIndices.count (0), 0u);
    EXPECT_EQ (sliceIndices.count (1), 0u);
    for (int index = 2; index <= 6; ++index)
        EXPECT_GT (sliceIndices[index], 30) << index;

    // About four effects in ten get no chance at all.
    EXPECT_NEAR ((double) zeroChances / chances, 0.4, 0.05);
}
