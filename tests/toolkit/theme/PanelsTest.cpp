#include "toolkit/theme/Panels.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Palette.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace
{
namespace theme = qv::theme;

// The painters' colours written out, so that a painter that draws with the
// wrong palette entry shows.
const juce::Colour windowBackground { 0xff0c0d10 };
// A light backdrop under the header, panels and chips, so that each of their
// translucent layers shows in every channel.
const juce::Colour backdrop { 0xff7f8a96 };
const juce::Colour cream { 0xfff3e7d8 };
const juce::Colour amber { 0xffe6a56e };
const juce::Colour markColour { 0xffd9a679 };
const juce::Colour lightTitle { 0xffcbb89f };
const juce::Colour dimTitle { 0xffa09689 };
const juce::Colour faint { 0xff6d665e };
const juce::Colour panelTop { 0xff1d1c1f };
const juce::Colour panelBottom { 0xff151417 };
const juce::Colour black = juce::Colours::black;
const juce::Colour white = juce::Colours::white;

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

juce::Colour withAlphaByte (juce::Colour c, int alpha) { return c.withAlpha ((juce::uint8) alpha); }

using Paint = std::function<void (juce::Graphics&)>;

juce::Image painted (int w, int h, juce::Colour ground, const Paint& paint)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (ground);
    if (paint)
        paint (g);
    return image;
}

// One layer of paint: a colour, or a premultiplied pixel as the renderer reads
// it from a gradient.
struct Layer
{
    Layer (juce::Colour c) : pixel (c.getPixelARGB()) {}
    Layer (juce::PixelARGB p) : pixel (p) {}
    juce::PixelARGB pixel;
};

// base with each layer composited over it, in order, the way JUCE's software
// renderer blends pixels (premultiplied, eight bits per channel).
juce::Colour over (juce::Colour base, const std::vector<Layer>& layers)
{
    auto pixel = base.getPixelARGB();
    for (const auto& layer : layers)
        pixel.blend (layer.pixel);
    pixel.unpremultiply();
    return juce::Colour (pixel);
}

// What a painter's linear blend from `from` to `to` paints a part t of the
// way along: the two colours mixed premultiplied, as the renderer mixes them.
// The tests name the colours a painter must show where its blends start and
// end, and the points between follow from the geometry.
juce::PixelARGB along (juce::Colour from, juce::Colour to, double t)
{
    auto pixel = from.getPixelARGB();
    pixel.tween (to.getPixelARGB(), (juce::uint32) juce::roundToInt (256.0 * juce::jlimit (0.0, 1.0, t)));
    return pixel;
}

int channelDifference (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 3)
{
    if (channelDifference (actual, expected) <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                         << expected.toDisplayString (true);
}

// Two steps of tolerance: the renderer fills a path's fully covered pixels a
// shade below a plain blend, and the layers add up.
::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    auto result = near (image.getPixelAt (x, y), expected, tolerance);
    if (! result)
        result << " at (" << x << ", " << y << ")";
    return result;
}

// Pixel for pixel, within tolerance, over the columns [x0, x1) of both images.
::testing::AssertionResult sameColumns (const juce::Image& a, const juce::Image& b, int x0, int x1, int tolerance = 0)
{
    x0 = std::max (0, x0);
    x1 = std::min (a.getWidth(), x1);

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = x0; x < x1; ++x)
            if (channelDifference (a.getPixelAt (x, y), b.getPixelAt (x, y)) > tolerance)
                return ::testing::AssertionFailure()
                       << "differ at (" << x << ", " << y << "): " << a.getPixelAt (x, y).toDisplayString (true)
                       << " against " << b.getPixelAt (x, y).toDisplayString (true);

    return ::testing::AssertionSuccess();
}

::testing::AssertionResult sameImage (const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    return sameColumns (a, b, 0, a.getWidth(), tolerance);
}

// How a pixel row [row, row + 1) lies against the span [top, bottom).
enum class Cover
{
    none,
    full,
    partial
};

Cover cover (float top, float bottom, int row)
{
    const auto r = (float) row;
    if (bottom <= r || top >= r + 1.0f)
        return Cover::none;
    if (top <= r && bottom >= r + 1.0f)
        return Cover::full;
    return Cover::partial;
}

// The bounding box of the pixels that isInk picks (empty when none).
juce::Rectangle<int> inkBounds (const juce::Image& image, const std::function<bool (int, int)>& isInk)
{
    juce::Rectangle<int> bounds;
    bool any = false;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isInk (x, y))
            {
                const juce::Rectangle<int> pixel (x, y, 1, 1);
                bounds = any ? bounds.getUnion (pixel) : pixel;
                any = true;
            }

    return bounds;
}

// The most opaque pixel of a transparent canvas inside region. Where text or
// strokes of one colour are painted, its unpremultiplied colour is that colour.
juce::Point<int> mostOpaque (const juce::Image& image, juce::Rectangle<int> region)
{
    juce::Point<int> best;
    int bestAlpha = -1;

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > bestAlpha)
            {
                bestAlpha = image.getPixelAt (x, y).getAlpha();
                best = { x, y };
            }

    return best;
}

//==============================================================================
// The header bar. Its area is (0, 0, designWidth s, 36 s); the title sits
// 14 s from the left, the brand 12 s from the right.
enum class Brand
{
    lockup,
    markAlone,
    none
};

struct HeaderCase
{
    const char* name;
    int designWidth;
    float scale;
    float reserved;
    Brand brand;
};

juce::Image header (const HeaderCase& c, int width, int height, const juce::String& title, float reserved)
{
    return painted (width, height + 4, backdrop,
                    [&] (juce::Graphics& g) {
                        theme::drawHeader (g, { 0.0f, 0.0f, (float) width, (float) height }, title, c.scale, reserved);
                    });
}

