#include "toolkit/layout/HeaderPlacement.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Panels.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv::layout;

TEST (LayoutHeaderGeometry, PlacesThePresetBoxAndTheRightBox)
{
    // With the theme's title block (103.0 design px) and brand lockup (144.7):
    // at 824 the brand block e is 168.7, the preset box may end at
    // f = 824 - e - 256 = 399.3 and is 244 wide, so it starts at f - 244.
    struct Case
    {
        int width;
        float k;
        juce::Rectangle<int> presetBox, rightBox;
    };
    const Case cases[] = {
        { 824, 1.0f, { 155, 7, 244, 22 }, { 407, 7, 248, 22 } },
        { 1648, 2.0f, { 311, 14, 488, 44 }, { 815, 14, 496, 44 } },
        { 1236, 1.5f, { 233, 10, 366, 33 }, { 611, 10, 372, 33 } }, // 7 k = 10.5 rounds to even
        { 494, 0.6f, { 93, 4, 146, 13 }, { 244, 4, 149, 13 } },
        { 2060, 2.5f, { 388, 18, 610, 55 }, { 1018, 18, 620, 55 } },
        // Below 680 design px the brand block is the mark alone, 56.2 wide.
        { 600, 1.0f, { 131, 7, 157, 22 }, { 296, 7, 248, 22 } },
        // Too narrow for a preset box: it has no width.
        { 400, 1.0f, { 131, 7, 0, 22 }, { 96, 7, 248, 22 } },
        { 0, 1.0f, {}, {} },
        { -824, 1.0f, {}, {} },
        { 824, 0.0f, {}, {} },
        { 824, -1.0f, {}, {} },
        { 824, std::numeric_limits<float>::quiet_NaN(), {}, {} },
        { 824, std::numeric_limits<float>::infinity(), {}, {} },
    };

    for (const auto& c : cases)
    {
        const auto geometry = headerGeometry (c.width, c.k);
        EXPECT_EQ (geometry.presetBox, c.presetBox) << c.width << " at " << c.k;
        EXPECT_EQ (geometry.rightBox, c.rightBox) << c.width << " at " << c.k;
    }

    // The right box sits left of the brand block, as the header painter draws it.
    const auto e = qv::theme::brandTextWidth (12.5f) + 24.0f;
    EXPECT_EQ (headerGeometry (824, 1.0f).rightBox.getX(), juce::roundToInt (824.0f - e - 248.0f));

    // Absurd widths give boxes without overflow.
    const auto huge = headerGeometry (std::numeric_limits<int>::max(), 1.0e-30f);
    EXPECT_GE (huge.presetBox.getWidth(), 0);
}

namespace
{
int stepperTextWidth (const juce::String& text, int height)
{
    const auto s = (float) height / 22.0f;
    const auto font = qv::theme::makeFont (qv::theme::mediumTypeface(), 12.5f * s, juce::Font::bold);
    return juce::roundToInt (font.getStringWidthFloat (text) + 16.0f * s);
}
} // namespace

TEST (LayoutPlaceStepper, SquaresAtTheEndsAndTheTextBetweenThemCentred)
{
    struct Case
    {
        const char* what;
        juce::Rectangle<int> box;
        juce::Rectangle<int> left, right, centre;
    };
    const auto t = stepperTextWidth ("Everyday Chop", 22); // 79.5 + 16
    const auto t2 = stepperTextWidth ("Everyday Chop", 44);
    const auto x = 155 + (244 - (t + 44)) / 2;
    const auto x2 = 311 + (488 - (t2 + 88)) / 2;
    const Case cases[] = {
        { "the editor's box", { 155, 7, 244, 22 }, { x, 7, 22, 22 }, { x + t + 22, 7, 22, 22 }, { x + 22, 7, t, 22 } },
        { "at twice the size",
          { 311, 14, 488, 44 },
          { x2, 14, 44, 44 },
          { x2 + t2 + 44, 14, 44, 44 },
          { x2 + 44, 14, t2, 44 } },
        // Narrower than the stepper: the buttons keep what they can, in turn.
        { "40 wide", { 0, 0, 40, 22 }, { 0, 0, 22, 22 }, { 22, 0, 18, 22 }, { 22, 0, 0, 22 } },
        { "10 wide", { 5, 0, 10, 22 }, { 5, 0, 10, 22 }, { 15, 0, 0, 22 }, { 15, 0, 0, 22 } },
        { "no height", { 0, 0, 100, 0 }, { 50, 0, 0, 0 }, { 50, 0, 0, 0 }, { 50, 0, 0, 0 } },
        { "negative width", { 10, 0, -40, 22 }, { 10, 0, 0, 22 }, { 10, 0, 0, 22 }, { 10, 0, 0, 22 } },
    };

    for (const auto& c : cases)
    {
        juce::Component left, right;
        juce::ComboBox centre;
        centre.addItem ("Everyday Chop", 1);
        centre.setSelectedId (1, juce::dontSendNotification);
        placeStepper (c.box, left, right, centre);
        EXPECT_EQ (left.getBounds(), c.left) << c.what;
        EXPECT_EQ (right.getBounds(), c.right) << c.what;
        EXPECT_EQ (centre.getBounds(), c.centre) << c.what;
    }
}

TEST (LayoutPlaceStepper, MeasuresAButtonsTextOrAComponentsName)
{
    juce::Component left, right, named;
    juce::TextButton button ("name", "tooltip");
    button.setButtonText ("A much longer preset");
    named.setName ("Init");

    const juce::Rectangle<int> box { 0, 0, 400, 22 };
    placeStepper (box, left, right, button);
    EXPECT_EQ (button.getWidth(), stepperTextWidth ("A much longer preset", 22));
    placeStepper (box, left, right, named);
    EXPECT_EQ (named.getWidth(), stepperTextWidth ("Init", 22));
    EXPECT_EQ (left.getRight(), named.getX());
    EXPECT_EQ (named.getRight(), right.getX());
    EXPECT_LE (std::abs (left.getX() + right.getRight() - box.getWidth()), 1) << "centred";
}
