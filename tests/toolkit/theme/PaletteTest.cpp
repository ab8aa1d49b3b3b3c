/*
 * Checks the theme palette in two ways. sectionColour must map any int, including negatives and
 * the extremes, onto the six section colours by wrapping. No two palette constants, and no two
 * section constants, may share an ARGB value. Distinctness is tested by inserting each value into
 * a set and comparing the set's size with the array length.
 */
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace
{
// The wrap acts as a modulo that stays non-negative: 6 and -6 land on index 0, -1 and -7 on 5, and
// 13 on 1; INT_MIN lands on 4, since -2147483648 = 6 × -357913941 - 2.
TEST (ThemePalette, SectionColourWrapsAnyIndexIntoTheSix)
{
    const struct
    {
        int index;
        juce::uint32 argb;
    } cases[] = {
        { 6, 0xffa596d6 },  { -1, 0xffd2c08a }, { -6, 0xffa596d6 },
        { 13, 0xff79a8b8 }, { -7, 0xffd2c08a }, { std::numeric_limits<int>::min(), 0xffdc8a88 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (qv::theme::sectionColour (c.index).getARGB(), c.argb);
    }

    // The enum overload must give the same colour as the named constant.
    EXPECT_EQ (qv::theme::sectionColour (qv::theme::SectionColour::rose), qv::theme::sectionRose);
}

// Every colour of the palette has one constant; two constants with one value
// would mean a colour was typed twice and another one lost.
TEST (ThemePalette, ConstantsAreDistinct)
{
    using namespace qv::theme;
    const juce::Colour palette[] = {
        cream,
        knobValueText,
        labelText,
        sectionTitle,
        mutedText,
        dimText,
        faintText,
        badgeInk,
        amberHighlight,
        orangeAccent,
        deepAccent,
        brandMark,
        largeKnobArc,
        knobPointer,
        mutedOutline,
        thumbRim,
        toggleTrackRim,
        controlOutline,
        outline,
        knobBodyTop,
        knobBodyMiddle,
        knobBodyBottom,
        knobTrack,
        thumbTop,
        thumbBottom,
        plateBottom,
        pressedPlateTop,
        pressedPlateBottom,
        controlTop,
        controlShade,
        highlightedFill,
        buttonBottom,
        pillBottom,
        pressedPillTop,
        pressedPillBottom,
        pressedButtonTop,
        pressedComboBottom,
        controlBase,
        menuBackground,
        widgetBackground,
        panelTop,
        panelBottom,
        stripTop,
        windowBackground,
        shadow,
        sheen,
    };
    const juce::Colour sections[] = {
        sectionLavender, sectionBlue, sectionGreen, sectionAmber, sectionRose, sectionSand
    };

    // A set keeps one copy of each value, so a repeated colour leaves it smaller than its array.
    std::set<juce::uint32> paletteValues, sectionValues;
    for (const auto& colour : palette)
        paletteValues.insert (colour.getARGB());
    for (const auto& colour : sections)
        sectionValues.insert (colour.getARGB());

    // The palette and the section colours are counted apart, so a section colour may share a value
    // with a palette constant.
    EXPECT_EQ (paletteValues.size(), std::size (palette));
    EXPECT_EQ (sectionValues.size(), std::size (sections));
}
} // namespace
