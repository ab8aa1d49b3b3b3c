/*
 * Tests the layout painter by painting a solved layout over a flat base colour and comparing it
 * pixel by pixel with an image of the panels alone. Every difference is therefore furniture the
 * painter added: titles, captions, header chips and column separators. The editor's own layout is
 * solved once and shared. Small hand-built Results probe separator placement, chip lighting, title
 * clipping, and degenerate scales or geometry.
 */
#include "toolkit/layout/LayoutPainter.h"
#include "editor/layout/EditorLayoutSpec.h"
#include "tests/toolkit/PaintTesting.h"
#include "toolkit/layout/TitleBarText.h"
#include "toolkit/theme/Palette.h"
#include "toolkit/theme/Panels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace qv::layout;

namespace
{
// The painter's colours written out, so that one drawn from the wrong palette
// entry shows.
const juce::Colour base { 0xff0c0d10 }; // the window behind the panels
// Each separator is two translucent strips laid over the panel, a dark one followed by a light
// one.
const juce::Colour separatorDark { 0x802d2e33 };
const juce::Colour separatorLight { 0x0fffffff };
const juce::Colour titleColour { 0xffcbb89f };
const juce::Colour captionColour { 0xffd0bfa6 };
const juce::Colour unlitChipText { 0xff6d665e };

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

using IsLit = std::function<bool (const juce::String&)>;

const Result& editorLayout()
{
    // Solved on first use and kept for the whole run, so every test reads the same Result.
    static const auto result = solve (editorlayout::spec());
    return result;
}

juce::Image painted (const Result& result, float k, const IsLit& isLit = {}, int w = 0, int h = 0)
{
    // A width or height of zero or less means the layout's size times k. jmax keeps the image at
    // least 1 x 1 when that product is zero or negative.
    w = w > 0 ? w : juce::roundToInt ((float) result.width * k);
    h = h > 0 ? h : juce::roundToInt ((float) result.height * k);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    juce::Graphics g (image);
    g.fillAll (base);
    // An empty isLit is passed through as is; the chip test shows that this lights every chip.
    paint (result, g, k, isLit);
    return image;
}

// What the panels alone paint: what every other part of the furniture is
// measured against.
juce::Image panelsOnly (const Result& result, float k, int w = 0, int h = 0)
{
    w = w > 0 ? w : juce::roundToInt ((float) result.width * k);
    h = h > 0 ? h : juce::roundToInt ((float) result.height * k);
    juce::Image image (juce::Image::ARGB, juce::jmax (1, w), juce::jmax (1, h), true);
    juce::Graphics g (image);
    g.fillAll (base);
    // Only the section panels are drawn here, so any pixel the painter changes beyond them counts
    // as furniture.
    for (const auto& s : result.sections)
        qv::theme::drawPanel (g, juce::Rectangle<float> (s.x, s.y, s.w, s.h) * k, k, true);
    return image;
}

juce::Colour over (juce::Colour under, juce::Colour paint, float coverage = 1.0f)
{
    // Blends paint over under with its alpha scaled by coverage, as a partly covered pixel would
    // be. For example, coverage 0.5 gives half of separatorDark's alpha.
    return under.overlaidWith (paint.withMultipliedAlpha (coverage));
}

juce::Rectangle<int> pixelsOf (juce::Rectangle<float> design, float k, int margin)
{
    // Scales the design rectangle, rounds it outward to whole pixels, then grows it by margin on
    // every side.
    return (design * k).getSmallestIntegerContainer().expanded (margin);
}
} // namespace

