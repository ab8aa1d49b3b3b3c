/*
 * Tests how qv::IconButton paints its glyphs by rendering buttons into images over a fixed base
 * colour and measuring the pixels with the painttest helpers. The tests check that each icon stays
 * inside its centred box, the shape of each glyph at probe points, the glyph colour for each state
 * and surface, the optional pill behind the glyph, the half-pixel sink when pressed, and the dice
 * pips at the smallest size. The static paintIcon is also called directly with degenerate,
 * non-finite or huge areas and with icon values outside the list, which must leave the image
 * untouched apart from the pill. The button's qvOnDark and qvIconPill properties and the parent's
 * qvDarkTop choose the surface and the pill.
 */
#include "toolkit/widgets/IconButton.h"

#include "tests/toolkit/PaintTesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using Icon = qv::IconButton::Icon;

// Background that every image is filled with; ink is measured as distance or blend away from it.
const juce::Colour base { 0xff404040 };

// Glyph colours, as the palette gives them.
const juce::Colour labelText { 0xffd0bfa6 };
// Cream is the highlighted, pressed or toggled glyph on a light surface and the resting one on a
// dark surface; white is the highlighted or toggled glyph on dark. The disabled colours carry
// alpha and are compared after overlaying on base.
const juce::Colour cream { 0xfff3e7d8 };
const juce::Colour white { 0xffffffff };
const juce::Colour lightDisabled = juce::Colour (0xff6d665e).withAlpha ((juce::uint8) 0x80);
const juce::Colour darkDisabled = juce::Colour (0xffa29684).withAlpha ((juce::uint8) 0x66);

// Indexed by the Icon value, for trace messages; the static_assert below keeps its length equal to
// numIcons.
const char* const iconNames[] = { "arrowCounterClockwise",
                                  "arrowClockwise",
                                  "chevronUp",
                                  "chevronDown",
                                  "chevronLeft",
                                  "chevronRight",
                                  "floppyDisk",
                                  "dice",
                                  "info",
                                  "power",
                                  "folder",
                                  "plus",
                                  "cross" };

// The button painted at (pad, pad) inside an image pad pixels larger on
// every side, so that paint outside its bounds would show.
juce::Image paintPadded (qv::IconButton& button, int pad)
{
    // The button is painted at offset (pad, pad), so every pixel outside that rectangle should
    // stay base.
    return painttest::paintComponent (button, button.getWidth() + 2 * pad, button.getHeight() + 2 * pad, base, pad,
                                      pad);
}

TEST (IconButton, EveryIconStaysInsideItsBoxAndDrawsInIt)
{
    // Square, wide, tall and large sizes, so the centred square is taken from the short side in
    // both orientations.
    const struct
    {
        int w, h;
    } sizes[] = { { 18, 18 }, { 36, 36 }, { 40, 20 }, { 22, 45 }, { 100, 100 } };
    constexpr int pad = 8;

    static_assert (std::size (iconNames) == qv::IconButton::numIcons);

    for (int icon = 0; icon < qv::IconButton::numIcons; ++icon)
        for (const auto& size : sizes)
        {
            SCOPED_TRACE (juce::String (iconNames[icon]) + " at " + juce::String (size.w) + " x "
                          + juce::String (size.h));
            qv::IconButton button ("icon", (Icon) icon);
            button.setSize (size.w, size.h);
            const auto image = paintPadded (button, pad);

            // The icon box is the middle 0.56 of the centred square; strokes
            // may reach half a stroke beyond it, antialiasing one pixel more.
            const auto e = (float) std::min (size.w, size.h);
            // The stroke is 0.075 of the short side, never under 1.2 pixels. E.g. at 36 x 36 the
            // half stroke is 1.35 and the box runs 7.92..28.08; with pad 8 and 2.35 of slack the
            // checked area is 13..39 on each axis.
            const auto halfStroke = std::max (1.2f, 0.075f * e) / 2;
            const auto box = juce::Rectangle<float> ((float) size.w / 2 - e / 2 + 0.22f * e,
                                                     (float) size.h / 2 - e / 2 + 0.22f * e, 0.56f * e, 0.56f * e)
                                 .translated ((float) pad, (float) pad)
                                 .expanded (halfStroke + 1)
                                 .getSmallestIntegerContainer();

            EXPECT_EQ (painttest::paintedOutside (image, box, base), 0);
            // Ink is measured toward labelText, the resting glyph colour on a light surface; the
            // strongest pixel must be nearly full ink once the short side is 30 pixels or more.
            const auto ink = painttest::inkIn (image, box, base, labelText);
            // Below 30 pixels a stroke is narrower than two pixels and may
            // cover no pixel fully.
            EXPECT_GT (ink.strongest, e >= 30 ? 0.9f : 0.6f);
            EXPECT_LE (ink.worstOffLine, 3);
        }
}