TEST (ThemeHeader, BackgroundRuleTitleAndBrandFollowTheGeometry)
{
    const HeaderCase cases[] = {
        { "the editor at scale 1", 824, 1.0f, 0.0f, Brand::lockup },
        { "the editor at scale 2", 824, 2.0f, 0.0f, Brand::lockup },
        { "the narrowest design width with the lockup", 680, 1.0f, 0.0f, Brand::lockup },
        { "just too narrow for the lockup", 679, 1.0f, 0.0f, Brand::markAlone },
        { "narrow at scale 2", 600, 2.0f, 0.0f, Brand::markAlone },
        { "space reserved on the right", 824, 1.0f, 40.0f, Brand::none },
        { "space reserved, narrow, scale 2", 600, 2.0f, 40.0f, Brand::none },
        { "the editor at scale 4, text wide enough to cover pixels", 824, 4.0f, 0.0f, Brand::lockup },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = c.scale;
        const auto width = juce::roundToInt ((float) c.designWidth * s);
        const auto height = juce::roundToInt (36.0f * s);
        const auto image = header (c, width, height, "A title the bar ignores", c.reserved);
        const auto clearX = width / 2; // between the title and the brand

        // The title argument is never drawn.
        EXPECT_TRUE (sameImage (image, header (c, width, height, {}, c.reserved)));

        // The background darkens the backdrop by black at 0xa8 along the top
        // edge, fading to 0x75 at the bottom edge.
        const auto backgroundAt = [&] (int row)
        {
            return over (backdrop,
                         { along (withAlphaByte (black, 0xa8), withAlphaByte (black, 0x75), (double) row / height) });
        };

        const auto rule = std::max (1.0f, 0.75f * s);
        const auto firstRuleRow = (int) std::ceil ((float) height - rule);
        const auto lastClearRow = (int) std::floor ((float) height - rule) - 1;

        for (int row : { 0, height / 2, 3 * height / 4, lastClearRow })
            EXPECT_TRUE (pixelNear (image, clearX, row, backgroundAt (row)));

        // The rule: no amber at the left edge, amber at 0x4c at 0.18 of the
        // width, halfway between that and 0x1f at the middle, 0x1f at 0.82,
        // and none again at the right edge.
        const struct
        {
            float proportion;
            int alpha;
        } rulePoints[] = { { 0.0f, 0 }, { 0.18f, 0x4c }, { 0.5f, (0x4c + 0x1f) / 2 }, { 0.82f, 0x1f }, { 0.999f, 0 } };

        for (const auto& point : rulePoints)
        {
            const auto x = (int) (point.proportion * (float) width);
            EXPECT_TRUE (pixelNear (image, x, firstRuleRow,
                                    over (backgroundAt (firstRuleRow), { withAlphaByte (amber, point.alpha) })))
                << "at " << point.proportion << " of the width";
        }

        // A rule 0.75 s thick covers the row above its first whole row in part.
        if (firstRuleRow - 1 > lastClearRow)
        {
            const auto x = (int) (0.18f * (float) width);
            const auto partial = image.getPixelAt (x, firstRuleRow - 1).getRed();
            EXPECT_GT (partial, backgroundAt (firstRuleRow - 1).getRed() + 4);
            EXPECT_LT (partial, image.getPixelAt (x, firstRuleRow).getRed() - 4);
        }

        // Ink: anything that differs from the plain background of its row.
        const auto inkIn = [&] (int x0, int x1)
        {
            return inkBounds (image,
                              [&] (int x, int y)
                              {
                                  return x >= x0 && x < x1 && y < lastClearRow
                                         && channelDifference (image.getPixelAt (x, y), image.getPixelAt (clearX, y))
                                                > 24;
                              });
        };

        const auto title = inkIn (0, clearX);
        ASSERT_FALSE (title.isEmpty());
        EXPECT_GE (title.getX(), juce::roundToInt (14.0f * s) - 1);
        EXPECT_LE (title.getX(), juce::roundToInt (17.0f * s));
        EXPECT_LE (title.getRight(), juce::roundToInt (theme::titleBlockWidth ((float) c.designWidth) * s) + 1);
        EXPECT_NEAR (title.toFloat().getCentreY(), (float) height / 2.0f, (float) height / 6.0f);

        // How far the most inked pixel of a region goes from the background of
        // its row towards colour, 0 to 1; it must lie on the way there.
        const auto coverageTowards = [&] (juce::Rectangle<int> region, juce::Colour colour)
        {
            auto best = region.getPosition();
            for (int y = region.getY(); y < region.getBottom(); ++y)
                for (int x = region.getX(); x < region.getRight(); ++x)
                    if (image.getPixelAt (x, y).getGreen() > image.getPixelAt (best.x, best.y).getGreen())
                        best = { x, y };

            const auto base = image.getPixelAt (clearX, best.y);
            const auto pixel = image.getPixelAt (best.x, best.y);
            const auto coverage =
                (float) (pixel.getGreen() - base.getGreen()) / (float) (colour.getGreen() - base.getGreen());
            EXPECT_TRUE (near (pixel, base.interpolatedWith (colour, coverage)));
            return coverage;
        };

        // The title in opaque cream, covering whole pixels once its strokes are wide enough.
        EXPECT_GT (coverageTowards (title, cream), s >= 4.0f ? 0.97f : 0.6f);

        const auto withoutBrand = header (c, width, height, {}, 1.0f);

        if (c.brand == Brand::none)
        {
            EXPECT_TRUE (inkIn (clearX, width).isEmpty());
            EXPECT_TRUE (sameImage (image, withoutBrand));
            continue;
        }

        if (c.brand == Brand::markAlone)
        {
            // Nothing but the mark, 14 s high and 32.2 s wide, 12 s from the right edge.
            const auto m = 14.0f * s;
            const auto expected = painted (width, height + 4, backdrop,
                                           [&] (juce::Graphics& g)
                                           {
                                               g.drawImageAt (withoutBrand, 0, 0);
                                               theme::drawBrandMark (g,
                                                                     { (float) width - 12.0f * s - 2.3f * m,
                                                                       (float) height / 2.0f - m / 2.0f, 2.3f * m, m },
                                                                     markColour);
                                           });
            EXPECT_TRUE (sameImage (image, expected));
            EXPECT_FALSE (sameImage (image, withoutBrand));
            continue;
        }

        // The lockup: brand size 12.5 s, ending 12 s from the right edge,
        // vertically centred; its mark in the mark colour.
        const auto b = std::min (0.42f * (float) height, 12.5f * s);
        const auto lockupX = (float) width - 12.0f * s - theme::brandTextWidth (b);
        const auto markBox =
            juce::Rectangle<float> (lockupX, (float) height / 2.0f - b / 2.0f - 0.1f * b, 2.3f * b, 1.1f * b);
        const auto withMark = painted (width, height + 4, backdrop,
                                       [&] (juce::Graphics& g)
                                       {
                                           g.drawImageAt (withoutBrand, 0, 0);
                                           theme::drawBrandMark (g, markBox, markColour);
                                       });
        EXPECT_TRUE (sameColumns (image, withMark, clearX, (int) (lockupX + 2.65f * b)));

        const auto text = inkIn ((int) (lockupX + 2.65f * b), width);
        ASSERT_FALSE (text.isEmpty());
        EXPECT_GE (text.getX(), (int) (lockupX + 3.0f * b) - 1);
        EXPECT_LE (text.getRight(), juce::roundToInt ((float) width - 12.0f * s) + 1);
        EXPECT_GE (text.getRight(), (int) ((float) width - 12.0f * s - 0.3f * b - 2.0f * s));
        EXPECT_NEAR (text.toFloat().getCentreY(), (float) height / 2.0f, b / 2.0f);

        // The brand text in cream at alpha 0xd1.
        const auto textAlpha = 0xd1 / 255.0f;
        const auto textCoverage = coverageTowards (text, cream);
        EXPECT_LE (textCoverage, textAlpha + 0.02f);
        if (s >= 4.0f)
        {
            EXPECT_GE (textCoverage, textAlpha - 0.03f);
        }
    }
}

