/*
 * Paints the editor's header, panels, column chips, section titles and brand mark without keeping
 * any state. Each public painter first passes the caller's scale through usableScale and the
 * rectangle through isPaintableArea, and returns early when either is unusable. Gradients come
 * from the vertical and horizontal helpers, with alpha given as a byte. drawHeader places either
 * the full lockup or the mark alone, and both go through drawBrandMark, which strokes nine paths
 * built by brandStrand. Every painter that narrows the clip region does so inside a
 * ScopedSaveState, so that the narrower clip ends with that block.
 */
#include "toolkit/theme/Panels.h"

#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Palette.h"

#include <algorithm>
#include <cmath>

namespace qv::theme
{
namespace
{
using paintLimits::isPaintableArea;

// The lower bound of the clamp: a positive scale such as 1e-6 is raised to 0.01.
constexpr float minScale = 0.01f;

// The caller's scale held to a sane range, or 0 when it is unusable and the
// painter must draw nothing.
float usableScale (float scale)
{
    // NaN and infinity fail isfinite; zero and negative scales return the 0 that tells callers to
    // draw nothing.
    if (! std::isfinite (scale) || scale <= 0.0f)
        return 0.0f;

    // A scale of 100 becomes 64 and 0.001 becomes 0.01.
    return juce::jlimit (minScale, paintLimits::maxScale, scale);
}

// Replaces the alpha with a byte from 0 to 255; callers pass hex bytes such as 0xa8.
juce::Colour alpha (juce::Colour c, int alphaByte) { return c.withAlpha ((juce::uint8) alphaByte); }

juce::ColourGradient vertical (juce::Colour top, float y0, juce::Colour bottom, float y1)
{
    // Both points share x = 0, so the colour changes only along y, between y0 and y1; false makes
    // it linear rather than radial.
    return juce::ColourGradient (top, 0.0f, y0, bottom, 0.0f, y1, false);
}

juce::ColourGradient horizontal (juce::Colour left, float x0, juce::Colour right, float x1)
{
    return juce::ColourGradient (left, x0, 0.0f, right, x1, 0.0f, false);
}

// The thinnest line that still covers one physical pixel.
float onePhysicalPixel (juce::Graphics& g)
{
    // A physical scale of 2 gives 0.5. Scales below 1 are treated as 1, so the result is never
    // more than 1.
    return 1.0f / std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
}

// The lightest display weight, widely spaced.
juce::Font titleFont (float height) { return displayFont (height, 0).withExtraKerningFactor (0.3f); }

juce::String upperCaseProductName() { return juce::String (productName).toUpperCase(); }

// One strand of the brand mark: t runs from -0.5 (top strand) to 0.5.
juce::Path brandStrand (float x, float y, float w, float h, float t)
{
    // Every vertical offset below is a multiple of u, so the middle strand (t = 0) is the plain
    // curve and the others fan out above and below it. At h = 20 and t = -0.5, u is -3.4.
    const auto u = 0.34f * h * t;
    const auto px = [x, w] (float f) { return x + f * w; };
    const auto py = [y, h] (float f, float offset) { return y + f * h + offset; };

    juce::Path strand;
    // The strand runs from the left edge at 70% of the height to the right edge x + w, through
    // four cubic segments. px maps a fraction of the width, and py maps a fraction of the height
    // plus an offset.
    strand.startNewSubPath (x, py (0.7f, 0.2f * u));
    strand.cubicTo (px (0.10f), py (0.42f, 0.8f * u), px (0.18f), py (0.10f, u), px (0.30f), py (0.14f, 0.6f * u));
    strand.cubicTo (px (0.42f), py (0.18f, -0.4f * u), px (0.44f), py (0.86f, -u), px (0.56f), py (0.80f, -0.6f * u));
    strand.cubicTo (px (0.66f), py (0.76f, 0.4f * u), px (0.72f), py (0.12f, u), px (0.84f), py (0.20f, 0.6f * u));
    strand.cubicTo (px (0.92f), py (0.26f, 0.0f), px (0.96f), py (0.52f, -0.4f * u), x + w, py (0.62f, -0.2f * u));
    return strand;
}
} // namespace

void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour)
{
    if (! isPaintableArea (box))
        return;

    const auto x = box.getX();
    const auto y = box.getY();
    const auto h = box.getHeight();
    // The mark is at most 2.3 times as wide as it is tall: a 100 by 20 box gives w = 46.
    const auto w = std::min (box.getWidth(), 2.3f * h);
    // The stroke is 4.5% of the height but at least 0.7 px; at h = 10 the 0.45 is raised to 0.7.
    const auto baseStroke = std::max (0.045f * h, 0.7f);
    const auto light = colour.brighter (0.6f);

    // Nine strands, i from 0 to 8, with t stepping by 0.125 from -0.5 to 0.5.
    for (int i = 0; i <= 8; ++i)
    {
        const auto t = (float) i / 8.0f - 0.5f;
        const auto r = 1.0f - 1.4f * std::abs (t); // 1 for the middle strand, 0.3 for the outer ones

        // Both ends use the base colour and the middle uses the lighter tint, from 0.25 to 0.8 of
        // the width. The middle strand's alpha goes 0.65 at the ends and 1.0 in the middle; an
        // outer strand's goes 0.3 and 0.545.
        auto fill = horizontal (colour.withAlpha (0.15f + 0.5f * r), x, colour.withAlpha (0.15f + 0.5f * r), x + w);
        fill.addColour (0.25, light.withAlpha (0.35f + 0.65f * r));
        fill.addColour (0.8, light.withAlpha (0.35f + 0.65f * r));
        g.setGradientFill (fill);
        // The middle strand is stroked at 1.2 times baseStroke and the outer ones at 0.78 times.
        g.strokePath (brandStrand (x, y, w, h, t),
                      juce::PathStrokeType ((0.6f + 0.6f * r) * baseStroke, juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded));
    }
}

