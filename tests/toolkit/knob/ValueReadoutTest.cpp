/*
 * Tests the knob value readout from text to pixels. splitValueText cuts a value string into a
 * number and a unit. layoutValueReadout turns those parts into fonts, a plate and the number and
 * unit areas, and drawValueReadout paints them with colours taken from the slider's state. The
 * Readout helper paints onto a painttest canvas and keeps the matching layout, so the colour tests
 * can search for ink inside the computed areas. The last test feeds broken areas, scales, ranges
 * and text, and checks that the result is either blank or clamped.
 */
#include "toolkit/knob/ValueReadout.h"
#include "toolkit/theme/Theme.h"

#include "tests/toolkit/PaintTesting.h"

#include <limits>

namespace
{
namespace theme = qv::theme;
using juce::Colour;

// Built from raw UTF-8 bytes. When a number part starts with text and this prefix, it is kept as
// written even when integer text is asked for.
const auto plusMinus = juce::String::fromUTF8 ("\xc2\xb1");

TEST (ValueReadout, TextSplitsAtItsLastBlankIntoNumberAndUnit)
{
    // Each case gives the input text, whether its number should be rounded to an integer, and the
    // expected parts. Rounding goes half to even, so 2.5 gives 2 and 3.5 gives 4, and -0.4 gives 0
    // with no sign. A text whose only blank is its first character is all number.
    const struct
    {
        juce::String text;
        bool integerText;
        juce::String number, unit;
    } cases[] = {
        { "42 %", false, "42", "%" },
        { "1.2 s", true, "1", "s" },
        { "1.2 s", false, "1.2", "s" },
        { "2.5 x", true, "2", "x" }, // halves to even
        { "3.5 x", true, "4", "x" },
        { "-0.4 dB", true, "0", "dB" },
        { "120", false, "120", "" },
        { "120.7", true, "121", "" },
        { " 5", false, " 5", "" }, // a blank at the start is no separator
        { "", true, "0", "" }, // an empty number part is numeric too
        { "12 345 Hz", true, "12 345", "Hz" },
        { "Vary " + plusMinus + "15 %", true, "Vary " + plusMinus + "15", "%" }, // never rounded
        { "99999999999999999999 x", true, "99999999999999999999", "x" }, // too large to round
        { "ms ", false, "ms", "" },
    };

    // Each expectation streams the case's text, so a failure names the input that caused it.
    for (const auto& c : cases)
    {
        const auto parts = qv::splitValueText (c.text, c.integerText);
        EXPECT_EQ (parts.number, c.number) << c.text;
        EXPECT_EQ (parts.unit, c.unit) << c.text;
    }
}

TEST (ValueReadout, NumberInTheMonospacedMediumFaceAndUnitInTheBodyFace)
{
    // The typeface checks compare only typeface pointers, so the unit face is matched against a 10
    // px font even though its height must be 10.5 x scale.
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto layout =
            qv::layoutValueReadout ({ 0.0f, 0.0f, 112.0f * scale, 17.0f * scale }, scale, { "42", "%" });
        EXPECT_EQ (layout.numberFont.getTypefacePtr(), theme::monoFont (11.0f * scale, true).getTypefacePtr());
        EXPECT_EQ (layout.unitFont.getTypefacePtr(),
                   theme::makeFont (theme::regularTypeface(), 10.0f, 0).getTypefacePtr());
        EXPECT_FLOAT_EQ (layout.numberFont.getHeight(), 11.0f * scale);
        EXPECT_FLOAT_EQ (layout.unitFont.getHeight(), 10.5f * scale);
        EXPECT_FLOAT_EQ (layout.gap, 2.5f * scale);
    }