TEST (LayoutPaint, SeparatorsFallBetweenTheEffectColumns)
{
    // At k = 1 the columns' blocks touch, so the separators fall halfway
    // between the chips: x = 88 + 64 j, from 14 px under the chips (y 258) to
    // 22 px above the panel's bottom (y 396). Each strip is max (0.75 k, 1)
    // wide, the dark one from X - 0.5 k and the light one from X + 0.5 k.
    struct Column
    {
        int dx;
        float dark, light; // how much of each strip covers the pixel column X + dx
    };
    struct Case
    {
        float k;
        int firstX, step, top, bottom;
        std::vector<Column> columns;
    };
    // Each strip is max (0.75 k, 1) px wide. At k 1 the dark strip spans X - 0.5 to X + 0.5, half
    // covering X - 1 and X, and the light strip half covers X and X + 1. At k 2 the strips are 1.5
    // wide: the dark one from X - 1 covers X - 1 fully and X by half, and the light one from X + 1
    // covers X + 1 fully and X + 2 by half.
    const Case cases[] = {
        { 1.0f, 88, 64, 258, 396, { { -2, 0, 0 }, { -1, 0.5f, 0 }, { 0, 0.5f, 0.5f }, { 1, 0, 0.5f }, { 2, 0, 0 } } },
        { 2.0f,
          176,
          128,
          516,
          792,
          { { -2, 0, 0 }, { -1, 1, 0 }, { 0, 0.5f, 0 }, { 1, 0, 1 }, { 2, 0, 0.5f }, { 3, 0, 0 } } },
    };

    for (const auto& c : cases)
    {
        const auto image = painted (editorLayout(), c.k);
        const auto reference = panelsOnly (editorLayout(), c.k);

        // Eight separators fall between the nine effect columns.
        for (int j = 0; j < 8; ++j)
        {
            const auto x = c.firstX + c.step * j;
            for (const auto& column : c.columns)
            {
                // The top, middle and last row of each strip.
                for (const auto y : { c.top, (c.top + c.bottom) / 2, c.bottom - 1 })
                {
                    const auto under = reference.getPixelAt (x + column.dx, y);
                    // The dark strip is blended first, then the light strip over it, each at its
                    // own coverage.
                    const auto expected = over (over (under, separatorDark, column.dark), separatorLight, column.light);
                    // Within the renderer's rounding of two half-covered layers.
                    EXPECT_LE (painttest::distance (image.getPixelAt (x + column.dx, y), expected), 3)
                        << "k " << c.k << " separator " << j << " x " << x + column.dx << " y " << y;
                }

                // Nothing above or below the strips.
                for (const auto y : { c.top - 1, c.bottom })
                    EXPECT_EQ (image.getPixelAt (x + column.dx, y), reference.getPixelAt (x + column.dx, y))
                        << "k " << c.k << " separator " << j << " y " << y;
            }
        }

        // None right of the last column, nor in the Output section.
        const auto lastX = c.firstX + c.step * 8;
        // lastX is where a ninth separator would fall if there were one.
        const auto y = (c.top + c.bottom) / 2;
        EXPECT_EQ (image.getPixelAt (lastX, y), reference.getPixelAt (lastX, y));
    }
}