void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour, int justificationFlags)
{
    if (! isPaintableArea (box))
        return;

    const auto size = box.getHeight();
    const auto font = brandFont (size);
    const auto markWidth = 2.3f * size;
    const auto gap = 0.7f * size;
    // At size 10 the mark takes 23 px and the gap 7 px, and the text follows. The total is capped
    // at the box width, so a narrow box shortens only the text.
    const auto total = std::min (markWidth + gap + font.getStringWidthFloat (brandText), box.getWidth());

    auto x = box.getX();

    // Right wins over centred when both flags are set; with neither, the lockup starts at the left
    // edge.
    if ((justificationFlags & juce::Justification::right) != 0)
        x = box.getRight() - total;
    else if ((justificationFlags & juce::Justification::horizontallyCentred) != 0)
        x = box.getX() + box.getWidth() / 2.0f - total / 2.0f;

    // The mark box reaches 10% above the text and is 1.1 times as tall, so drawBrandMark's
    // 2.3-times-height cap (2.53 size) leaves the full 2.3 size width. The mark is always drawn in
    // brandMark, not in the caller's colour.
    drawBrandMark (g, { x, box.getY() - 0.1f * size, markWidth, 1.1f * size }, brandMark);

    // Whatever width is left after the mark and gap; zero or less skips the text.
    const auto textWidth = total - markWidth - gap;

    if (textWidth > 0.0f)
    {
        g.setColour (colour);
        g.setFont (font);
        // No ellipsis: text that does not fit is cut at the box edge.
        g.drawText (brandText, juce::Rectangle<float> (x + markWidth + gap, box.getY(), textWidth, size),
                    juce::Justification::centredLeft, false);
    }
}

float brandTextWidth (float size)
{
    // A size that is not usable, zero or negative measures 0.
    if (! paintLimits::isUsableLength (size) || size <= 0.0f)
        return 0.0f;

    // 3 times size is the mark (2.3) plus the gap (0.7), as laid out in drawBrandLockup.
    return brandFont (size).getStringWidthFloat (brandText) + 3.0f * size;
}

float titleBlockWidth (float designWidth)
{
    juce::ignoreUnused (designWidth);
    // Measured at 17 design pixels with a 14 pixel margin, the cap and inset drawHeader uses at
    // scale 1.
    return titleFont (17.0f).getStringWidthFloat (upperCaseProductName()) + 14.0f;
}

