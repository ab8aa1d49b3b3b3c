/*
 * Checks how the plug-in's parameters look to a host, using a table of expected IDs, names, step
 * counts, defaults and texts in the plug-in's own order. Each test makes a new hosted instance
 * through the test support helpers and reads its parameters by position or by ID. The controller
 * test instead reads the parameter descriptions from the built bundle. The remaining tests drive
 * the host tool's value parsing: how floats snap, which texts it refuses, and how a choice is
 * taken by its text or by a '#' position.
 */
#include "tests/host/HostTestSupport.h"
#include "tools/host/PluginFactoryInfo.h"

namespace
{
// A steps value of 0 is a marker, not a count: such a row is checked for being non-discrete
// instead of for a step count.
constexpr int continuous = 0; // no fixed number of steps

// One row per parameter; the three text fields may be null, and then the text checks are skipped
// for that row.
struct Expected
{
    const char* id;
    const char* name;
    int steps;
    double defaultNormalised;
    const char* defaultText;
    const char* textAtZero;
    const char* textAtOne;
};

// In the plug-in's order. Choice defaults: "1/16" is index 1 of 8 entries,
// "8" index 4 of 7; "smooth" runs 0.5..20 ms with skew 0.5, so its default of
// 5 sits at sqrt (4.5 / 19.5) of the travel.
const Expected expectedParameters[] = {
    { "freq", "Frequency", 8, 1.0 / 7.0, "1/16", "1/32", "1/1" },
    { "lock", "Lock Length", 2, 1.0, "On", "Off", "On" },
    { "length", "Length", 8, 1.0 / 7.0, "1/16", "1/32", "1/1" },
    { "slices", "Slices", 7, 4.0 / 6.0, "8", "2", "16" },
    { "random", "Random Slice Order", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "mix", "Dry/Wet", continuous, 1.0, "1.00", "0.00", "1.00" },
    { "feedback", "Feedback", continuous, 0.0, "0.00", "0.00", "0.95" },
    { "smooth", "Smooth", continuous, 0.48038446, nullptr, nullptr, nullptr },
    { "double_chance", "Double %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "double_amt", "Double Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "stretch_chance", "Stretch %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "stretch_amt", "Stretch Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "pan_chance", "Pan %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "pan_amt", "Pan Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "reverse_chance", "Reverse %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "reverse_amt", "Reverse Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "reverb_chance", "Reverb %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "reverb_amt", "Reverb Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "filter_chance", "Filter %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "filter_amt", "Filter Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "flutter_chance", "Flutter %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "flutter_amt", "Flutter Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "tape_chance", "Tape Drive %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "tape_amt", "Tape Drive Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
    { "crush_chance", "Bitcrush %", continuous, 0.0, "0.00", "0.00", "1.00" },
    { "crush_amt", "Bitcrush Intensity", continuous, 0.5, "0.50", "0.00", "1.00" },
};

// Turns a shown value into a number; when it cannot be parsed it gives NaN, so any EXPECT_NEAR
// against it fails instead of passing on a made-up value.
double textAsNumber (const juce::String& text)
{
    const auto number = hostedparams::parseNumber (text);
    return number.has_value() ? *number : std::nan ("");
}
} // namespace

// The table's parameters must take the host's first positions in table order, with bypass and
// program appended after them.
TEST (Parameters, TheHostSeesTheTwentySixInOrderThenBypassAndProgram)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    const auto count = (int) std::size (expectedParameters);
    // The two extra entries are the Bypass and Program parameters checked at the end of the test.
    ASSERT_EQ (instance->getParameters().size(), count + 2);

    for (int i = 0; i < count; ++i)
    {
        const auto& expected = expectedParameters[i];
        SCOPED_TRACE (expected.id);

        // Hosted index i has to match table row i, so reordering the table or the plug-in's
        // parameters breaks this check.
        auto* p = instance->getHostedParameter (i);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), hostedparams::vst3IdFor (expected.id));
        EXPECT_EQ (p->getName (128), expected.name);
        EXPECT_TRUE (p->isAutomatable());
        // Defaults are compared as normalised values; for a choice, index i of n entries sits at
        // i/(n-1), e.g. "8" is index 4 of 7, so 4/6.
        EXPECT_NEAR (p->getDefaultValue(), expected.defaultNormalised, 1.0e-5);

        // Continuous parameters report no fixed step count, so the test only asks whether the
        // parameter is discrete.
        if (expected.steps == continuous)
            EXPECT_FALSE (hostedparams::isDiscrete (*p));
        else
            EXPECT_EQ (p->getNumSteps(), expected.steps);

        // Only smooth has null texts; its shown values are checked numerically in their own test.
        if (expected.defaultText != nullptr)
        {
            EXPECT_EQ (p->getText (p->getDefaultValue(), 64), expected.defaultText);
            EXPECT_EQ (p->getText (0.0f, 64), expected.textAtZero);
            EXPECT_EQ (p->getText (1.0f, 64), expected.textAtOne);
        }
    }

    EXPECT_EQ (instance->getHostedParameter (count)->getName (64), "Bypass");
    EXPECT_EQ (instance->getHostedParameter (count + 1)->getName (64), "Program");
}

