/*
 * Checks what choosing a factory program does to the processor. Each of the nine programs must
 * write the 25 values from the expected table and leave smooth alone. A listener must see 25
 * parameter changes, no gestures, and then one program-change update. Other tests check that
 * program 0 equals the parameter defaults, that the names are fixed and cannot be renamed, and
 * that a program clears the vary ranges and sets the rate index to 13. They also check that
 * indices outside 0 to 8 change nothing and that choosing the current program again undoes edits.
 * Snapshot collects parameter values, vary ranges, rate and program, so that whole states can be
 * compared with ==.
 */
#include "core/TesselProcessor.h"
#include "tests/ExpectedPresets.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using presettest::ExpectedPreset;
using presettest::expectedPresets;

// The 25 parameters a preset sets, with their expected values.
std::vector<std::pair<juce::String, float>> presetValues (const ExpectedPreset& p)
{
    // Seven slicing values, with lock turned into 1 or 0 and freq, length and slices given as
    // choice indices; the nine effect pairs then bring the total to 25, with smooth left out.
    std::vector<std::pair<juce::String, float>> values {
        { "freq", (float) p.freq },     { "lock", p.lock ? 1.0f : 0.0f }, { "length", (float) p.length },
        { "slices", (float) p.slices }, { "random", p.random },           { "mix", p.mix },
        { "feedback", p.feedback },
    };
    for (int i = 0; i < 9; ++i)
    {
        values.emplace_back (juce::String (fxIds[i]) + "_chance", p.chance[i]);
        values.emplace_back (juce::String (fxIds[i]) + "_amt", p.amount[i]);
    }
    return values;
}

// Reads the plain value and assumes the ID exists, since a null pointer is not checked before the
// load.
float rawValue (TesselProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

// Everything a program change could touch.
struct Snapshot
{
    explicit Snapshot (TesselProcessor& processor)
    {
        // getValue gives normalised values, so two snapshots compare in 0 to 1 units.
        for (auto* parameter : processor.getParameters())
            values.push_back (parameter->getValue());
        for (auto& range : processor.vary.ranges)
            ranges.push_back (range.load());
        rate = processor.vary.rateIndex.load();
        program = processor.getCurrentProgram();
    }

    // The defaulted operator compares every member in declaration order.
    bool operator== (const Snapshot&) const = default;

    std::vector<float> values, ranges;
    int rate = 0, program = 0;
};

struct HostNotifications final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        ++displayUpdates;
        programChanges += details.programChanged ? 1 : 0;
        // Overwritten on each update, so after the last one it holds how many parameter changes
        // came before it.
        changesBeforeProgramChange = changes;
        // The bool adds 1 for each update that reports anything besides a program change.
        otherChanges += details.latencyChanged || details.parameterInfoChanged || details.nonParameterStateChanged;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestures; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestures; }

    int changes = 0, gestures = 0, displayUpdates = 0, programChanges = 0, otherChanges = 0;
    // Minus one means no update has arrived.
    int changesBeforeProgramChange = -1;
};

class PresetValuesTest : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (PresetValuesTest, ProgramSetsEveryParameterButSmoothFromItsTable)
{
    const auto program = GetParam();
    const auto& expected = expectedPresets[program];

    TesselProcessor processor;
    // Start from another program, with every parameter moved off its value.
    processor.setCurrentProgram ((program + 4) % 9);
    processor.setParameterPlain ("smooth", 12.0f);

    HostNotifications host;
    // The listener is attached only around the program change, so the setup writes above are not
    // counted.
    processor.addListener (&host);
    processor.setCurrentProgram (program);
    processor.removeListener (&host);

    EXPECT_EQ (processor.getCurrentProgram(), program);
    EXPECT_EQ (processor.getProgramName (program), expected.name);

    const auto values = presetValues (expected);
    ASSERT_EQ (values.size(), 25u);
    for (const auto& [id, value] : values)
        EXPECT_NEAR (rawValue (processor, id), value, 1.0e-6f) << expected.name << ": " << id;

    EXPECT_NEAR (rawValue (processor, "smooth"), 12.0f, 1.0e-5f) << expected.name;

    // 25 single notifications, no gestures, then one program-change message
    // (after the values, so that the host reads the new ones).
    EXPECT_EQ (host.changes, 25);
    EXPECT_EQ (host.gestures, 0);
    EXPECT_EQ (host.displayUpdates, 1);
    EXPECT_EQ (host.programChanges, 1);
    EXPECT_EQ (host.otherChanges, 0);
    EXPECT_EQ (host.changesBeforeProgramChange, 25);
}