TEST (LayoutPaint, FurnitureLiesOnlyWhereTheGeometrySays)
{
    for (const auto k : { 1.0f, 2.0f })
    {
        const auto& layout = editorLayout();
        const auto image = painted (layout, k);
        const auto reference = panelsOnly (layout, k);
        // A margin of ceil (k) + 1 pixels lets chip outlines and separator strips antialias past
        // their rectangles.
        const auto margin = (int) std::ceil (k) + 1;

        juce::RectangleList<int> allowed;
        std::vector<juce::Rectangle<int>> titles, chips, captions;
        for (const auto& s : layout.sections)
        {
            // The title box sits 12 px in from each side and is 24 px tall. When the section has a
            // dice cell, it loses a further 22 px.
            const auto width = s.w - 24.0f - (s.diceCell.isNotEmpty() ? 22.0f : 0.0f);
            titles.push_back (pixelsOf ({ s.x + 12.0f, s.y, width, 24.0f }, k, 0));
        }
        for (const auto& h : layout.headers)
            chips.push_back (pixelsOf ({ h.x, h.y, h.w, h.h }, k, margin));
        for (const auto& c : layout.captions)
            captions.push_back (pixelsOf ({ c.x, c.y, c.w, c.h }, k, 0));
        for (const auto* list : { &titles, &chips, &captions })
            for (const auto& r : *list)
                allowed.add (r);
        // The separators, from the first test.
        for (int j = 0; j < 8; ++j)
            allowed.add ({ juce::roundToInt ((88.0f + 64.0f * (float) j) * k) - margin, juce::roundToInt (258.0f * k),
                           2 * margin + 1, juce::roundToInt (138.0f * k) });

        // Any pixel that changed outside every allowed rectangle is stray.
        int stray = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! allowed.containsPoint ({ x, y }) && image.getPixelAt (x, y) != reference.getPixelAt (x, y))
                    ++stray;
        EXPECT_EQ (stray, 0) << "k " << k;

        const auto inkOf = [&] (juce::Rectangle<int> r, juce::Colour ink)
        { return painttest::inkIn (image, r, reference.getPixelAt (r.getCentreX(), r.getCentreY()), ink).strongest; };

        for (size_t i = 0; i < titles.size(); ++i)
            EXPECT_GT (inkOf (titles[i], titleColour), 0.6f) << layout.sections[i].title << " at " << k;
        for (size_t i = 0; i < captions.size(); ++i)
            EXPECT_GT (inkOf (captions[i], captionColour), 0.6f) << layout.captions[i].text << " at " << k;

        // Each chip's outline, at the middle of its left edge, in its column's
        // colour.
        for (const auto& h : layout.headers)
        {
            // The middle of the chip's left edge, where its outline runs.
            const auto px = juce::roundToInt (h.x * k), py = juce::roundToInt ((h.y + h.h / 2.0f) * k);
            const auto blend = painttest::blendOf (image.getPixelAt (px, py), reference.getPixelAt (px, py),
                                                   qv::theme::sectionColour (h.colourIndex));
            EXPECT_GT (blend.amount, 0.4f) << h.name << " at " << k;
            EXPECT_LE (blend.offLine, 8) << h.name << " at " << k;
        }
    }
}

TEST (LayoutPaint, ChipsAreLitAsAskedAndAllLitWithoutAnAnswer)
{
    const auto& layout = editorLayout();
    const auto reference = panelsOnly (layout, 1.0f);
    const auto allLit = painted (layout, 1.0f, [] (const juce::String&) { return true; });
    const auto noneLit = painted (layout, 1.0f, [] (const juce::String&) { return false; });
    const auto onlyPan = painted (layout, 1.0f, [] (const juce::String& name) { return name == "badge-pan"; });
    const auto unasked = painted (layout, 1.0f);

    // Sums perceived brightness over a rectangle. A lit chip must come out more than 1 brighter
    // than the same chip unlit.
    const auto brightness = [] (const juce::Image& image, juce::Rectangle<int> r)
    {
        float sum = 0.0f;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        return sum;
    };

    for (const auto& h : layout.headers)
    {
        const auto chip = juce::Rectangle<float> (h.x, h.y, h.w, h.h).getSmallestIntegerContainer();
        EXPECT_GT (brightness (allLit, chip), brightness (noneLit, chip) + 1.0f) << h.name;

        const bool lit = h.name == "badge-pan";
        // In onlyPan only badge-pan is lit. Its text is the section colour brightened by 0.35, and
        // every other chip's text is unlitChipText.
        const auto text = lit ? qv::theme::sectionColour (h.colourIndex).brighter (0.35f) : unlitChipText;
        const auto bg = reference.getPixelAt (chip.getCentreX(), chip.getCentreY());
        // reduced (2) keeps the chip's outline out of the ink search.
        EXPECT_GT (painttest::inkIn (onlyPan, chip.reduced (2), bg, text).strongest, 0.5f) << h.name;
    }

    // A painting made without isLit must match the all-lit one pixel for pixel.
    for (int y = 0; y < allLit.getHeight(); ++y)
        for (int x = 0; x < allLit.getWidth(); ++x)
            ASSERT_EQ (unasked.getPixelAt (x, y), allLit.getPixelAt (x, y)) << "an empty isLit lights every chip";
}