//==============================================================================
// A section panel at (20 s, 20 s), 120 s high, designWidth s wide, corner 9 s.
struct PanelCase
{
    const char* name;
    float scale;
    int designWidth;
    bool shadow;
};

TEST (ThemePanel, ShadowBodySheenOutlineAndTopLightFollowTheGeometry)
{
    const PanelCase cases[] = {
        { "scale 1 with shadow", 1.0f, 200, true },      { "scale 2 with shadow", 2.0f, 200, true },
        { "scale 1 without shadow", 1.0f, 200, false },  { "scale 2 without shadow", 2.0f, 200, false },
        { "narrower than two corners", 1.0f, 16, true }, { "narrower than two corners, scale 2", 2.0f, 16, false },
        { "exactly two corners wide", 1.0f, 18, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = c.scale;
        const auto x = juce::roundToInt (20.0f * s);
        const auto y = juce::roundToInt (20.0f * s);
        const auto w = juce::roundToInt ((float) c.designWidth * s);
        const auto h = juce::roundToInt (120.0f * s);
        const auto radius = 9.0f * s;
        const auto line = std::max (0.75f * s, 1.0f); // one physical pixel is one pixel here
        const auto image = painted (w + 2 * x, h + juce::roundToInt (50.0f * s), backdrop,
                                    [&] (juce::Graphics& g) {
                                        theme::drawPanel (g, juce::Rectangle<int> (x, y, w, h).toFloat(), s, c.shadow);
                                    });

        // The shadow rings that wholly cover a row at the panel's middle
        // column, or nothing when one covers it only in part.
        const auto ringsOver = [&] (int row) -> std::optional<std::vector<Layer>>
        {
            std::vector<Layer> layers;
            if (! c.shadow)
                return layers;

            for (int i = 0; i < 4; ++i)
            {
                const auto grow = (float) (i + 1) * s;
                const auto top = (float) y - grow + (1.5f + 1.2f * (float) i) * s;
                const auto coverage = cover (top, top + (float) h + 2.0f * grow, row);
                if (coverage == Cover::partial)
                    return std::nullopt;
                if (coverage == Cover::full)
                    layers.push_back (black.withAlpha (0.3f - 0.065f * (float) i));
            }
            return layers;
        };

        // The body: panelTop at 0xe0 along the top edge to panelBottom at
        // 0xf0 along the bottom edge; over it the sheen, white at 0x0b along
        // the top edge, gone 26 s below it.
        const auto insideAt = [&] (int row, const std::vector<Layer>& rings)
        {
            auto layers = rings;
            layers.push_back (
                along (withAlphaByte (panelTop, 0xe0), withAlphaByte (panelBottom, 0xf0), (double) (row - y) / h));
            if ((float) row < (float) y + 26.0f * s)
                layers.push_back (
                    along (withAlphaByte (white, 0x0b), withAlphaByte (white, 0), (double) (row - y) / (26.0 * s)));
            return over (backdrop, layers);
        };

        const auto middle = x + w / 2;
        const auto wide = (float) w / 2.0f > radius + 4.0f * s; // the middle column clear of the rings' corners

        // Below the panel: the rings darken less and less with distance.
        if (wide)
        {
            int checkedRows = 0;
            for (int row = y + h; row < y + h + juce::roundToInt (12.0f * s); ++row)
                if (const auto rings = ringsOver (row))
                {
                    EXPECT_TRUE (pixelNear (image, middle, row, over (backdrop, *rings)));
                    ++checkedRows;
                }
            EXPECT_GT (checkedRows, 2);
        }

        // Inside, down the middle: rings, body gradient and, near the top, the sheen.
        for (int row = y + juce::roundToInt (2.0f * s); row < y + h - juce::roundToInt (2.0f * s); ++row)
            EXPECT_TRUE (pixelNear (image, middle, row, insideAt (row, ringsOver (row).value())));

        // The outline: white at 0x11 over the body along the left edge, and
        // nothing a whole pixel further in.
        const auto midRow = y + h / 2;
        EXPECT_TRUE (pixelNear (image, x, midRow,
                                over (insideAt (midRow, ringsOver (midRow).value()), { withAlphaByte (white, 0x11) })));
        EXPECT_TRUE (
            pixelNear (image, x + (int) std::ceil (line), midRow, insideAt (midRow, ringsOver (midRow).value())));

        // An outline 0.75 s thick covers the column after its whole ones in part.
        if (std::floor (line) < line)
        {
            const auto partial = image.getPixelAt (x + (int) line, midRow).getRed();
            EXPECT_GT (partial, insideAt (midRow, ringsOver (midRow).value()).getRed() + 2);
            EXPECT_LT (partial, image.getPixelAt (x, midRow).getRed() - 2);
        }

        if ((float) w - 2.0f * radius > 0.0f)
        {
            // The top-edge light along the top row, between the corners:
            // amber at 0x33 at 0.3 of the way, halfway to 0x14 at the middle,
            // 0x14 at 0.7.
            const struct
            {
                float proportion;
                int alpha;
            } lightPoints[] = { { 0.3f, 0x33 }, { 0.5f, (0x33 + 0x14) / 2 }, { 0.7f, 0x14 } };

            if (const auto rings = ringsOver (y))
                for (const auto& point : lightPoints)
                {
                    const auto px = (int) ((float) x + radius + point.proportion * ((float) w - 2.0f * radius));
                    const auto expected = over (insideAt (y, *rings),
                                                { withAlphaByte (white, 0x11), withAlphaByte (amber, point.alpha) });
                    EXPECT_TRUE (pixelNear (image, px, y, expected)) << "at " << point.proportion << " of the way";
                }
        }
        else
        {
            // No amber anywhere along the top: every surface below it is neutral or cool.
            for (int row = y; row < y + juce::roundToInt (2.0f * s); ++row)
                for (int px = x; px < x + w; ++px)
                {
                    const auto pixel = image.getPixelAt (px, row);
                    EXPECT_LE (pixel.getRed(), pixel.getBlue() + 1) << "at (" << px << ", " << row << ")";
                }
        }
    }
}

//==============================================================================
// A column chip at (10 s, top s), 120 s by 24 s, corner 6 s, its text centred.
struct ChipCase
{
    const char* name;
    float scale;
    bool lit;
    juce::Colour colour;
    float top;
    juce::Colour ground; // dark shows the tint, light the shadow
};

TEST (ThemeColumnHeader, ShadowFillOutlineAccentAndTextFollowTheGeometry)
{
    const juce::Colour green (0xff8fb88d);
    const ChipCase cases[] = {
        { "lit green, scale 1", 1.0f, true, green, 10.0f, windowBackground },
        { "lit green on a half pixel, scale 1", 1.0f, true, green, 10.5f, backdrop },
        { "unlit green, scale 1", 1.0f, false, green, 10.0f, windowBackground },
        { "unlit green on light, scale 1", 1.0f, false, green, 10.0f, backdrop },
        { "lit lavender, scale 2", 2.0f, true, juce::Colour (0xffa596d6), 10.0f, backdrop },
        { "lit amber on a half pixel, scale 2", 2.0f, true, juce::Colour (0xffeaa964), 10.25f, windowBackground },
        { "unlit amber, scale 2", 2.0f, false, juce::Colour (0xffeaa964), 10.0f, windowBackground },
        { "unlit rose on a half pixel, scale 2", 2.0f, false, juce::Colour (0xffdc8a88), 10.25f, backdrop },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = c.scale;
        const auto colour = c.colour;
        const auto ground = c.ground;
        const auto x = juce::roundToInt (10.0f * s);
        const auto y = c.top * s;
        const auto w = 120.0f * s;
        const auto h = 24.0f * s;
        const auto radius = 6.0f * s;
        const auto image = painted (juce::roundToInt (140.0f * s), juce::roundToInt (46.0f * s), ground,
                                    [&] (juce::Graphics& g)
                                    {
                                        theme::drawColumnHeader (g, { (float) x, y, w, h }, radius, colour, c.lit, "FX",
                                                                 theme::displayFont (18.0f * s, 3), s);
                                    });

        // The fill: the colour at 0.3 (lit) or 0.06 along the top edge, at
        // 0.4 of that along the bottom edge; a lit chip's sheen, white at 0x1a
        // along the top edge, gone halfway down.
        const auto fillAlpha = c.lit ? 0.3f : 0.06f;
        const auto shadow = withAlphaByte (black, 0x59);
        const auto fillAt = [&] (int row)
        { return along (colour.withAlpha (fillAlpha), colour.withAlpha (0.4f * fillAlpha), ((double) row - y) / h); };
        const auto sheenAt = [&] (int row) -> Layer
        {
            if (c.lit && (float) row < y + h / 2.0f)
                return along (withAlphaByte (white, 0x1a), withAlphaByte (white, 0), ((double) row - y) / (h / 2.0));
            return juce::Colours::transparentBlack;
        };

        // Inside, clear of the corners and of the centred text.
        const auto clearX = x + juce::roundToInt (12.0f * s);
        for (int row :
             { (int) std::ceil (y + h / 4.0f), (int) std::ceil (y + h / 2.0f), (int) std::floor (y + h - 3.0f * s) })
            EXPECT_TRUE (pixelNear (image, clearX, row, over (ground, { shadow, fillAt (row), sheenAt (row) })));

        // The outline along the left edge.
        const auto midRow = (int) std::ceil (y + h / 2.0f);
        EXPECT_TRUE (pixelNear (image, x, midRow,
                                over (ground, { shadow, fillAt (midRow), colour.withAlpha (c.lit ? 0.8f : 0.24f) })));

        // The drop shadow shows in the first row below the outline, when it covers that row whole.
        const auto outlineBottom = y + h - 0.5f + std::max (1.0f, 0.9f * s) / 2.0f;
        const auto belowRow = (int) std::ceil (outlineBottom);
        if (cover (y + s, y + h + s, belowRow) == Cover::full)
        {
            EXPECT_TRUE (pixelNear (image, clearX, belowRow, over (ground, { shadow })));
        }

        // ...and ends s below the chip.
        EXPECT_TRUE (pixelNear (image, clearX, (int) std::ceil (y + h + s), ground));

        // The accent line along the top of a lit chip, max (1, s) high, in the
        // first row it covers whole; and no accent in the row after it, nor on
        // an unlit chip. Shadow and outline may cover these rows in part, so
        // each pixel lies within what they give when each covers it wholly or
        // not at all.
        const auto withinExtremes = [&] (int row, const Layer& accent)
        {
            SCOPED_TRACE ("row " + std::to_string (row));
            std::vector<juce::Colour> extremes;
            for (auto withShadow : { false, true })
                for (auto withOutline : { false, true })
                    extremes.push_back (
                        over (ground,
                              { withShadow ? shadow : juce::Colours::transparentBlack, fillAt (row),
                                withOutline ? colour.withAlpha (c.lit ? 0.8f : 0.24f) : juce::Colours::transparentBlack,
                                accent, sheenAt (row) }));

            const auto pixel = image.getPixelAt (clearX, row);
            for (auto channel : { &juce::Colour::getRed, &juce::Colour::getGreen, &juce::Colour::getBlue })
            {
                int lo = 255, hi = 0;
                for (auto e : extremes)
                {
                    lo = std::min (lo, (int) (e.*channel)());
                    hi = std::max (hi, (int) (e.*channel)());
                }
                EXPECT_GE ((pixel.*channel)() + 3, lo);
                EXPECT_LE ((pixel.*channel)(), hi + 3);
            }
        };

        const auto accentTop = y + 0.5f;
        const auto accentBottom = accentTop + std::max (1.0f, s);
        const auto accentRow = (int) std::ceil (accentTop);
        const auto afterAccent = (int) std::ceil (accentBottom);

        if (! c.lit)
            withinExtremes (accentRow, juce::Colours::transparentBlack);
        else
            for (int row = accentRow; row < afterAccent; ++row)
                if (cover (accentTop, accentBottom, row) == Cover::full)
                    withinExtremes (row, colour.brighter (0.4f).withAlpha (0.85f));

        withinExtremes (afterAccent, juce::Colours::transparentBlack);

        // The text in the lit or faint colour, exactly so where its strokes cover whole pixels.
        const auto textColour = c.lit ? colour.brighter (0.35f) : faint;
        int covered = 0;
        for (int py = (int) y; py < (int) (y + h); ++py)
            for (int px = x; px < x + (int) w; ++px)
                covered += channelDifference (image.getPixelAt (px, py), textColour) <= 1 ? 1 : 0;
        EXPECT_GE (covered, juce::roundToInt (12.0f * s * s)) << "pixels of " << textColour.toDisplayString (true);
    }
}

//==============================================================================
TEST (ThemeSectionTitle, UpperCaseShrunkToFitDownToNineDesignPixels)
{
    const juce::String text = "Output section";
    const auto upper = text.toUpperCase();

    const struct
    {
        const char* name;
        float scale;
        int style;
        float widthOfText; // the box width as a part of the text's width at 11.5 s
        float expectedSize; // design pixels
        juce::Justification justification;
    } cases[] = {
        { "fits, light, scale 1", 1.0f, theme::sectionTitleLight, 1.5f, 11.5f, juce::Justification::centredLeft },
        { "fits, dim, scale 2", 2.0f, theme::sectionTitleDim, 1.5f, 11.5f, juce::Justification::centredLeft },
        { "fits, dim, right", 1.0f, theme::sectionTitleDim, 1.5f, 11.5f, juce::Justification::centredRight },
        { "15 % too wide, dim", 1.0f, theme::sectionTitleDim, 1.0f / 1.15f, 10.0f, juce::Justification::centredLeft },
        { "15 % too wide, light, scale 2", 2.0f, theme::sectionTitleLight, 1.0f / 1.15f, 10.0f,
          juce::Justification::centredLeft },
        { "far too wide, dim: ellipsis", 1.0f, theme::sectionTitleDim, 0.5f, 9.0f, juce::Justification::centredLeft },
        { "far too wide, light: cut short", 1.0f, theme::sectionTitleLight, 0.5f, 9.0f,
          juce::Justification::centredLeft },
        { "far too wide, dim, scale 2", 2.0f, theme::sectionTitleDim, 0.5f, 9.0f, juce::Justification::centredLeft },
        { "far too wide, light, scale 2", 2.0f, theme::sectionTitleLight, 0.5f, 9.0f,
          juce::Justification::centredLeft },
        { "any other style is dim", 1.0f, 7, 0.5f, 9.0f, juce::Justification::centredLeft },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto s = c.scale;
        const auto light = c.style == theme::sectionTitleLight;
        const auto colour = light ? lightTitle : dimTitle;
        const auto fullWidth = theme::sectionTitleFont (11.5f * s).getStringWidthFloat (upper);
        const juce::Rectangle<float> box (10.0f * s, 10.0f * s, c.widthOfText * fullWidth, 20.0f * s);
        const auto width = juce::roundToInt (box.getRight() + 10.0f * s);
        const auto height = juce::roundToInt (40.0f * s);

        const auto image =
            painted (width, height, juce::Colours::transparentBlack,
                     [&] (juce::Graphics& g) { theme::drawSectionTitle (g, box, text, s, c.justification, c.style); });
        const auto expected = painted (width, height, juce::Colours::transparentBlack,
                                       [&] (juce::Graphics& g)
                                       {
                                           g.setColour (colour);
                                           g.setFont (theme::sectionTitleFont (c.expectedSize * s));
                                           g.drawText (upper, box, c.justification, ! light);
                                       });
        EXPECT_TRUE (sameImage (image, expected, 2));

        // Inside the box, in the style's colour.
        const auto ink = inkBounds (image, [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 0; });
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GE (ink.getX(), (int) box.getX() - 1);
        EXPECT_LE (ink.getRight(), (int) box.getRight() + 1);
        const auto best = mostOpaque (image, ink);
        EXPECT_GT (image.getPixelAt (best.x, best.y).getAlpha(), 160);
        EXPECT_TRUE (near (image.getPixelAt (best.x, best.y).withAlpha (1.0f), colour, 4));
    }
}

//==============================================================================
TEST (ThemeBrandMark, StrandsFadeToALighterTintWithinTwoPointThreeHeights)
{
    const struct
    {
        float height;
        float widthOfHeight; // the box width in heights
        juce::Colour colour;
    } cases[] = {
        { 14.0f, 2.3f, markColour },
        { 28.0f, 2.3f, markColour },
        { 28.0f, 5.0f, cream },
        { 100.0f, 2.3f, markColour },
        { 200.0f, 4.0f, juce::Colour (0xff4a7fc0) },
        { 400.0f, 2.3f, markColour },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("height " + juce::String (c.height).toStdString() + ", width "
                      + juce::String (c.widthOfHeight).toStdString());
        const auto h = c.height;
        const juce::Rectangle<float> box (8.0f, 8.0f + 0.3f * h, c.widthOfHeight * h, h);
        const auto width = juce::roundToInt (box.getRight() + 16.0f);
        const auto height = juce::roundToInt (box.getBottom() + 0.3f * h + 8.0f);
        const auto mark = [&] (juce::Rectangle<float> b)
        {
            return painted (width, height, juce::Colours::transparentBlack,
                            [&] (juce::Graphics& g) { theme::drawBrandMark (g, b, c.colour); });
        };
        const auto image = mark (box);

        // Only the left 2.3 heights of a wider box are used.
        EXPECT_TRUE (sameImage (image, mark (box.withWidth (2.3f * h))));

        const auto w = 2.3f * h;
        const auto widestStroke = 1.2f * std::max (0.045f * h, 0.7f);
        const auto ink = inkBounds (image, [&] (int x, int y) { return image.getPixelAt (x, y).getAlpha() > 8; });
        ASSERT_FALSE (ink.isEmpty());
        EXPECT_GE ((float) ink.getX(), box.getX() - widestStroke / 2.0f - 1.0f);
        EXPECT_LE ((float) ink.getRight(), box.getX() + w + widestStroke / 2.0f + 1.0f);
        EXPECT_GT ((float) ink.getRight(), box.getX() + w - 2.0f);

        // Between the gradient's two inner stops every strand is the lighter
        // tint, whatever its alpha, so strands drawn over each other keep it;
        // up to nine blends in eight premultiplied bits drift by a few steps.
        const auto lightTint = c.colour.brighter (0.6f);
        const auto plateau = juce::Rectangle<int> ((int) (box.getX() + 0.3f * w), 0, (int) (0.45f * w), height);
        int tinted = 0;
        for (int y = plateau.getY(); y < plateau.getBottom(); ++y)
            for (int x = plateau.getX(); x < plateau.getRight(); ++x)
                if (const auto pixel = image.getPixelAt (x, y); pixel.getAlpha() >= 128)
                {
                    EXPECT_TRUE (near (pixel.withAlpha (1.0f), lightTint, 6)) << "at (" << x << ", " << y << ")";
                    ++tinted;
                }
        EXPECT_GT (tinted, 0);

        // The middle strand is opaque there, once it is wide enough to cover a
        // pixel, and the tint shows exactly.
        if (h >= 50.0f)
        {
            const auto best = mostOpaque (image, plateau);
            EXPECT_TRUE (near (image.getPixelAt (best.x, best.y), lightTint, 1));
        }

        // Only the middle strand is opaque, so the opaque run down a column
        // where it runs nearly level (the ends of its first two segments)
        // shows its width, 1.2 times the base stroke.
        if (h >= 200.0f)
            for (auto along : { 0.30f, 0.56f })
            {
                const auto column = (int) (box.getX() + along * w);
                int run = 0, longest = 0;
                for (int y = 0; y < height; ++y)
                {
                    run = image.getPixelAt (column, y).getAlpha() == 255 ? run + 1 : 0;
                    longest = std::max (longest, run);
                }
                EXPECT_NEAR ((float) longest, widestStroke, 1.5f) << "at " << along;
            }

        // The strands fan out by 0.34 h from first to last; where the first
        // segments end, each sits 0.6 of its offset away from the middle, so
        // the ink there spans that spread plus an outer strand's width.
        if (h >= 200.0f)
        {
            const auto column = (int) (box.getX() + 0.30f * w);
            const auto inked =
                inkBounds (image, [&] (int x, int y) { return x == column && image.getPixelAt (x, y).getAlpha() > 8; });
            const auto outerStroke = 0.78f * std::max (0.045f * h, 0.7f);
            EXPECT_NEAR ((float) inked.getHeight(), 0.6f * 0.34f * h + outerStroke, 3.0f);
        }
    }
}

TEST (ThemeBrandLockup, MarkThenTextPlacedByTheJustification)
{
    const auto narrow = -1.0f;
    const struct
    {
        const char* name;
        float size;
        int flags;
        float widthOfLockup; // the box width in lockup widths, or narrow
    } cases[] = {
        { "left", 12.5f, juce::Justification::left, 1.5f },
        { "right", 12.5f, juce::Justification::right, 1.5f },
        { "centred", 12.5f, juce::Justification::centred, 1.5f },
        { "centred right, larger", 25.0f, juce::Justification::centredRight, 1.3f },
        { "vertical flags are not looked at", 25.0f, juce::Justification::verticallyCentred, 1.3f },
        { "narrow box, right", 12.5f, juce::Justification::right, narrow },
        { "narrow box, left, larger", 25.0f, juce::Justification::left, narrow },
    };

    const juce::Colour textColour (0xff40c0ff); // not the mark's colour

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto b = c.size;
        const auto lockupWidth = theme::brandTextWidth (b);
        const auto textWidth = lockupWidth - 3.0f * b;
        const auto boxWidth = c.widthOfLockup == narrow ? 3.0f * b + 0.4f * textWidth : c.widthOfLockup * lockupWidth;
        const juce::Rectangle<float> box (10.0f, 10.0f, boxWidth, b);
        const auto width = juce::roundToInt (box.getRight() + 10.0f);
        const auto height = juce::roundToInt (box.getBottom() + b);

        const auto total = std::min (lockupWidth, boxWidth);
        auto x = box.getX();
        if ((c.flags & juce::Justification::right) != 0)
            x = box.getRight() - total;
        else if ((c.flags & juce::Justification::horizontallyCentred) != 0)
            x = box.getCentreX() - total / 2.0f;

        const auto image = painted (width, height, juce::Colours::transparentBlack,
                                    [&] (juce::Graphics& g) { theme::drawBrandLockup (g, box, textColour, c.flags); });

        // The mark, 2.3 b wide and 1.1 b high from 0.1 b above the box, in its own colour.
        const auto mark =
            painted (width, height, juce::Colours::transparentBlack,
                     [&] (juce::Graphics& g) {
                         theme::drawBrandMark (g, { x, box.getY() - 0.1f * b, 2.3f * b, 1.1f * b }, markColour);
                     });
        const auto textStart = (int) (x + 2.65f * b);
        EXPECT_TRUE (sameColumns (image, mark, 0, textStart));

        // The text after the 0.7 b gap, never past the lockup's end, in the text colour.
        const auto text = inkBounds (image, [&] (int px, int py)
                                     { return px >= textStart && image.getPixelAt (px, py).getAlpha() > 0; });
        ASSERT_FALSE (text.isEmpty());
        EXPECT_GE (text.getX(), (int) (x + 3.0f * b) - 1);
        EXPECT_LE ((float) text.getRight(), x + total + 1.0f);
        EXPECT_LE ((float) text.getBottom(), box.getBottom() + 1.0f);
        const auto best = mostOpaque (image, text);
        EXPECT_GT (image.getPixelAt (best.x, best.y).getAlpha(), 128);
        EXPECT_TRUE (near (image.getPixelAt (best.x, best.y).withAlpha (1.0f), textColour, 4));

        if (c.widthOfLockup == narrow)
        {
            EXPECT_LT ((float) text.getRight(), x + 3.0f * b + textWidth * 0.6f); // cut short
        }
    }
}

