/*
 * Paints combo boxes and popup menus headless through the project's look-and-feel and checks
 * chosen pixels against colours rebuilt from theme constants. Some tests drive the free painter
 * qv::paintComboBox with a ComboBoxLook filled in by hand. Others call LookAndFeel methods on a
 * real ComboBox added to a LafRig, so the state comes from the box itself. Expected colours are
 * built with covered and bodyAt to match antialiasing and the vertical body gradient, and
 * pixelNear allows a small tolerance per check. Label placement is checked both through
 * comboBoxTextBounds and through positionComboBoxText on a live label.
 */
#include "tests/toolkit/lookandfeel/LafRig.h"
#include "toolkit/lookandfeel/ComboBoxPainter.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

namespace
{
using lafprobe::covered;
using lafprobe::gradientAt;
using lafprobe::panel;
using lafprobe::pixelNear;
namespace theme = qv::theme;

// A 100 x 24 box: its body is 22 pixels tall, from 0.5.
juce::Colour bodyAt (juce::Colour top, juce::Colour bottom, int row)
{
    // The gradient runs from y 0.5 to 22.5, so row 11 is sampled at 11.5 with t = 11 / 22 = 0.5,
    // and row 12 gives t = 12 / 22 ≈ 0.55.
    return gradientAt (top, 0.5f, bottom, 22.5f, row);
}

TEST (ComboBoxPaint, BodyFollowsSurfaceAndState)
{
    // Each row gives the four state flags and the colours expected at the body centre (40, 11) and
    // at the left outline (1, 12). A default juce::Colour() as leftEdge skips the edge check. On
    // light the body is the gradient with the outline half over column 1. On dark it is flat
    // controlShade, brightened by 0.06 on hover and 0.1 when pressed, with no separate edge
    // colour. The light disabled body is the gradient at 0.45 over the panel, after black at 0.32
    // × 0.45 = 0.144.
    const struct
    {
        const char* name;
        bool onDark, down, hovered, enabled;
        juce::Colour centre, leftEdge;
    } cases[] = {
        { "light", false, false, false, true, bodyAt (theme::controlShade, theme::menuBackground, 11),
          covered (bodyAt (theme::controlShade, theme::menuBackground, 12), theme::controlOutline, 0.5f) },
        { "light, hovered", false, false, true, true, bodyAt (theme::controlShade, theme::menuBackground, 11),
          covered (bodyAt (theme::controlShade, theme::menuBackground, 12),
                   theme::mutedOutline.withAlpha ((juce::uint8) 0xb2), 0.5f) },
        { "light, pressed", false, true, false, true, bodyAt (theme::knobBodyBottom, theme::pressedComboBottom, 11),
          covered (bodyAt (theme::knobBodyBottom, theme::pressedComboBottom, 12), theme::controlOutline, 0.5f) },
        { "light, disabled", false, false, false, false,
          covered (covered (panel, juce::Colours::black, 0.32f * 0.45f),
                   bodyAt (theme::controlShade, theme::menuBackground, 11), 0.45f),
          juce::Colour() },
        { "dark", true, false, false, true, theme::controlShade, theme::controlShade },
        { "dark, hovered", true, false, true, true, theme::controlShade.brighter (0.06f),
          theme::controlShade.brighter (0.06f) },
        { "dark, pressed", true, true, true, true, theme::controlShade.brighter (0.1f),
          theme::controlShade.brighter (0.1f) },
        { "dark, disabled", true, false, false, false, covered (panel, theme::controlShade, 0.45f),
          covered (panel, theme::controlShade, 0.45f) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        qv::ComboBoxLook look;
        look.onDark = c.onDark;
        look.down = c.down;
        look.hovered = c.hovered;
        look.enabled = c.enabled;
        // Every case paints the arrow, which lies far to the right of both probed columns.
        look.showsArrow = true;
        const auto image = lafprobe::paint (100, 24, [&] (juce::Graphics& g) { qv::paintComboBox (g, 100, 24, look); });

        EXPECT_TRUE (pixelNear (image, 40, 11, c.centre, 3));
        // The outline is a 1 pixel line on x 1, half over column 1.
        if (c.leftEdge != juce::Colour())
        {
            EXPECT_TRUE (pixelNear (image, 1, 12, c.leftEdge, 3));
        }
    }
}

// The look-and-feel reads the state from the box itself: down from JUCE, the
// surface from the box's properties, enabled from the box.
TEST (ComboBoxPaint, LookAndFeelReadsTheBox)
{
    // LafRig::add stores true under "qvOnDark", so the first checks run on the dark surface.
    LafRig rig;
    juce::ComboBox box;
    rig.add (box, 100, 24, true);
    const auto paintBox = [&] (bool down)
    {
        // The button area passed covers the whole box, and only the down flag changes between
        // calls.
        return lafprobe::paint (
            100, 24, [&] (juce::Graphics& g) { rig.lf.drawComboBox (g, 100, 24, down, 0, 0, 100, 24, box); });
    };

    EXPECT_TRUE (pixelNear (paintBox (false), 40, 11, theme::controlShade, 1));
    EXPECT_TRUE (pixelNear (paintBox (true), 40, 11, theme::controlShade.brighter (0.1f), 1));
    // Disabling the box alone gives controlShade at 0.45 over the panel, the same as the "dark,
    // disabled" row above.
    box.setEnabled (false);
    EXPECT_TRUE (pixelNear (paintBox (false), 40, 11, covered (panel, theme::controlShade, 0.45f), 1));
    box.setEnabled (true);
    // Overwriting the property the rig set makes the look read the light surface, which brings the
    // gradient body back.
    box.getProperties().set ("qvOnDark", false);
    EXPECT_TRUE (pixelNear (paintBox (false), 40, 11, bodyAt (theme::controlShade, theme::menuBackground, 11), 3));
}

// Each width is painted twice, through drawComboBox and through paintComboBox with the arrow
// turned off, so the two images can differ only by the arrow.
TEST (ComboBoxPaint, ArrowOnlyInWideBoxes)
{
    const struct
    {
        const char* name;
        int width;
        bool onDark;
        bool arrow;
    } cases[] = {
        { "100 wide", 100, false, true },
        { "100 wide, dark", 100, true, true },
        { "58 wide (57.6 needed)", 58, false, true },
        { "57 wide", 57, false, false },
        { "50 wide", 50, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::ComboBox box;
        rig.add (box, c.width, 24, c.onDark);
        // showsArrow is worked out from the box; these cases put the switch between 57 and 58
        // pixels wide.
        const auto look = qv::readComboBoxLook (box, false);
        EXPECT_EQ (look.showsArrow, c.arrow);

        const auto image = lafprobe::paint (
            c.width, 24, [&] (juce::Graphics& g) { rig.lf.drawComboBox (g, c.width, 24, false, 0, 0, 0, 0, box); });
        const auto plain = lafprobe::paint (c.width, 24,
                                            [&] (juce::Graphics& g)
                                            {
                                                auto noArrow = look;
                                                noArrow.showsArrow = false;
                                                qv::paintComboBox (g, (float) c.width, 24, noArrow);
                                            });
        // a = 7.2 and the arrow's point at (width - 13.2, 13.6).
        const auto ink = c.onDark ? theme::cream : theme::labelText;
        // The 4 x 3 probe starting at (width - 15, 12) holds the arrow's point. For a 100 wide box
        // it spans x 85 to 88 around 86.8 and y 12 to 14 around 13.6.
        const auto point = juce::Rectangle<int> (c.width - 15, 12, 4, 3);
        // The background given to inkIn is the arrowless image's pixel at the point, so strongest
        // measures how far the arrow's ink has replaced it.
        const auto strongest = painttest::inkIn (image, point, plain.getPixelAt (c.width - 13, 13), ink).strongest;
        if (c.arrow)
        {
            EXPECT_GT (strongest, 0.5f);
        }
        else
        {
            // With no arrow, nothing else may differ, so the two images must match pixel for
            // pixel.
            EXPECT_TRUE (lafprobe::sameImages (image, plain));
        }
    }
}

TEST (ComboBoxPaint, FocusRingAroundTheWholeBox)
{
    qv::ComboBoxLook look;
    look.onDark = true;
    look.focused = true;
    const auto image = lafprobe::paint (100, 24, [&] (juce::Graphics& g) { qv::paintComboBox (g, 100, 24, look); });
    // A 1.2 wide line on x 0.5 covers column 0 almost fully.
    EXPECT_GT (painttest::blendOf (image.getPixelAt (0, 12), theme::controlShade, theme::orangeAccent).amount, 0.8f);
    // The ring is only a line: the body centre stays controlShade within 1.
    EXPECT_TRUE (pixelNear (image, 40, 12, theme::controlShade, 1));
}

TEST (ComboBoxText, LabelIsInsetAndClearOfTheArrow)
{
    // Each row gives the box size, the justification and the rectangle the label must take. A 100
    // x 24 left label runs from 8 to 72, leaving 28 on the right; a centred one gets 18 on each
    // side. Boxes 50 wide, which have no arrow, get 5 on each side either way. A 9 wide box gets
    // no inset, and an empty box gets an empty rectangle.
    const struct
    {
        int width, height;
        bool centred;
        juce::Rectangle<int> expected;
    } cases[] = {
        { 100, 24, false, { 8, 0, 64, 24 } },  { 100, 24, true, { 18, 0, 64, 24 } },
        { 50, 24, false, { 5, 0, 40, 24 } },   { 50, 24, true, { 5, 0, 40, 24 } },
        { 200, 10, false, { 8, 0, 172, 10 } }, // arrow room: height + 2
        { 9, 24, false, { 0, 0, 9, 24 } },     { 0, 0, false, { 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + (c.centred ? " centred" : ""));
        // The free function and the look-and-feel method must agree on every row.
        EXPECT_EQ (qv::comboBoxTextBounds (c.width, c.height, c.centred), c.expected);

        LafRig rig;
        juce::ComboBox box;
        rig.add (box, c.width, c.height);
        box.setJustificationType (c.centred ? juce::Justification::centred : juce::Justification::centredLeft);
        juce::Label label;
        // The border of 3 is set so the later check shows that positionComboBoxText resets it to
        // 0.
        label.setBorderSize (juce::BorderSize<int> (3));
        rig.lf.positionComboBoxText (box, label);

        EXPECT_EQ (label.getBounds(), c.expected);
        EXPECT_EQ (label.getFont().getHeight(), rig.lf.getComboBoxFont (box).getHeight());
        EXPECT_EQ (label.getFont().getTypefacePtr(), qv::theme::regularTypeface());
        EXPECT_EQ (label.findColour (juce::Label::textColourId), theme::cream);
        EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (0));
    }
}

TEST (PopupMenuPaint, BackgroundFromTheTableInAHairlineFrame)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    const auto paintMenu = [&]
    { return lafprobe::paint (120, 80, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, 120, 80); }); };