TEST (LayoutPaint, SeparatorsFollowTheBlocksOfAColumnsColour)
{
    // One section 400 x 200 with chips 16 high at y 20: separators would run
    // from y 50 to 178. Row 100 shows where they are.
    struct HeaderAt
    {
        float x, y;
        int colourIndex;
    };
    struct CellAt
    {
        float x, w;
        int colourIndex;
        // Cells default to y 40, inside the section; the out-of-section case sets 300 instead.
        float y = 40.0f;
    };
    struct Case
    {
        const char* what;
        std::vector<HeaderAt> headers;
        std::vector<CellAt> cells;
        std::vector<int> separatorsAt;
    };
    // Chips are 60 wide, so chips at x 20 and 120 leave a gap of 80..120, and the separator falls
    // halfway at 100. A block spans a column's chip and its cells. Blocks of 10..100 and 120..200
    // leave a gap of 100..120, giving 110. When blocks overlap, the separator falls back to
    // halfway between the chips. Headers 2 px apart in y get no separator, while 1 px apart still
    // counts as one row. A chip that ends past the section's right edge gets none. Separators
    // follow x order, not list order.
    const Case cases[] = {
        { "a single header", { { 20, 20, 0 } }, {}, {} },
        { "two headers, no cells: halfway", { { 20, 20, 0 }, { 120, 20, 1 } }, {}, { 100 } },
        { "blocks with a gap: in the gap",
          { { 20, 20, 0 }, { 120, 20, 1 } },
          { { 10, 90, 0 }, { 140, 60, 1 } },
          { 110 } },
        { "overlapping blocks: halfway",
          { { 20, 20, 0 }, { 120, 20, 1 } },
          { { 10, 120, 0 }, { 110, 90, 1 } },
          { 100 } },
        { "headers 2 px apart in y", { { 20, 20, 0 }, { 120, 22, 1 } }, {}, {} },
        { "headers 1 px apart in y", { { 20, 20, 0 }, { 120, 21, 1 } }, {}, { 100 } },
        { "one header outside the section", { { 20, 20, 0 }, { 390, 20, 1 } }, {}, {} },
        { "listed out of order", { { 220, 20, 2 }, { 120, 20, 1 }, { 20, 20, 0 } }, {}, { 100, 200 } },
        { "a header of no colour: its chip alone",
          { { 20, 20, -1 }, { 120, 20, 1 } },
          { { 0, 400, -1 }, { 100, 100, 1 } },
          { 90 } },
        { "a cell outside the section does not count",
          { { 20, 20, 0 }, { 120, 20, 1 } },
          { { 10, 100, 0, 300 }, { 100, 100, 1 } },
          { 90 } },
    };

    for (const auto& c : cases)
    {
        Result result;
        result.width = 400;
        result.height = 200;
        // One 400 x 200 section at the origin.
        result.sections.push_back ({ "s", "", 0, 0, 400, 200, 200, {}, {} });
        for (const auto& h : c.headers)
            result.headers.push_back ({ "h", "", h.x, h.y, 60, 16, h.colourIndex, false });
        for (const auto& cell : c.cells)
            result.cells.push_back (
                { "c", cell.x, cell.y, cell.w, 100, RowKind::spread, Kind::knob, cell.colourIndex });

        const auto image = painted (result, 1.0f);
        const auto reference = panelsOnly (result, 1.0f);

        juce::Array<int> found;
        // Only row 100 is scanned, which crosses every separator.
        for (int x = 0; x < 400; ++x)
            if (image.getPixelAt (x, 100) != reference.getPixelAt (x, 100))
                found.add (x);

        juce::Array<int> expected;
        for (const auto x : c.separatorsAt)
            expected.addArray (juce::Array<int> { x - 1, x, x + 1 });
        EXPECT_EQ (found, expected) << c.what;
    }
}