TEST (ThemeHeaderMeasures, WidthsFollowTheFontsAndRefuseBadSizes)
{
    // The title block holds the title and its margin whatever the editor's width.
    const auto titleBlock = theme::titleBlockWidth (824.0f);
    EXPECT_GT (titleBlock, 14.0f + 17.0f);
    for (auto designWidth : { 0.0f, 400.0f, -5.0f, nan, inf, 1.0e30f })
        EXPECT_EQ (theme::titleBlockWidth (designWidth), titleBlock);

    // A lockup is three sizes (mark and gap) wider than its text.
    for (auto size : { 12.5f, 25.0f })
        EXPECT_FLOAT_EQ (theme::brandTextWidth (size),
                         theme::brandFont (size).getStringWidthFloat ("NORVANE AUDIO") + 3.0f * size);

    for (auto size : { 0.0f, -12.5f, nan, inf, -inf, 1.0e30f })
        EXPECT_EQ (theme::brandTextWidth (size), 0.0f) << size;
}

//==============================================================================
// Sizes and values from outside: each painter paints nothing, or paints as it
// would at the nearest sane value, and always returns.
TEST (ThemePanelsBadInput, PaintNothingOrClamp)
{
    const juce::Rectangle<float> area (0.0f, 0.0f, 64.0f, 36.0f);
    const auto green = juce::Colour (0xff8fb88d);
    const auto chipFont = [] (float height) { return theme::displayFont (height, 3); };
    const std::vector<juce::Rectangle<float>> badRects = {
        { 0.0f, 0.0f, 0.0f, 36.0f },     { 0.0f, 0.0f, 64.0f, 0.0f },    { 0.0f, 0.0f, -64.0f, 36.0f },
        { 0.0f, 0.0f, 64.0f, -36.0f },   { nan, 0.0f, 64.0f, 36.0f },    { 0.0f, nan, 64.0f, 36.0f },
        { 0.0f, 0.0f, nan, 36.0f },      { 0.0f, 0.0f, 64.0f, nan },     { 0.0f, 0.0f, inf, 36.0f },
        { -inf, 0.0f, 64.0f, 36.0f },    { 0.0f, 0.0f, 1.0e30f, 36.0f }, { 0.0f, 0.0f, 64.0f, 1.0e30f },
        { -1.0e7f, 0.0f, 64.0f, 36.0f }, { 0.0f, 0.0f, 1.0e7f, 1.0e7f },
    };
    const float badScales[] = { 0.0f, -1.0f, nan, inf, -inf };

    struct Case
    {
        juce::String name;
        Paint paint;
        Paint expected; // null: nothing painted
    };
    std::vector<Case> cases;

    for (const auto& r : badRects)
    {
        const auto where = " in " + r.toString();
        cases.push_back ({ "header" + where, [r] (juce::Graphics& g) { theme::drawHeader (g, r, {}, 1.0f, 0.0f); } });
        cases.push_back ({ "panel" + where, [r] (juce::Graphics& g) { theme::drawPanel (g, r, 1.0f, true); } });
        cases.push_back ({ "chip" + where, [r, green, chipFont] (juce::Graphics& g)
                           { theme::drawColumnHeader (g, r, 4.0f, green, true, "FX", chipFont (12.0f), 1.0f); } });
        cases.push_back ({ "title" + where, [r] (juce::Graphics& g)
                           { theme::drawSectionTitle (g, r, "Grid", 1.0f, juce::Justification::centredLeft, 1); } });
        cases.push_back ({ "mark" + where, [r] (juce::Graphics& g) { theme::drawBrandMark (g, r, markColour); } });
        cases.push_back ({ "lockup" + where, [r] (juce::Graphics& g) { theme::drawBrandLockup (g, r, cream, 2); } });
    }

    for (auto s : badScales)
    {
        const auto at = " at scale " + juce::String (s);
        cases.push_back ({ "header" + at, [=] (juce::Graphics& g) { theme::drawHeader (g, area, {}, s, 0.0f); } });
        cases.push_back ({ "panel" + at, [=] (juce::Graphics& g) { theme::drawPanel (g, area, s, true); } });
        cases.push_back ({ "chip" + at, [=] (juce::Graphics& g)
                           { theme::drawColumnHeader (g, area, 4.0f, green, true, "FX", chipFont (12.0f), s); } });
        cases.push_back ({ "title" + at, [=] (juce::Graphics& g)
                           { theme::drawSectionTitle (g, area, "Grid", s, juce::Justification::centredLeft, 0); } });
    }

    // Scales beyond the sane range paint as at its ends.
    for (const auto& range :
         { std::pair { 1.0e30f, 64.0f }, std::pair { 500.0f, 64.0f }, std::pair { 1.0e-30f, 0.01f } })
    {
        const auto s = range.first;
        const auto clamped = range.second;
        const auto at = " at scale " + juce::String (s);
        cases.push_back ({ "header" + at, [=] (juce::Graphics& g) { theme::drawHeader (g, area, {}, s, 0.0f); },
                           [=] (juce::Graphics& g) { theme::drawHeader (g, area, {}, clamped, 0.0f); } });
        cases.push_back ({ "panel" + at, [=] (juce::Graphics& g) { theme::drawPanel (g, area, s, true); },
                           [=] (juce::Graphics& g) { theme::drawPanel (g, area, clamped, true); } });
        cases.push_back ({ "title" + at,
                           [=] (juce::Graphics& g)
                           { theme::drawSectionTitle (g, area, "Grid", s, juce::Justification::centredLeft, 0); },
                           [=] (juce::Graphics& g) {
                               theme::drawSectionTitle (g, area, "Grid", clamped, juce::Justification::centredLeft, 0);
                           } });
    }

    const auto chip = [=] (float radius, const juce::String& text, juce::Font font)
    { return [=] (juce::Graphics& g) { theme::drawColumnHeader (g, area, radius, green, false, text, font, 1.0f); }; };
    cases.push_back (
        { "chip with a NaN corner", chip (nan, "FX", chipFont (12.0f)), chip (0.0f, "FX", chipFont (12.0f)) });
    cases.push_back (
        { "chip with a negative corner", chip (-4.0f, "FX", chipFont (12.0f)), chip (0.0f, "FX", chipFont (12.0f)) });
    cases.push_back (
        { "chip with an endless corner", chip (inf, "FX", chipFont (12.0f)), chip (1.0e6f, "FX", chipFont (12.0f)) });
    cases.push_back (
        { "chip with a NaN font", chip (4.0f, "FX", juce::Font (nan)), chip (4.0f, {}, chipFont (12.0f)) });
    cases.push_back (
        { "chip with the largest font", chip (4.0f, "FX", chipFont (1.0e9f)), chip (4.0f, "FX", chipFont (10000.0f)) });

    cases.push_back ({ "title without text", [=] (juce::Graphics& g)
                       { theme::drawSectionTitle (g, area, {}, 1.0f, juce::Justification::centredLeft, 1); } });
    cases.push_back ({ "title of a negative style",
                       [=] (juce::Graphics& g)
                       { theme::drawSectionTitle (g, area, "Grid", 1.0f, juce::Justification::centredLeft, -3); },
                       [=] (juce::Graphics& g)
                       { theme::drawSectionTitle (g, area, "Grid", 1.0f, juce::Justification::centredLeft, 0); } });
    cases.push_back ({ "header with a NaN reservation",
                       [=] (juce::Graphics& g) { theme::drawHeader (g, area, {}, 1.0f, nan); },
                       [=] (juce::Graphics& g) { theme::drawHeader (g, area, {}, 1.0f, 1.0f); } });
    cases.push_back ({ "lockup with every flag",
                       [=] (juce::Graphics& g) { theme::drawBrandLockup (g, area, cream, -1); },
                       [=] (juce::Graphics& g) { theme::drawBrandLockup (g, area, cream, 2); } });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        const auto image = painted (64, 64, windowBackground, c.paint);
        EXPECT_TRUE (sameImage (image, painted (64, 64, windowBackground, c.expected)));
    }
}
} // namespace
