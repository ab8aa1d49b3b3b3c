/*
 * Tests the keyword dictionary, `helpTextFor`, `titleCase` and `setHelp`. The cases show how
 * lookup works. It ignores case and matches a keyword anywhere in the name, even inside a word, as
 * "crush" does in "Bitcrush". When several keywords match, the earliest row wins. The dictionary
 * test fixes the order of every row and the rules each text must keep. The name test runs through
 * each parameter name. `setHelp` must store both properties on each call.
 */
#include "toolkit/help/HelpText.h"

#include <gtest/gtest.h>

#include <iterator>

namespace
{
// Every keyword of the dictionary in the order that decides ties, with the
// text each row must give where it is fixed (nullptr where the row's text is
// only required to exist).
struct ExpectedRow
{
    const char* keyword;
    // Null where only the general rules are checked: the text is not empty, has no final full stop
    // and has at most 60 characters.
    const char* text;
};

// Several rows give one text, so the shared constants keep those rows equal.
constexpr const char* dryWet = "Balance between the dry and processed signal";
constexpr const char* outputLevel = "Output level";
constexpr const char* level = "Level";

// Compound keywords come before their parts, such as "delay feedback" before "feedback" and "lfo
// rate" before "rate", so a name holding both gets the specific row.
constexpr ExpectedRow expectedRows[] = {
    { "pre-delay", nullptr },
    { "predelay", nullptr },
    { "pitch drift", nullptr },
    { "pitch rand", nullptr },
    { "key track", nullptr },
    { "keytrack", nullptr },
    { "random", "Random variation" },
    { "rev size", nullptr },
    { "rev damp", nullptr },
    { "rev width", nullptr },
    { "rev mix", nullptr },
    { "reverb", "Amount of reverb" },
    { "delay time", nullptr },
    { "delay mix", nullptr },
    { "delay feedback", nullptr },
    { "feedback", "How much of the output is fed back: more repeats" },
    { "lfo depth", nullptr },
    { "lfo rate", nullptr },
    { "depth", nullptr },
    { "rate", nullptr },
    { "attack", nullptr },
    { "decay", nullptr },
    { "sustain", nullptr },
    { "release", nullptr },
    { "hold", nullptr },
    { "cutoff", nullptr },
    { "resonance", nullptr },
    { "reso", nullptr },
    { "high-pass", nullptr },
    { "highpass", nullptr },
    { "low-pass", nullptr },
    { "lowpass", nullptr },
    { "lp / hp", nullptr },
    { "low cut", nullptr },
    { "high cut", nullptr },
    { "filter", "Filter setting" },
    { "drive", "Saturation: adds harmonics and warmth" },
    { "saturation", nullptr },
    { "crush", "Bit and sample-rate reduction" },
    { "bits", nullptr },
    { "downsample", nullptr },
    { "dry/wet", dryWet },
    { "dry / wet", dryWet },
    { "mix", dryWet },
    { "master", outputLevel },
    { "output", outputLevel },
    { "input", nullptr },
    { "gain", level },
    { "volume", level },
    { "level", level },
    { "pan", "Stereo position" },
    { "width", nullptr },
    { "spread", nullptr },
    { "fine", nullptr },
    { "octave", nullptr },
    { "transpose", nullptr },
    { "pitch", nullptr },
    { "tune", nullptr },
    { "glide", nullptr },
    { "velocity", nullptr },
    { "voices", nullptr },
    { "density", nullptr },
    { "size", nullptr },
    { "spray", nullptr },
    { "position", nullptr },
    { "scan", nullptr },
    { "window", nullptr },
    { "reverse", "Play backwards" },
    { "loop", nullptr },
    { "sync", nullptr },
    { "division", nullptr },
    { "div", nullptr },
    { "duty", nullptr },
    { "gate", nullptr },
    { "shutter", nullptr },
    { "tape", nullptr },
    { "vinyl", nullptr },
    { "grain", nullptr },
    { "chance", nullptr },
    { "intensity", "Strength of the effect" },
    { "slices", "Number of slices" },
    { "smooth", "Smoothing between changes" },
    { "morph", nullptr },
    { "freeze", nullptr },
    { "mono", nullptr },
    { "choke", nullptr },
    { "sensitiv", nullptr },
    { "threshold", nullptr },
    { "time", nullptr },
    { "amount", nullptr },
};

TEST (HelpDictionary, HoldsEveryKeywordInOrderWithAShortText)
{
    // An assertion, so that a short dictionary stops the test before the loop indexes past its
    // end.
    ASSERT_EQ (qv::helpDictionary.size(), std::size (expectedRows));

    for (size_t i = 0; i < std::size (expectedRows); ++i)
    {
        SCOPED_TRACE (expectedRows[i].keyword);
        const auto& row = qv::helpDictionary[i];
        const juce::String text (row.text);

        EXPECT_STREQ (row.keyword, expectedRows[i].keyword);
        EXPECT_TRUE (text.isNotEmpty());
        EXPECT_FALSE (text.endsWithChar ('.'));
        EXPECT_LE (text.length(), 60);

        if (expectedRows[i].text != nullptr)
        {
            EXPECT_STREQ (row.text, expectedRows[i].text);
        }

        // A name made of the keyword alone finds its own row, but for
        // "threshold", which holds the earlier "hold".
        const auto expected =
            juce::String (row.keyword) == "threshold" ? juce::String (qv::helpDictionary[24].text) : text;
        // Uppercasing the keyword also checks that lookup ignores case. Row 24 is "hold", which
        // "threshold" contains and which comes before it.
        EXPECT_EQ (qv::helpTextFor (juce::String (row.keyword).toUpperCase()), expected);
    }
}

TEST (HelpDictionary, GivesEachParameterNameItsText)
{
    const struct
    {
        const char* name;
        const char* text;
    } cases[] = {
        { "Frequency", "" },
        { "Lock Length", "" },
        { "Length", "" },
        { "Slices", "Number of slices" },
        { "Random Slice Order", "Random variation" },
        { "Dry/Wet", dryWet },
        { "Feedback", "How much of the output is fed back: more repeats" },
        { "Smooth", "Smoothing between changes" },
        { "Double %", "" },
        { "Double Intensity", "Strength of the effect" },
        { "Stretch %", "" },
        { "Stretch Intensity", "Strength of the effect" },
        { "Pan %", "Stereo position" },
        { "Pan Intensity", "Stereo position" },
        { "Reverse %", "Play backwards" },
        { "Reverse Intensity", "Play backwards" },
        { "Reverb %", "Amount of reverb" },
        { "Reverb Intensity", "Amount of reverb" },
        { "Filter %", "Filter setting" },
        { "Filter Intensity", "Filter setting" },
        { "Flutter %", "" },
        { "Flutter Intensity", "Strength of the effect" },
        { "Tape Drive %", "Saturation: adds harmonics and warmth" },
        { "Tape Drive Intensity", "Saturation: adds harmonics and warmth" },
        { "Bitcrush %", "Bit and sample-rate reduction" },
        { "Bitcrush Intensity", "Bit and sample-rate reduction" },
        // Beyond the parameters: the dice's and the preset box's titles.
        { "Choice", "" },
        { "", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (qv::helpTextFor (c.name), juce::String (c.text)) << c.name;
}

TEST (HelpText, TitleCaseRecasesOnlyCapitals)
{
    const struct
    {
        // The cases show the rules. Only words written all in capitals are recased, and words are
        // split on spaces only, so "DRY/WET" becomes "Dry/wet". The listed abbreviations stay as
        // they are, but "LFOS" is not one of them. Digits, symbols and repeated spaces are kept.
        const char* in;
        const char* out;
    } cases[] = {
        { "LFO RATE", "LFO Rate" },
        { "DRY/WET", "Dry/wet" },
        { "1/4 NOTE", "1/4 Note" },
        { "FX  MIX", "FX  Mix" },
        { " LP HP BP DAW BPM ADSR ", " LP HP BP DAW BPM ADSR " },
        { "FEEDBACK", "Feedback" },
        { "Feedback", "Feedback" },
        { "feedback", "feedback" },
        { "TAPE DRIVE %", "Tape Drive %" },
        { "LFOS", "Lfos" },
        { "", "" },
        { "42", "42" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (qv::titleCase (c.in), juce::String (c.out)) << c.in;
}

TEST (HelpText, SetHelpReplacesBothProperties)
{
    juce::Component c;
    qv::setHelp (c, "Feedback", "old");
    qv::setHelp (c, "Vary rate", "");

    EXPECT_EQ (c.getProperties()["qvHelpName"].toString(), "Vary rate");
    ASSERT_TRUE (c.getProperties().contains ("qvHelpText"));
    // The empty text must still be present as a property, not removed, which `contains` proves
    // before the value is read.
    EXPECT_EQ (c.getProperties()["qvHelpText"].toString(), "");
}
} // namespace
