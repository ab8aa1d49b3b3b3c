// How the tool reads a value typed on the command line, against parameters
// of the kinds the plug-in has: choices whose texts are numbers, a switch and
// a range with a unit.
#include "tools/host/HostedParameters.h"

#include <gtest/gtest.h>

namespace
{
struct Parameters
{
    // The texts are numbers that are not positions, so "4" names the text at index 2 and not index
    // 4; the default index 4 is the text "8".
    juce::AudioParameterChoice slices { "slices", "Slices", { "2", "3", "4", "6", "8", "12", "16" }, 4 };
    juce::AudioParameterChoice freq { "freq",
                                      "Frequency",
                                      { "1/32", "1/16", "1/12", "1/8", "1/6", "1/4", "1/2", "1/1" },
                                      1 };
    juce::AudioParameterBool lock { "lock", "Lock Length", true };
    juce::AudioParameterFloat smooth { "smooth", "Smooth", juce::NormalisableRange<float> (0.5f, 20.0f), 5.0f,
                                       juce::AudioParameterFloatAttributes().withLabel ("ms") };
};

// Turns a normalised value back into an index by scaling by steps less one; for the seven slices,
// 4/6 gives 4, and for the switch, which has two steps, the value is the index itself.
float positionOf (const juce::AudioProcessorParameter& parameter, float normalised)
{
    return normalised * (float) (parameter.getNumSteps() - 1);
}
} // namespace

TEST (ParameterValues, AChoiceIsMatchedByItsTextFirstAndByPositionOnlyWithAHash)
{
    Parameters p;

    struct Case
    {
        juce::AudioProcessorParameter* parameter;
        const char* given;
        // A position of -1 marks a case that must be refused.
        int position; // -1: refused
    };
    // The text is matched first, trimmed: "8" gives 4, " 12 " gives 5, while "5" and "3" match no
    // text and are refused rather than taken as positions. A hash gives a position: "#3" on slices
    // is index 3 (text "6"), "#7" is past index 6, and "#1.5", "#" and "#-1" are not whole
    // positions. The switch takes "off" and "On" in either case, or "#0", but not a bare "1".
    const Case cases[] = {
        { &p.slices, "8", 4 },     { &p.slices, "4", 2 },    { &p.slices, "16", 6 },   { &p.slices, "#3", 3 },
        { &p.slices, "#0", 0 },    { &p.slices, " 12 ", 5 }, { &p.slices, "5", -1 },   { &p.slices, "#7", -1 },
        { &p.slices, "#1.5", -1 }, { &p.slices, "#", -1 },   { &p.slices, "#-1", -1 }, { &p.freq, "1/4", 5 },
        { &p.freq, "1/1", 7 },     { &p.freq, "#5", 5 },     { &p.freq, "3", -1 },     { &p.freq, "1/5", -1 },
        { &p.lock, "off", 0 },     { &p.lock, "On", 1 },     { &p.lock, "#0", 0 },     { &p.lock, "1", -1 },
    };

    for (const auto& c : cases)
    {
        // Names the parameter and the input in any failure, so one failing case among many can be
        // told apart.
        SCOPED_TRACE (c.parameter->getName (64) + " = \"" + c.given + "\"");
        juce::String error;
        const auto value = hostedparams::normalisedFor (*c.parameter, c.given, error);
        if (c.position < 0)
        {
            EXPECT_FALSE (value.has_value());
            // Every refused case must name the hash form in its message as well as the texts.
            EXPECT_TRUE (error.contains ("#0 to #")) << error; // the message shows both forms
        }
        else
        {
            ASSERT_TRUE (value.has_value()) << error;
            // Compares indices, not normalised values, so that the scaling by steps is checked as
            // well.
            EXPECT_FLOAT_EQ (positionOf (*c.parameter, *value), (float) c.position);
        }
    }

    // The same refusal also lists the choice texts in their order, from the first to the last.
    juce::String error;
    hostedparams::normalisedFor (p.slices, "5", error);
    EXPECT_TRUE (error.contains ("2, 3, 4, 6, 8, 12, 16")) << error;
}

TEST (ParameterValues, ValuesShowWithTheirUnitsAndTakeThemBack)
{
    Parameters p;
    const auto atFive = p.smooth.convertTo0to1 (5.0f);

    EXPECT_EQ (hostedparams::displayText (p.smooth, atFive), "5.0 ms");
    EXPECT_EQ (hostedparams::displayText (p.slices, 4.0f / 6.0f), "8");
    EXPECT_EQ (hostedparams::rangeText (p.smooth), "0.5 to 20.0 ms");
    EXPECT_EQ (hostedparams::choiceList (p.lock), "Off (#0), On (#1)");

    for (const auto* given : { "5", "5 ms", "5ms", "5.0 MS" })
    {
        juce::String error;
        const auto value = hostedparams::normalisedFor (p.smooth, given, error);
        ASSERT_TRUE (value.has_value()) << given << ": " << error;
        EXPECT_NEAR (p.smooth.convertFrom0to1 (*value), 5.0f, 1.0e-4f) << given;
    }

    juce::String error;
    EXPECT_FALSE (hostedparams::normalisedFor (p.smooth, "5 s", error).has_value());
    EXPECT_FALSE (hostedparams::normalisedFor (p.smooth, "25 ms", error).has_value());
    EXPECT_TRUE (error.contains ("0.5 to 20")) << error;
}