    // Small scales keep the fonts readable.
    const auto tiny = qv::layoutValueReadout ({ 0.0f, 0.0f, 50.0f, 8.0f }, 0.5f, { "42", "" });
    // At scale 0.5 the heights stop at 10 instead of 5.5 and 5.25. With an empty unit the gap is
    // exactly zero.
    EXPECT_FLOAT_EQ (tiny.numberFont.getHeight(), 10.0f);
    EXPECT_FLOAT_EQ (tiny.unitFont.getHeight(), 10.0f);
    EXPECT_EQ (tiny.gap, 0.0f);
    EXPECT_FLOAT_EQ (tiny.plate.getHeight(), 14.5f); // 1.45 x the number font, above the area's 8
}

TEST (ValueReadout, PlateKeepsItsWidthUntilTheContentNeedsMoreButStaysInsideTheArea)
{
    const juce::Rectangle<float> area { 0.0f, 0.0f, 112.0f, 17.0f };
    const struct
    {
        const char* what;
        juce::Rectangle<float> area;
        qv::ValueText text;
    } cases[] = {
        { "short text: 44 wide", area, { "42", "%" } },
        { "vary text: content + 18", area, { "Vary " + plusMinus + "15", "%" } },
        { "long text: the area less 2", area, { "123456789012345678901234567890", "ms" } },
        { "narrow area", { 0.0f, 0.0f, 30.0f, 17.0f }, { "42", "%" } },
    };

    for (const auto& c : cases)
    {
        const auto layout = qv::layoutValueReadout (c.area, 1.0f, c.text);
        const auto content = layout.numberWidth + layout.gap + layout.unitWidth;
        // The plate prefers 44 px, or the area's width if that is narrower. It keeps that width
        // while it exceeds the content plus 18 px of padding. Otherwise it grows to content + 18,
        // but never past the area width less 2.
        const auto preferred = std::min (c.area.getWidth(), 44.0f);
        const auto expected =
            preferred > content + 18.0f ? preferred : std::min (c.area.getWidth() - 2.0f, content + 18.0f);
        EXPECT_FLOAT_EQ (layout.plate.getWidth(), expected) << c.what;
        EXPECT_FLOAT_EQ (layout.plate.getCentreX(), c.area.getCentreX()) << c.what;
        EXPECT_FLOAT_EQ (layout.plate.getHeight(), 17.0f) << c.what;
        // The number area starts half the content width left of the plate's centre, so number, gap
        // and unit together sit centred.
        EXPECT_FLOAT_EQ (layout.numberArea.getX(), layout.plate.getCentreX() - content / 2.0f) << c.what;
    }

    const auto shortText = qv::layoutValueReadout (area, 1.0f, { "42", "%" });
    // For "42 %" the content plus 18 stays under 44, so the plate is 44 wide. The 30-digit text
    // would need far more room, so the plate stops at 112 - 2 = 110.
    EXPECT_FLOAT_EQ (shortText.plate.getWidth(), 44.0f);
    const auto longText = qv::layoutValueReadout (area, 1.0f, { "123456789012345678901234567890", "ms" });
    EXPECT_FLOAT_EQ (longText.plate.getWidth(), 110.0f);
}

// A readout of text on a 112 x 17 area at design scale 1, painted at a
// physical pixel scale, with the slider at value in 0..1, its preview state
// and enabled flag.
struct Readout
{
    // Paints at design scale 1; the canvas applies pixelScale to map design units to physical
    // pixels.
    Readout (float pixelScale, double value, int preview, bool enabled, const juce::String& text,
             bool integerText = false) :
        canvas (112, 17, pixelScale, theme::panelTop)
    {
        // With a range of 0..1, value is the slider's fraction. The preview state goes in the
        // qvKnobPreviewState property, with 0, 1 and 2 used as rest, hover and pressed in the
        // looks below.
        slider.setRange (0.0, 1.0);
        slider.setValue (value, juce::dontSendNotification);
        slider.setEnabled (enabled);
        slider.getProperties().set ("qvKnobPreviewState", preview);
        qv::drawValueReadout (canvas.g, { 0.0f, 0.0f, 112.0f, 17.0f }, 1.0f, slider, text, integerText);
        // The layout is recomputed from the same split text, so the tests can find the areas the
        // painter used.
        layout = qv::layoutValueReadout ({ 0.0f, 0.0f, 112.0f, 17.0f }, 1.0f, qv::splitValueText (text, integerText));
    }