    auto image = paintMenu();
    // The centre is menuBackground and the four edge midpoints are outline. The pixel one in from
    // the left is background again, so the frame is one pixel wide.
    EXPECT_TRUE (pixelNear (image, 60, 40, theme::menuBackground, 0));
    for (const auto& edge :
         { juce::Point<int> (0, 40), juce::Point<int> (119, 40), juce::Point<int> (60, 0), juce::Point<int> (60, 79) })
        EXPECT_TRUE (pixelNear (image, edge.x, edge.y, theme::outline, 0));
    EXPECT_TRUE (pixelNear (image, 1, 40, theme::menuBackground, 0));

    // After the table entry changes, the fill follows it but the frame stays theme::outline, so
    // the frame colour is not read from backgroundColourId.
    lf.setColour (juce::PopupMenu::backgroundColourId, juce::Colours::darkblue);
    image = paintMenu();
    EXPECT_TRUE (pixelNear (image, 60, 40, juce::Colours::darkblue, 0));
    EXPECT_TRUE (pixelNear (image, 0, 40, theme::outline, 0));
}

// JUCE paints the items; they come out in the table's colours and the
// look-and-feel's font.
TEST (PopupMenuPaint, ItemsUseTheTableAndTheMenuFont)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    const juce::Rectangle<int> area (0, 0, 160, 24);
    const auto item = [&] (bool highlighted)
    {
        return lafprobe::paint (160, 24,
                                [&] (juce::Graphics& g) {
                                    // The arguments to JUCE's drawPopupMenuItem are: not a
                                    // separator, active, the highlight flag, not ticked, no
                                    // submenu, the text, no shortcut, no icon and no text colour
                                    // override.
                                    lf.drawPopupMenuItem (g, area, false, true, highlighted, false, false, "Stutter",
                                                          {}, nullptr, nullptr);
                                });
    };

    const auto highlighted = item (true);
    // The highlight leaves column 0 as panel but fills (2, 2) with orangeAccent.
    EXPECT_TRUE (pixelNear (highlighted, 0, 12, panel, 0));
    EXPECT_TRUE (pixelNear (highlighted, 2, 2, theme::orangeAccent, 0));
    EXPECT_GT (painttest::inkIn (highlighted, area, theme::orangeAccent, theme::cream).strongest, 0.85f);

    const auto plain = item (false);
    // Without the highlight, the cream text sits directly on the untouched panel.
    EXPECT_GT (painttest::inkIn (plain, area, panel, theme::cream).strongest, 0.85f);
}
} // namespace