// Programs 0 to 8.
INSTANTIATE_TEST_SUITE_P (AllPrograms, PresetValuesTest, ::testing::Range (0, 9));

TEST (Presets, InitEqualsTheParameterDefaults)
{
    TesselProcessor processor;
    processor.setCurrentProgram (0);
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        // Compares normalised values, so choice and bool parameters are checked in the same units
        // as floats.
        EXPECT_NEAR (ranged->getValue(), ranged->getDefaultValue(), 1.0e-6f) << ranged->getParameterID();
    }
}

TEST (Presets, ProgramListHasNineFixedNames)
{
    TesselProcessor processor;
    EXPECT_EQ (processor.getNumPrograms(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ (processor.getProgramName (i), expectedPresets[i].name);

    // Out-of-range indices, including the int extremes, give an empty name rather than reading
    // outside the list.
    for (int index : { 9, 10, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
        EXPECT_TRUE (processor.getProgramName (index).isEmpty()) << index;

    processor.changeProgramName (1, "Renamed");
    // The out-of-range rename must be ignored, and the check below shows that an in-range rename
    // is ignored too.
    processor.changeProgramName (12, "Renamed");
    EXPECT_EQ (processor.getProgramName (1), "Everyday Chop");
}

TEST (Presets, ChoosingAProgramClearsVaryRangesAndResetsTheRate)
{
    TesselProcessor processor;
    // Four distinct entries, the last of them index 25, make the active count 4.
    for (auto index : { 4, 5, 9, 25 })
        processor.vary.setRange (index, 0.3f);
    processor.vary.setRateIndex (5);
    ASSERT_EQ (processor.vary.activeCount.load(), 4);

    processor.setCurrentProgram (4);

    for (auto& range : processor.vary.ranges)
        EXPECT_EQ (range.load(), 0.0f);
    // 13 is the rate index a program change sets, the same one construction starts with.
    EXPECT_EQ (processor.vary.rateIndex.load(), 13);
    EXPECT_EQ (processor.vary.activeCount.load(), 0);
}

TEST (Presets, IndicesOutsideTheListChangeNothing)
{
    TesselProcessor processor;
    processor.setCurrentProgram (6);
    processor.setParameterPlain ("mix", 0.33f);
    processor.vary.setRange (5, 0.2f);
    processor.vary.setRateIndex (4);
    const Snapshot before (processor);

    // None of these indices, the int extremes included, may change the program, parameters, ranges
    // or rate.
    for (int index : { 9, -1, 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max() })
    {
        processor.setCurrentProgram (index);
        EXPECT_TRUE (Snapshot (processor) == before) << index;
    }
    EXPECT_EQ (processor.getCurrentProgram(), 6);
}

TEST (Presets, ReapplyingTheCurrentProgramResetsChanges)
{
    TesselProcessor processor;
    processor.setCurrentProgram (2);
    const Snapshot applied (processor);

    processor.setParameterPlain ("mix", 0.1f);
    processor.setParameterPlain ("double_chance", 0.9f);
    processor.setParameterPlain ("freq", 7.0f);
    processor.vary.setRange (6, 0.4f);
    processor.vary.setRateIndex (16);
    ASSERT_FALSE (Snapshot (processor) == applied);

    // Choosing the program that is already current is not skipped: it restores the parameters,
    // clears the ranges and resets the rate.
    processor.setCurrentProgram (2);
    EXPECT_TRUE (Snapshot (processor) == applied);
    EXPECT_EQ (processor.vary.activeCount.load(), 0);
}

TEST (Presets, LockedOffPresetsCutTheirOwnLength)
{
    TesselProcessor processor;

    // With lock off, length keeps its own division, which differs from freq's.
    processor.setCurrentProgram (3); // "Vocal Flip": "1/4" slices on a "1/8" grid
    EXPECT_EQ (processor.apvts.getParameter ("freq")->getCurrentValueAsText(), "1/8");
    EXPECT_EQ (processor.apvts.getParameter ("length")->getCurrentValueAsText(), "1/4");
    EXPECT_EQ (rawValue (processor, "lock"), 0.0f);

    processor.setCurrentProgram (8); // "Chaos": "1/16" slices on a "1/32" grid, random 1
    EXPECT_EQ (processor.apvts.getParameter ("freq")->getCurrentValueAsText(), "1/32");
    EXPECT_EQ (processor.apvts.getParameter ("length")->getCurrentValueAsText(), "1/16");
    EXPECT_EQ (processor.apvts.getParameter ("slices")->getCurrentValueAsText(), "16");
    EXPECT_EQ (rawValue (processor, "random"), 1.0f);
}