TEST (LayoutPaint, TitlesStayInsideTheirBox)
{
    struct Case
    {
        const char* what;
        const char* title;
        bool hasDice;
        int boxRight;
        bool reachesRight;
    };
    // In a 120-wide section the title box ends at 12 + 96 = 108, or at 86 when the 22 px dice cell
    // takes room.
    const Case cases[] = {
        { "too long, with dice: cut at the dice", "A title far too long for its panel", true, 12 + 96 - 22, true },
        { "too long, no dice", "A title far too long for its panel", false, 12 + 96, true },
        { "short", "Out", true, 12 + 96 - 22, false },
        { "empty", "", true, 12 + 96 - 22, false },
    };

    for (const auto& c : cases)
    {
        Result result;
        result.width = 160;
        result.height = 120;
        // The dice cell's name is set only when hasDice is true.
        result.sections.push_back ({ "s", c.title, 0, 0, 120, 100, 100, {}, c.hasDice ? "s$dice" : "" });

        for (const auto k : { 1.0f, 2.0f })
        {
            const auto image = painted (result, k);
            const auto reference = panelsOnly (result, k);
            const auto right = juce::roundToInt ((float) c.boxRight * k);

            int beyond = 0, nearEdge = 0;
            // Only the top 24 design px, the title band, is scanned.
            for (int y = 0; y < juce::roundToInt (24 * k); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (image.getPixelAt (x, y) != reference.getPixelAt (x, y))
                    {
                        // beyond counts changed pixels right of the box. nearEdge counts those
                        // within its last 12 px, which only a title long enough to be cut reaches.
                        beyond += x > right ? 1 : 0;
                        nearEdge += x > right - juce::roundToInt (12 * k) ? 1 : 0;
                    }
            EXPECT_EQ (beyond, 0) << c.what << " at " << k;
            EXPECT_EQ (nearEdge > 0, c.reachesRight) << c.what << " at " << k;
        }
    }
}

TEST (LayoutPaint, BadScalesAndGeometryPaintNothingOrClamp)
{
    // Scales that are not a positive number paint nothing.
    for (const auto k : { 0.0f, -1.0f, notANumber, infinity, -infinity })
    {
        // A fixed 200 x 100 image, since the layout's size times such a k gives no usable size.
        const auto image = painted (editorLayout(), k, {}, 200, 100);
        EXPECT_EQ (painttest::paintedOutside (image, {}, base), 0) << k;
    }

    // Absurd scales and geometry: no crash, no assertion, no endless loop.
    auto wild = editorLayout();
    wild.sections.push_back ({ "nan", "NaN", notANumber, notANumber, notANumber, notANumber, 0, {}, "x" });
    wild.sections.push_back ({ "huge", "Huge", -1.0e30f, 0, 1.0e30f, 1.0e30f, 0, {}, {} });
    wild.sections.push_back ({ "negative", "Negative", 50, 50, -100, -100, 0, {}, {} });
    // Colour indices at the int limits, plus NaN, huge or infinite chip geometry.
    wild.headers.push_back ({ "h", "H", notANumber, 20, 60, 16, std::numeric_limits<int>::min(), true });
    wild.headers.push_back ({ "h", "H", 30, 1.0e30f, 60, 16, std::numeric_limits<int>::max(), false });
    wild.headers.push_back ({ "h", "H", 30, 220, infinity, 16, 3, false });
    wild.captions.push_back ({ "nan", notANumber, notANumber, notANumber, notANumber });
    wild.captions.push_back ({ "huge", 0, 0, 1.0e30f, 1.0e30f });
    wild.cells.push_back ({ "c", notANumber, notANumber, infinity, infinity, RowKind::spread, Kind::knob, 3 });
    // Only survival is checked here; the painted images are thrown away.
    for (const auto k : { 1.0f, 1.0e9f, 1.0e-9f, 64.0f })
        painted (wild, k, {}, 400, 300);

    // A layout of nothing but NaN paints nothing at all.
    Result nothing;
    // Every rectangle in this layout is NaN.
    nothing.sections.push_back ({ "nan", "NaN", notANumber, notANumber, notANumber, notANumber, 0, {}, {} });
    nothing.headers.push_back ({ "h", "H", notANumber, notANumber, notANumber, notANumber, 0, false });
    nothing.captions.push_back ({ "nan", notANumber, notANumber, notANumber, notANumber });
    EXPECT_EQ (painttest::paintedOutside (painted (nothing, 1.0f, {}, 200, 100), {}, base), 0);
}