void drawHeader (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float scale, float reserved)
{
    juce::ignoreUnused (title); // the bar always shows the product name
    const auto s = usableScale (scale);

    if (s <= 0.0f || ! isPaintableArea (area))
        return;

    const auto x = area.getX();
    const auto y = area.getY();
    const auto w = area.getWidth();
    const auto h = area.getHeight();

    // Translucent black, stronger at the top (0xa8) than at the bottom (0x75).
    g.setGradientFill (vertical (alpha (shadow, 0xa8), y, alpha (shadow, 0x75), y + h));
    g.fillRect (area);

    // The rule is 0.75 scaled pixels but at least 1: 1.5 at s = 2.
    const auto rule = std::max (1.0f, 0.75f * s);
    // The rule fades in from transparent ends, brightest near 18% of the width and dimmer near
    // 82%.
    auto ruleFill = horizontal (alpha (amberHighlight, 0), x, alpha (amberHighlight, 0), x + w);
    ruleFill.addColour (0.18, alpha (amberHighlight, 0x4c));
    ruleFill.addColour (0.82, alpha (amberHighlight, 0x1f));
    g.setGradientFill (ruleFill);
    g.fillRect (juce::Rectangle<float> (x, y + h - rule, w, rule));

    // A 40 px bar at s = 1 gets 17 px text; a 20 px bar gets 10 px text.
    const auto font = titleFont (std::min (0.5f * h, 17.0f * s));
    const auto name = upperCaseProductName();
    g.setColour (cream);
    g.setFont (font);
    // Four spare pixels past the measured width keep the last glyph from being clipped.
    g.drawText (name, juce::Rectangle<float> (x + 14.0f * s, y, font.getStringWidthFloat (name) + 4.0f, h),
                juce::Justification::centredLeft, false);

    // Written as a negation so that a NaN reserved also skips the brand; only zero or less leaves
    // room for it.
    if (! (reserved <= 0.0f))
        return;

    // This is the bar width in design pixels: w = 1360 at s = 2 is 680, which gets the full
    // lockup.
    if (w / std::max (s, 0.01f) >= 680.0f)
    {
        // The lockup is at most 42% of the bar height, measured as brandTextWidth does,
        // right-aligned 12 scaled pixels from the edge and centred vertically.
        const auto size = std::min (0.42f * h, 12.5f * s);
        const auto width = brandFont (size).getStringWidthFloat (brandText) + 3.0f * size;
        drawBrandLockup (g, { x + w - 12.0f * s - width, y + h / 2.0f - size / 2.0f, width, size }, alpha (cream, 0xd1),
                         juce::Justification::centredRight);
    }
    else
    {
        // The mark alone is 14 scaled pixels tall and 2.3 times as wide, with the same right
        // margin.
        const auto markHeight = 14.0f * s;
        drawBrandMark (
            g,
            { x + w - 12.0f * s - 2.3f * markHeight, y + h / 2.0f - markHeight / 2.0f, 2.3f * markHeight, markHeight },
            brandMark);
    }
}

void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, float scale, bool withShadow)
{
    const auto s = usableScale (scale);

    if (s <= 0.0f || ! isPaintableArea (bounds))
        return;

    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    // Nine design pixels of corner radius, used by the shadow, body, sheen clip and outline alike.
    const auto radius = 9.0f * s;

    if (withShadow)
    {
        // Each ring is larger and lower than the one before: a soft shadow cast downwards.
        for (int i = 0; i < 4; ++i)
        {
            // Ring i grows by (i + 1) scaled pixels on each side and drops by (1.5 + 1.2 i), with
            // alpha from 0.3 down to 0.105. At s = 1 the last ring is 4 px larger and 5.1 px
            // lower.
            const auto grow = (float) (i + 1) * s;
            g.setColour (shadow.withAlpha (0.3f - 0.065f * (float) i));
            g.fillRoundedRectangle (juce::Rectangle<float> (x - grow, y - grow + (1.5f + 1.2f * (float) i) * s,
                                                            std::max (0.0f, w + 2.0f * grow),
                                                            std::max (0.0f, h + 2.0f * grow)),
                                    radius + grow);
        }
    }

    // The body is nearly opaque, a little more so at the bottom (0xf0) than at the top (0xe0).
    g.setGradientFill (vertical (alpha (panelTop, 0xe0), y, alpha (panelBottom, 0xf0), y + h));
    g.fillRoundedRectangle (bounds, radius);

    {
        // The clip set inside this block ends with it, so the outline and top light below are not
        // confined to the body path.
        juce::Graphics::ScopedSaveState state (g);
        juce::Path body;
        body.addRoundedRectangle (bounds, radius);
        g.reduceClipRegion (body);
        // A faint white sheen fades out over the top 26 design pixels, clipped to the rounded body
        // so its square corners do not show.
        g.setGradientFill (vertical (alpha (sheen, 0x0b), y, alpha (sheen, 0), y + 26.0f * s));
        g.fillRect (juce::Rectangle<float> (x, y, w, 26.0f * s));
    }

    // The line is 0.75 scaled pixels, but never thinner than one physical pixel.
    const auto line = std::max (0.75f * s, onePhysicalPixel (g));
    g.setColour (alpha (sheen, 0x11));
    // Inset by half the line width so the stroke lies wholly inside bounds.
    g.drawRoundedRectangle (
        juce::Rectangle<float> (x + line / 2.0f, y + line / 2.0f, std::max (0.0f, w - line), std::max (0.0f, h - line)),
        radius, line);

    // A panel narrower than its two corners gets no top light.
    if (w - 2.0f * radius > 0.0f)
    {
        // The light spans only the straight part of the top edge between the two corner arcs, and
        // is one line width tall.
        auto light = horizontal (alpha (amberHighlight, 0), x + radius, alpha (amberHighlight, 0), x + w - radius);
        light.addColour (0.3, alpha (amberHighlight, 0x33));
        light.addColour (0.7, alpha (amberHighlight, 0x14));
        g.setGradientFill (light);
        g.fillRect (juce::Rectangle<float> (x + radius, y, w - 2.0f * radius, line));
    }
}