// Each choice entry must show its own text at its normalised position i/(n-1).
TEST (Parameters, ChoiceTextsFollowTheirLists)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    const juce::StringArray divisions { "1/32", "1/16", "1/12", "1/8", "1/6", "1/4", "1/2", "1/1" };
    const juce::StringArray counts { "2", "3", "4", "6", "8", "12", "16" };

    for (const auto* id : { "freq", "length" })
        for (int i = 0; i < divisions.size(); ++i)
            EXPECT_EQ (hosttest::parameter (*instance, id)->getText ((float) i / 7.0f, 64), divisions[i]) << id << i;

    for (int i = 0; i < counts.size(); ++i)
        EXPECT_EQ (hosttest::parameter (*instance, "slices")->getText ((float) i / 6.0f, 64), counts[i]) << i;
}

// The stored range is 0.5 to 20 ms, and the skew stretches the short end across more of the
// travel.
TEST (Parameters, SmoothIsSkewedTowardsShortTimesAndLabelledMs)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);
    auto* smooth = hosttest::parameter (*instance, "smooth");
    ASSERT_NE (smooth, nullptr);

    // plain = 0.5 + 19.5 * normalised^2
    EXPECT_NEAR (textAsNumber (smooth->getText (0.0f, 64)), 0.5, 1.0e-5);
    EXPECT_NEAR (textAsNumber (smooth->getText (1.0f, 64)), 20.0, 1.0e-5);
    // 0.5 + 19.5 * 0.5^2 = 0.5 + 4.875 = 5.375.
    EXPECT_NEAR (textAsNumber (smooth->getText (0.5f, 64)), 5.375, 1.0e-4);
    // The default 0.48038446 squared is about 0.2308; times 19.5 that is 4.5, plus 0.5 gives 5 ms.
    EXPECT_NEAR (textAsNumber (smooth->getText (smooth->getDefaultValue(), 64)), 5.0, 1.0e-4);
    EXPECT_EQ (smooth->getLabel(), "ms");
}

// Plain values given as text are rounded to the nearest hundredth before they are stored.
TEST (Parameters, FloatValuesSnapToHundredths)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    struct Case
    {
        const char* id;
        const char* given;
        double expectedPlain;
        double highest;
    };

    // highest is the top of each parameter's plain range, which plainValue needs to map the
    // normalised value back; feedback tops out at 0.95, so "0.95" must land exactly on it.
    const Case cases[] = {
        { "mix", "0.374", 0.37, 1.0 },
        { "random", "0.126", 0.13, 1.0 },
        { "feedback", "0.95", 0.95, 0.95 },
        { "feedback", "0.333", 0.33, 0.95 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + "=" + c.given);
        hosttest::setPlain (*instance, c.id, c.given);
        EXPECT_NEAR (hosttest::plainValue (*instance, c.id, 0.0, c.highest), c.expectedPlain, 1.0e-5);
    }
}

// normalisedFor must return false and fill in an error for values out of range, values not in a
// choice list, and text that is not a plain number.
TEST (Parameters, TheHostToolRefusesValuesOutsideAParameter)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    struct Case
    {
        const char* id;
        const char* value;
    };

    // Feedback stops at 0.95, mix starts at 0, smooth stops at 20, and "8", "1.5", "1/5", "7" and
    // "2" are not entries of their lists; the last four values are not numbers.
    const Case refused[] = { { "feedback", "0.96" }, { "mix", "-0.1" }, { "smooth", "25" },  { "freq", "8" },
                             { "freq", "1.5" },      { "freq", "1/5" }, { "slices", "7" },   { "lock", "2" },
                             { "mix", "half" },      { "mix", "0.5x" }, { "random", "nan" }, { "random", "" } };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (juce::String (c.id) + "=" + c.value);
        juce::String error;
        EXPECT_FALSE (hostedparams::normalisedFor (*hosttest::parameter (*instance, c.id), c.value, error));
        EXPECT_TRUE (error.isNotEmpty());
    }

    // An unknown ID is reported as null rather than as an error.
    EXPECT_EQ (hostedparams::find (*instance, "no_such_id"), nullptr);
}