    // The pixel that differs most from the plate's fill (a gradient from top
    // to bottom) inside area: a fully covered pixel of the glyphs drawn there.
    Colour inkIn (juce::Rectangle<float> area, Colour top, Colour bottom) const
    {
        Colour ink;
        // best starts at -1, so the first pixel scanned always wins, even one that matches the
        // fill exactly. An area with no pixels returns a default Colour.
        int best = -1;
        // Inside the outline, which runs along the plate's edges.
        const auto inside = area.getIntersection (layout.plate.reduced (0.0f, 2.0f * layout.lineWidth));
        // Design coordinates times the canvas scale give the physical pixel block to scan.
        const auto pixels = (inside * canvas.scale).getSmallestIntegerContainer();
        for (int y = pixels.getY(); y < pixels.getBottom(); ++y)
        {
            // t is the pixel centre's fraction of the plate height. For example, at scale 2 with
            // the plate at y 0 and 17 high, row 17 gives (17.5 / 2) / 17, about 0.51.
            const auto t = (((float) y + 0.5f) / canvas.scale - layout.plate.getY()) / layout.plate.getHeight();
            const auto fill = top.interpolatedWith (bottom, t);
            for (int x = pixels.getX(); x < pixels.getRight(); ++x)
            {
                const auto p = canvas.image.getPixelAt (x, y);
                // Sum of absolute RGB differences; alpha is ignored.
                const auto d = std::abs (p.getRed() - fill.getRed()) + std::abs (p.getGreen() - fill.getGreen())
                               + std::abs (p.getBlue() - fill.getBlue());
                if (d > best)
                {
                    best = d;
                    ink = p;
                }
            }
        }
        return ink;
    }

    painttest::Canvas canvas;
    juce::Slider slider;
    qv::ValueReadoutLayout layout;
};

TEST (ValueReadout, PlateOutlineAndTextColoursFollowTheSlidersState)
{
    struct Look
    {
        const char* name;
        double value;
        int preview;
        bool enabled;
        Colour top, bottom, outline, number, unit;
    };
    // The hover outline is the muted outline at 75 % alpha.
    const auto lit = theme::mutedOutline.withAlpha (0.75f);
    // A value just above the minimum already dims the number to the unit's colour. Disabled wins
    // over the pressed preview state and gives faint text for both parts.
    const Look looks[] = {
        { "rest", 0.5, 0, true, theme::windowBackground, theme::plateBottom, theme::outline, theme::cream,
          theme::dimText },
        { "hover", 0.5, 1, true, theme::windowBackground, theme::plateBottom, lit, theme::cream, theme::dimText },
        { "pressed", 0.5, 2, true, theme::pressedPlateTop, theme::pressedPlateBottom, theme::orangeAccent,
          theme::deepAccent, theme::dimText },
        { "at zero", 0.001, 0, true, theme::windowBackground, theme::plateBottom, theme::outline, theme::dimText,
          theme::dimText },
        { "disabled", 0.5, 2, false, theme::windowBackground, theme::plateBottom, theme::outline, theme::faintText,
          theme::faintText },
    };

    // Scaled up, so that the glyphs' stems cover whole pixels.
    for (const float scale : { 2.0f, 3.0f })
        for (const auto& look : looks)
        {
            SCOPED_TRACE (juce::String (look.name) + " at scale " + juce::String (scale));
            // Every look paints the same "88 ms" text, so only the slider's state differs between
            // them.
            const Readout readout (scale, look.value, look.preview, look.enabled, "88 ms");
            const auto& plate = readout.layout.plate;
            const auto& canvas = readout.canvas;

            // The outline along the top edge, over the plate's top and the
            // inner shadow's darkest row.
            const auto topEdge = canvas.image.getPixelAt (juce::roundToInt (plate.getCentreX() * canvas.scale), 0);
            // Expected colour at row 0: the plate's top colour under the shadow at alpha 0x72,
            // then the outline over both, within a tolerance of 6.
            const auto under = look.top.overlaidWith (theme::shadow.withAlpha ((juce::uint8) 0x72));
            EXPECT_TRUE (painttest::near (topEdge, under.overlaidWith (look.outline), 6)) << "outline";

            const auto& layout = readout.layout;
            // A tolerance of 2 holds because at scales 2 and 3 some glyph pixels are fully
            // covered, so the strongest ink is the pure text colour.
            EXPECT_TRUE (painttest::near (readout.inkIn (layout.numberArea, look.top, look.bottom), look.number, 2))
                << "number";
            EXPECT_TRUE (painttest::near (readout.inkIn (layout.unitArea, look.top, look.bottom), look.unit, 2))
                << "unit";
        }
}