void drawColumnHeader (juce::Graphics& g, juce::Rectangle<float> box, float cornerRadius, juce::Colour colour, bool lit,
                       const juce::String& text, juce::Font font, float scale)
{
    const auto s = usableScale (scale);

    if (s <= 0.0f || ! isPaintableArea (box))
        return;

    const auto x = box.getX();
    const auto y = box.getY();
    const auto w = box.getWidth();
    const auto h = box.getHeight();
    // A NaN radius becomes 0; any other radius, infinities included, is held between 0 and
    // maxExtent.
    const auto r = std::isnan (cornerRadius) ? 0.0f : juce::jlimit (0.0f, paintLimits::maxExtent, cornerRadius);

    // A dark copy one scaled pixel lower, as a drop shadow.
    g.setColour (alpha (shadow, 0x59));
    g.fillRoundedRectangle (juce::Rectangle<float> (x, y + s, w, h), r);

    // A lit chip fades from alpha 0.3 to 0.12 and an unlit one from 0.06 to 0.024.
    const auto fillAlpha = lit ? 0.3f : 0.06f;
    g.setGradientFill (vertical (colour.withAlpha (fillAlpha), y, colour.withAlpha (0.4f * fillAlpha), y + h));
    g.fillRoundedRectangle (box, r);

    g.setColour (colour.withAlpha (lit ? 0.8f : 0.24f));
    // Inset half a pixel so the outline, at least 1 px wide, stays inside the box.
    g.drawRoundedRectangle (
        juce::Rectangle<float> (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, h - 1.0f)), r,
        std::max (1.0f, 0.9f * s));

    auto textColour = faintText;

    if (lit)
    {
        g.setColour (colour.brighter (0.4f).withAlpha (0.85f));
        // The accent line runs between the corner radii and is one scaled pixel tall, at least 1.
        g.fillRect (juce::Rectangle<float> (x + r, y + 0.5f, std::max (0.0f, w - 2.0f * r), std::max (1.0f, s)));

        {
            juce::Graphics::ScopedSaveState state (g);
            juce::Path chip;
            chip.addRoundedRectangle (box, r);
            g.reduceClipRegion (chip);
            // The sheen covers the top half, clipped to the rounded chip.
            g.setGradientFill (vertical (alpha (sheen, 0x1a), y, alpha (sheen, 0), y + h / 2.0f));
            g.fillRect (juce::Rectangle<float> (x, y, w, h / 2.0f));
        }

        // Lit chips draw their text in a brighter tint of the column colour; unlit ones use
        // faintText.
        textColour = colour.brighter (0.35f);
    }

    // A font made from a bad height would place its glyphs nowhere sensible.
    if (! std::isfinite (font.getHeight()))
        return;

    g.setColour (textColour);
    g.setFont (font);
    // Centred, with no ellipsis.
    g.drawText (text, box, juce::Justification::centred, false);
}

void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, float scale,
                       juce::Justification justification, int style)
{
    const auto s = usableScale (scale);

    // Empty text also returns early, before any measuring.
    if (s <= 0.0f || ! isPaintableArea (box) || text.isEmpty())
        return;

    // Any style other than sectionTitleLight is drawn as dim.
    const auto light = style == sectionTitleLight;
    const auto size = 11.5f * s;
    const auto upper = text.toUpperCase();
    auto font = sectionTitleFont (size);
    const auto width = font.getStringWidthFloat (upper);

    // Shrinks in proportion to the overflow, with a floor. A 200 px title in a 150 px box at s = 1
    // would get 8.625, which is raised to 9, so it may still overflow and be cut or ellipsised.
    if (width > box.getWidth())
        font = sectionTitleFont (std::max (box.getWidth() * size / width, 9.0f * s));

    g.setColour (light ? sectionTitle : dimText);
    g.setFont (font);
    // Only dim titles get an ellipsis, as the header promises.
    g.drawText (upper, box, justification, ! light);
}
} // namespace qv::theme