TEST (Parameters, ChoicesAndTheProgramAreListsOfTheirSteps)
{
    // As the plug-in's controller describes them to a host: a list is shown
    // as a menu of its texts, anything else with steps as a stepped control.
    std::vector<ControllerParameter> infos;
    juce::String error;
    // The test stops here if the bundle's controller parameters cannot be read, with the reason as
    // the failure message.
    ASSERT_TRUE (readControllerParameters (hosttest::bundle(), infos, error)) << error;

    struct Case
    {
        const char* title;
        int stepCount;
        bool isList;
    };

    // stepCount is one less than the number of entries: Frequency's 8 divisions give 7, Slices' 7
    // counts give 6, and the 9 programs give 8, while the two-state Lock and Bypass give 1 and are
    // not lists.
    const Case cases[] = {
        { "Frequency", 7, true }, { "Length", 7, true },       { "Slices", 6, true },
        { "Program", 8, true },   { "Lock Length", 1, false }, { "Bypass", 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.title);
        const auto found = std::find_if (infos.begin(), infos.end(),
                                         [&c] (const ControllerParameter& p) { return p.title == c.title; });
        ASSERT_NE (found, infos.end());
        EXPECT_EQ (found->stepCount, c.stepCount);
        EXPECT_EQ (found->isList, c.isList);
        EXPECT_TRUE (found->canAutomate);
        EXPECT_EQ (found->isProgramChange, juce::String (c.title) == "Program");
        EXPECT_EQ (found->isBypass, juce::String (c.title) == "Bypass");
    }

    // The knobs are continuous: no steps, no list.
    int knobs = 0;
    for (const auto& expected : expectedParameters)
    {
        if (expected.steps != continuous)
            continue;

        // The controller side identifies a parameter by a numeric ID, so the VST3 ID string is
        // converted to match it.
        const auto id = (juce::uint32) hostedparams::vst3IdFor (expected.id).getLargeIntValue();
        const auto found =
            std::find_if (infos.begin(), infos.end(), [id] (const ControllerParameter& p) { return p.id == id; });
        ASSERT_NE (found, infos.end()) << expected.id;
        EXPECT_EQ (found->stepCount, 0) << expected.id;
        EXPECT_FALSE (found->isList) << expected.id;
        ++knobs;
    }
    // 22 is the 26 table rows minus the four stepped ones: freq, lock, length and slices.
    EXPECT_EQ (knobs, 22);
}

TEST (Parameters, TheHostToolTakesAChoiceByItsTextAndByPositionWithAHash)
{
    auto instance = hosttest::newInstance();
    ASSERT_NE (instance, nullptr);

    // "slices" lists 2, 3, 4, 6, 8, 12, 16: a number is a text before it is
    // a position, so "8" is eight slices and "4" four.
    struct Case
    {
        const char* id;
        const char* value;
        const char* shown;
    };
    // "#n" picks entry n counted from 0, so "#3" on slices is "6" and on freq is "1/8"; lock's
    // "#1" is its second state, "On".
    const Case cases[] = {
        { "slices", "8", "8" },   { "slices", "4", "4" },   { "slices", "16", "16" }, { "slices", "#3", "6" },
        { "slices", "#0", "2" },  { "freq", "1/4", "1/4" }, { "freq", "#3", "1/8" },  { "length", "1/1", "1/1" },
        { "lock", "Off", "Off" }, { "lock", "#1", "On" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + "=" + c.value);
        hosttest::setPlain (*instance, c.id, c.value);
        auto* p = hosttest::parameter (*instance, c.id);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getCurrentValueAsText(), c.shown);
    }

    // "5" is neither a slices text nor a '#' position, "#7" is past the last index 6, and "1/8"
    // belongs to another list; the error must name the valid texts and the valid position range.
    for (const auto* refused : { "5", "#7", "1/8" })
    {
        juce::String error;
        EXPECT_FALSE (hostedparams::normalisedFor (*hosttest::parameter (*instance, "slices"), refused, error));
        EXPECT_TRUE (error.contains ("2, 3, 4, 6, 8, 12, 16") && error.contains ("#0 to #6")) << error;
    }
}