TEST (ValueReadout, IntegerTextDrawsTheRoundedNumber)
{
    // "1.2 s" with integer text must paint exactly the same pixels as plain "1 s". So rounding
    // happens before drawing, and nothing else about the look changes.
    const Readout rounded (2.0f, 0.5, 0, true, "1.2 s", true);
    const Readout plain (2.0f, 0.5, 0, true, "1 s");
    for (int y = 0; y < plain.canvas.image.getHeight(); ++y)
        for (int x = 0; x < plain.canvas.image.getWidth(); ++x)
            ASSERT_EQ (rounded.canvas.image.getPixelAt (x, y), plain.canvas.image.getPixelAt (x, y)) << x << ", " << y;
}

TEST (ValueReadout, BadAreasScalesAndRangesPaintNothingOrClamp)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const juce::Rectangle<float> fine { 0.0f, 0.0f, 112.0f, 17.0f };
    // Every degenerate area or scale paints nothing. A zero height still paints, because the plate
    // keeps the number font's height. An area 1.5 wide leaves nothing once the 2 px margin is
    // taken off.
    const struct
    {
        const char* what;
        juce::Rectangle<float> area;
        float scale;
        bool blank;
    } cases[] = {
        { "zero width", { 0.0f, 0.0f, 0.0f, 17.0f }, 1.0f, true },
        { "negative size", { 0.0f, 0.0f, -112.0f, -17.0f }, 1.0f, true },
        { "NaN area", { nan, 0.0f, 112.0f, 17.0f }, 1.0f, true },
        { "infinite area", { 0.0f, 0.0f, inf, 17.0f }, 1.0f, true },
        { "huge area", { 0.0f, 0.0f, 1.0e30f, 1.0e30f }, 1.0f, true },
        { "zero scale", fine, 0.0f, true },
        { "negative scale", fine, -2.0f, true },
        { "NaN scale", fine, nan, true },
        { "huge scale", fine, 1.0e6f, true },
        { "zero height: the plate keeps the number font's height", { 0.0f, 8.0f, 112.0f, 0.0f }, 1.0f, false },
        { "area too narrow for its margin", { 0.0f, 0.0f, 1.5f, 17.0f }, 1.0f, true },
    };

    // One default slider, with its default range, serves every case.
    juce::Slider slider;
    for (const auto& c : cases)
    {
        painttest::Canvas canvas (120, 20);
        qv::drawValueReadout (canvas.g, c.area, c.scale, slider, "42 %", false);
        EXPECT_EQ (canvas.isBlank(), c.blank) << c.what;
    }

    // A slider whose range is not a number, and a text of a hundred thousand characters.
    juce::Slider broken;
    // A NaN range, plus a hundred thousand digits with integer text on (too large to round, as the
    // split test shows), must still paint something.
    broken.setRange (std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN());
    painttest::Canvas canvas (120, 20);
    qv::drawValueReadout (canvas.g, fine, 1.0f, broken, juce::String::repeatedString ("9", 100000) + " %", true);
    EXPECT_FALSE (canvas.isBlank());
}
} // namespace