// Where each icon must show ink and where it must not, in units of half the
// icon box from its centre (a 100 pixel button: 28 pixels a unit, strokes
// 7.5 wide). Each probe lies well inside or well clear of a shape.
TEST (IconButton, EachIconHasItsShape)
{
    struct Probe
    {
        float u, v;
    };

    const struct
    {
        Icon icon;
        std::vector<Probe> inked, clear;
    } cases[] = {
        { Icon::arrowCounterClockwise,
          { { -0.95f, 0.15f }, { 0.0f, -0.6f } },
          { { 0.95f, 0.15f }, { 0.0f, 0.15f }, { 0.0f, 0.9f } } },
        { Icon::arrowClockwise,
          { { 0.95f, 0.15f }, { 0.0f, -0.6f } },
          { { -0.95f, 0.15f }, { 0.0f, 0.15f }, { 0.0f, 0.9f } } },
        { Icon::chevronUp, { { 0.0f, -0.21f } }, { { 0.0f, 0.21f } } },
        { Icon::chevronDown, { { 0.0f, 0.21f } }, { { 0.0f, -0.21f } } },
        { Icon::chevronLeft, { { -0.21f, 0.0f } }, { { 0.21f, 0.0f } } },
        { Icon::chevronRight, { { 0.21f, 0.0f } }, { { -0.21f, 0.0f } } },
        { Icon::floppyDisk,
          { { 0.0f, -0.63f }, { -0.4f, 0.5f }, { -0.9f, 0.0f } },
          { { 0.0f, -0.135f }, { 0.0f, 0.5f } } },
        { Icon::dice,
          { { -0.42f, -0.42f }, { 0.0f, 0.0f }, { 0.42f, 0.42f } },
          { { 0.42f, -0.42f }, { -0.42f, 0.42f } } },
        { Icon::info, { { 0.0f, 0.2f }, { 0.0f, -0.4f }, { 0.95f, 0.0f } }, { { 0.45f, 0.0f }, { -0.45f, 0.3f } } },
        { Icon::power,
          { { 0.0f, -0.5f }, { 0.0f, 0.86f } },
          { { 0.264f, -0.654f }, { -0.4f, 0.0f }, { 0.0f, 1.08f } } },
        { Icon::folder, { { -0.65f, -0.7f }, { 0.0f, 0.8f }, { 1.0f, 0.2f } }, { { 0.0f, 0.2f }, { 0.5f, -0.7f } } },
        { Icon::plus, { { 0.0f, 0.0f }, { 0.6f, 0.0f }, { 0.0f, -0.6f } }, { { 0.4f, 0.4f }, { -0.4f, -0.4f } } },
        { Icon::cross, { { 0.0f, 0.0f }, { 0.4f, 0.4f }, { -0.4f, 0.4f } }, { { 0.0f, 0.4f }, { 0.4f, 0.0f } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (iconNames[(int) c.icon]);
        qv::IconButton button ("icon", c.icon);
        button.setSize (100, 100);
        const auto image = painttest::paintComponent (button, 100, 100, base);
        // Maps probe units to pixels as 50 + 28 u, truncated; e.g. u -0.95 gives 23.4, so column
        // 23.
        const auto at = [&] (Probe p) { return image.getPixelAt ((int) (50 + 28 * p.u), (int) (50 + 28 * p.v)); };

        // An inked probe must lie over 95% of the way from base to labelText, and a clear one
        // within 2 of base.
        for (const auto& p : c.inked)
            EXPECT_GT (painttest::blendOf (at (p), base, labelText).amount, 0.95f) << p.u << ", " << p.v;

        for (const auto& p : c.clear)
            EXPECT_LE (painttest::distance (at (p), base), 2) << p.u << ", " << p.v;
    }
}

// The glyph colour for each state, read at the centre of a plus, which its
// two strokes cover fully.
TEST (IconButton, GlyphColourFollowsStateAndSurface)
{
    enum class Surface
    {
        light,
        darkByProperty,
        darkHeaderStrip,
        lightInsideHeaderStrip
    };

    const struct
    {
        const char* what;
        Surface surface;
        juce::Button::ButtonState state;
        bool toggled, disabled, parentDisabled;
        juce::Colour expected;
    } cases[] = {
        { "light, resting", Surface::light, juce::Button::buttonNormal, false, false, false, labelText },
        { "light, highlighted", Surface::light, juce::Button::buttonOver, false, false, false, cream },
        { "light, pressed", Surface::light, juce::Button::buttonDown, false, false, false, cream },
        { "light, toggled", Surface::light, juce::Button::buttonNormal, true, false, false, cream },
        { "light, disabled", Surface::light, juce::Button::buttonNormal, false, true, false, lightDisabled },
        { "light, toggled in a disabled parent", Surface::light, juce::Button::buttonNormal, true, false, true,
          lightDisabled },
        { "dark, resting", Surface::darkByProperty, juce::Button::buttonNormal, false, false, false, cream },
        { "dark, highlighted", Surface::darkByProperty, juce::Button::buttonOver, false, false, false, white },
        { "dark, toggled", Surface::darkByProperty, juce::Button::buttonNormal, true, false, false, white },
        { "dark, disabled and toggled", Surface::darkByProperty, juce::Button::buttonNormal, true, true, false,
          darkDisabled },
        { "header strip, resting", Surface::darkHeaderStrip, juce::Button::buttonNormal, false, false, false, cream },
        { "header strip, forced light", Surface::lightInsideHeaderStrip, juce::Button::buttonNormal, false, false,
          false, labelText },
    };

    for (const auto& c : cases)
    {
        // Each case builds a fresh parent and button, so properties and enabled states do not
        // carry over between cases.
        juce::Component parent;
        parent.setSize (100, 100);
        qv::IconButton button ("plus", Icon::plus);
        parent.addAndMakeVisible (button);
        button.setBounds (0, 0, 36, 36);

        if (c.surface == Surface::darkByProperty)
            button.getProperties().set ("qvOnDark", true);

        // Here the parent's qvDarkTop alone makes the surface dark; the forced-light case adds an
        // explicit qvOnDark false on the button, which wins and gives labelText.
        if (c.surface == Surface::darkHeaderStrip || c.surface == Surface::lightInsideHeaderStrip)
            parent.getProperties().set ("qvDarkTop", 35);

        if (c.surface == Surface::lightInsideHeaderStrip)
            button.getProperties().set ("qvOnDark", false);

        button.setToggleState (c.toggled, juce::dontSendNotification);
        button.setEnabled (! c.disabled);
        // Disabling the parent makes the button disabled too, so a toggled button inside it draws
        // lightDisabled rather than cream.
        parent.setEnabled (! c.parentDisabled);
        button.setState (c.state);

        const auto image = painttest::paintComponent (button, 36, 36, base);
        // The expected colour is overlaid on base first, since a glyph with alpha shows base
        // through it.
        EXPECT_LE (painttest::distance (image.getPixelAt (18, 18), base.overlaidWith (c.expected)), 1) << c.what;
    }
}

TEST (IconButton, PillOnlyOnLightSurfacesAboveTwentyPixels)
{
    const struct
    {
        const char* what;
        int size;
        bool onDark;
        juce::Button::ButtonState state;
        bool expectPill;
    } cases[] = {
        { "22 pixels, resting", 22, false, juce::Button::buttonNormal, true },
        { "22 pixels, highlighted", 22, false, juce::Button::buttonOver, true },
        { "22 pixels, pressed", 22, false, juce::Button::buttonDown, true },
        { "44 pixels, resting", 44, false, juce::Button::buttonNormal, true },
        { "18 pixels, the dice's size", 18, false, juce::Button::buttonNormal, false },
        { "22 pixels on a dark surface", 22, true, juce::Button::buttonNormal, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        qv::IconButton button ("dice", Icon::dice);
        button.setSize (c.size, c.size);
        // The pill is requested in every case; only the size and the surface decide whether it
        // appears.
        button.getProperties().set ("qvIconPill", true);
        button.getProperties().set ("qvOnDark", c.onDark);
        button.setState (c.state);
        const auto image = painttest::paintComponent (button, c.size, c.size, base);

        // The pill fills the square less one pixel: its top at y 1, its
        // bottom at size - 1, its shadow one pixel lower. Its body blends
        // from one colour along the top to another along the bottom (the
        // pressed one darker above): row 3 lies 2 of its d rows down.
        const auto d = (float) c.size - 2;
        // E.g. at 22 pixels d is 20, so row 3 lies 2 / 20 = 0.1 of the way from the top colour to
        // the bottom one.
        const auto mid = c.size / 2;
        const bool down = c.state == juce::Button::buttonDown;
        const auto top = juce::Colour (down ? 0xff141519 : 0xff2a2b31);
        const auto bottom = juce::Colour (down ? 0xff1d1e22 : 0xff1a1b20);
        // The rim has one colour at rest and another when highlighted or pressed.
        const auto rim = juce::Colour (c.state == juce::Button::buttonNormal ? 0xff2d2e33 : 0xff6a5d50);
        const auto body = top.interpolatedWith (bottom, 2.0f / d);
        const auto shadow = base.overlaidWith (juce::Colours::black.withAlpha ((juce::uint8) 0x52));

        if (c.expectPill)
        {
            EXPECT_LE (painttest::distance (image.getPixelAt (mid, 3), body), 2);
            EXPECT_LE (painttest::distance (image.getPixelAt (mid, 1), rim), 8);
            EXPECT_LE (painttest::distance (image.getPixelAt (mid, c.size - 1), shadow), 8);
            // The corner pixel lies outside the rounded pill and must stay base.
            EXPECT_EQ (image.getPixelAt (0, 0), base);
        }
        else
        {
            // Without a pill, rows 1 and size - 1 at mid width stay base, since the dice glyph at
            // these sizes keeps to its middle box.
            EXPECT_EQ (image.getPixelAt (mid, 1), base);
            EXPECT_EQ (image.getPixelAt (mid, c.size - 1), base);
        }
    }
}

// The ink's centre of mass: where the glyph sits.
juce::Point<float> inkCentre (const juce::Image& image, juce::Colour ink)
{
    // Weights each pixel centre (x + 0.5, y + 0.5) by how far it blends from base toward the ink
    // colour, counting negative blends as 0, then divides by the total weight.
    double sum = 0, sx = 0, sy = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto amount = std::max (0.0f, painttest::blendOf (image.getPixelAt (x, y), base, ink).amount);
            sum += amount;
            sx += amount * (x + 0.5);
            sy += amount * (y + 0.5);
        }

    return { (float) (sx / sum), (float) (sy / sum) };
}

TEST (IconButton, PressedIconSinksHalfAPixel)
{
    for (const auto icon : { Icon::plus, Icon::dice, Icon::chevronDown })
    {
        SCOPED_TRACE (iconNames[(int) icon]);
        qv::IconButton button ("icon", icon);
        button.setSize (40, 40);

        button.setState (juce::Button::buttonOver);
        // The highlighted and pressed glyphs both draw in cream, so their centres compare like
        // with like; the released glyph draws in labelText and must come back to the highlighted
        // height.
        const auto over = inkCentre (painttest::paintComponent (button, 40, 40, base), cream);
        button.setState (juce::Button::buttonDown);
        const auto down = inkCentre (painttest::paintComponent (button, 40, 40, base), cream);
        button.setState (juce::Button::buttonNormal);
        const auto released = inkCentre (painttest::paintComponent (button, 40, 40, base), labelText);

        EXPECT_NEAR (down.y - over.y, 0.5f, 0.05f);
        EXPECT_NEAR (down.x - over.x, 0.0f, 0.02f);
        EXPECT_NEAR (released.y, over.y, 0.02f);
    }
}

// Where the dice's pips overlap (the section dice at the smallest window,
// 11 pixels, and below) their overlap is filled: the button draws as its face
// stroked and each pip filled on its own.
TEST (IconButton, OverlappingDicePipsFillTheirOverlap)
{
    {
        constexpr int side = 11;
        qv::IconButton button ("dice", Icon::dice);
        button.setSize (side, side);
        const auto drawn = painttest::paintComponent (button, side, side, base);

        // At 11 pixels: o is 6.16, r 3.08, the centre 5.5, each pip 2.2 wide (the 2.2 floor beats
        // 0.3 r = 0.92), and neighbouring pips sit 1.83 apart, which is less than 2.2, so they
        // overlap.
        const auto e = (float) side;
        const auto o = 0.56f * e, r = o / 2.0f;
        const auto x = 0.22f * e, y = 0.22f * e, cx = x + r, cy = y + r;
        const auto pip = std::max (0.3f * r, 2.2f);
        ASSERT_LT (std::hypot (0.42f * r, 0.42f * r), pip) << "the pips do not overlap at this size";

        // The reference strokes the rounded face, inset by 0.08 r and with the same stroke width,
        // then fills each pip as its own ellipse so the overlap is solid ink; the button must
        // match it to within a difference of 1.
        juce::Image shapeByShape (juce::Image::ARGB, side, side, true);
        {
            juce::Graphics g (shapeByShape);
            g.fillAll (base);
            g.setColour (labelText);
            juce::Path face;
            face.addRoundedRectangle (x + 0.08f * r, y + 0.08f * r, o - 0.16f * r, o - 0.16f * r, 0.28f * r);
            g.strokePath (face, juce::PathStrokeType (std::max (1.2f, 0.075f * e), juce::PathStrokeType::curved,
                                                      juce::PathStrokeType::rounded));
            for (const auto k : { -1.0f, 0.0f, 1.0f })
                g.fillEllipse (cx + k * 0.42f * r - pip / 2.0f, cy + k * 0.42f * r - pip / 2.0f, pip, pip);
        }
        EXPECT_LE (painttest::largestDifference (drawn, shapeByShape), 1);
    }
}

TEST (IconButton, NameIsTheButtonTextAndNothingElseIsSet)
{
    qv::IconButton button ("Random Grid", Icon::dice);
    EXPECT_EQ (button.getName(), "Random Grid");
    EXPECT_EQ (button.getButtonText(), "Random Grid");
    // icon holds the enum value as an int.
    EXPECT_EQ (button.icon, (int) Icon::dice);
    EXPECT_EQ (button.getTooltip(), "");
    EXPECT_FALSE (button.getClickingTogglesState());
}

TEST (IconButton, BadSizesAndIconsPaintNothing)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    // Empty, negative, NaN, infinite and huge rectangles. For every icon, with and without a pill,
    // the image must stay base everywhere, since the empty rectangle passed to paintedOutside
    // allows no ink at all.
    const juce::Rectangle<float> areas[] = {
        { 0, 0, 0, 0 },         { 0, 0, 40, 0 },
        { 0, 0, -5, -5 },       { 0, 0, 40, -40 },
        { 0, 0, nan, nan },     { 0, 0, 40, nan },
        { nan, 0, 40, 40 },     { 0, nan, 40, 40 },
        { 0, 0, inf, inf },     { 0, 0, 40, inf },
        { -inf, 0, 40, 40 },    { 0, 0, 1e9f, 1e9f },
        { 0, 0, 1e30f, 1e30f }, { -1e9f, -1e9f, 2e9f, 2e9f },
    };

    for (int icon = 0; icon < qv::IconButton::numIcons; ++icon)
        for (const auto& area : areas)
            for (const bool pill : { false, true })
            {
                juce::Image image (juce::Image::ARGB, 64, 64, true);
                {
                    juce::Graphics g (image);
                    g.fillAll (base);
                    qv::IconButton::Look look;
                    look.pill = pill;
                    qv::IconButton::paintIcon (g, area, icon, look);
                }
                EXPECT_EQ (painttest::paintedOutside (image, {}, base), 0)
                    << iconNames[icon] << " in " << area.toString();
            }

    // Components clamp their sizes at zero; huge ones paint nothing either.
    for (const auto size : { 0, -4, 1 << 20, std::numeric_limits<int>::max() })
    {
        // Sizes 0 and -4 clamp to an empty button, and 2^20 and the int maximum are huge ones;
        // none of them paints, even with the pill requested.
        qv::IconButton button ("dice", Icon::dice);
        button.setSize (size, size);
        button.getProperties().set ("qvIconPill", true);
        EXPECT_EQ (painttest::paintedOutside (painttest::paintComponent (button, 64, 64, base), {}, base), 0) << size;
    }

    // An icon value outside the list draws no glyph, only the pill.
    for (const auto icon : { -1, 13, std::numeric_limits<int>::max() })
    {
        // 13 is one past the last icon. The plain image must stay base; the pill image must show
        // paint but be even between (22, 22) and (22, 26); and the dice must differ from it at the
        // centre, which shows a real glyph would have appeared there.
        juce::Image plain (juce::Image::ARGB, 44, 44, true), withPill (juce::Image::ARGB, 44, 44, true);
        juce::Image dice (juce::Image::ARGB, 44, 44, true);
        qv::IconButton::Look look;

        for (auto* image : { &plain, &withPill, &dice })
        {
            juce::Graphics g (*image);
            g.fillAll (base);
            look.pill = image != &plain;
            qv::IconButton::paintIcon (g, { 0, 0, 44, 44 }, image == &dice ? (int) Icon::dice : icon, look);
        }

        EXPECT_EQ (painttest::paintedOutside (plain, {}, base), 0) << icon;
        EXPECT_GT (painttest::paintedOutside (withPill, {}, base), 0) << icon;
        EXPECT_LE (painttest::distance (withPill.getPixelAt (22, 22), withPill.getPixelAt (22, 26)), 3) << icon;
        EXPECT_GT (painttest::distance (dice.getPixelAt (22, 22), withPill.getPixelAt (22, 22)), 40) << icon;
    }

    // The smallest buttons still paint inside themselves.
    for (const auto size : { 1, 2, 3, 5 })
    {
        qv::IconButton button ("dice", Icon::dice);
        button.setSize (size, size);
        const auto image = paintPadded (button, 4);
        // The allowed area is the button at (4, 4) plus one pixel on each side for antialiasing.
        EXPECT_EQ (painttest::paintedOutside (image, { 3, 3, size + 2, size + 2 }, base), 0) << size;
    }
}
} // namespace
