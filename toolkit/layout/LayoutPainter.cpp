/*
 * Paints a computed layout Result in design units multiplied by scale k: section panels and
 * titles, the separators between header chips on one row, the column header chips, and the
 * captions. paint returns for a k that is not finite or not positive, caps k at maxScale, then
 * draws in that order so chips and captions land over panels and separators. The optional isLit
 * callback decides, by name, whether each header chip is lit.
 */
#include "toolkit/layout/LayoutPainter.h"

#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Palette.h"
#include "toolkit/theme/Panels.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace qv::layout
{
namespace
{
using paintLimits::isPaintableArea;

juce::Rectangle<float> areaOf (const Section& s) { return { s.x, s.y, s.w, s.h }; }
juce::Rectangle<float> areaOf (const Header& h) { return { h.x, h.y, h.w, h.h }; }
juce::Rectangle<float> areaOf (const Caption& c) { return { c.x, c.y, c.w, c.h }; }

juce::Rectangle<float> scaled (juce::Rectangle<float> r, float k) { return r * k; }

void paintPanelsAndTitles (const Result& result, juce::Graphics& g, float k)
{
    for (const auto& section : result.sections)
    {
        theme::drawPanel (g, scaled (areaOf (section), k), k, true);

        // The title is inset 12 units from each side; a dice cell takes 22 more from its width.
        auto titleWidth = juce::jmax (0.0f, section.w - 24.0f);
        if (section.diceCell.isNotEmpty())
            titleWidth = juce::jmax (0.0f, titleWidth - 22.0f);

        const juce::Rectangle<float> box { section.x + 12.0f, section.y, titleWidth, 24.0f };
        theme::drawSectionTitle (g, scaled (box, k), section.title, k, juce::Justification::centredLeft,
                                 theme::sectionTitleLight);
    }
}

// The colour index of the header with exactly that rectangle (the last one
// when several share it), or -1.
int colourIndexAt (const Result& result, juce::Rectangle<float> header)
{
    // Later matches overwrite earlier ones, so the last header with the rectangle wins.
    auto index = -1;
    for (const auto& candidate : result.headers)
        if (areaOf (candidate) == header)
            index = candidate.colourIndex;
    return index;
}

// A header and every cell of its colour inside the section, united.
juce::Rectangle<float> blockOf (const Result& result, juce::Rectangle<float> header, juce::Rectangle<float> section)
{
    auto block = header;
    const auto colourIndex = colourIndexAt (result, header);
    if (colourIndex < 0)
        return block;

    juce::Rectangle<float> cells;
    // A cell belongs to the section when its centre lies inside it. Union with the empty start
    // rectangle yields the first cell itself.
    for (const auto& cell : result.cells)
        if (cell.colourIndex == colourIndex && section.contains (cell.bounds().getCentre()))
            cells = cells.getUnion (cell.bounds());
    return cells.getUnion (block);
}

void paintSeparators (const Result& result, juce::Graphics& g, float k)
{
    const auto lineWidth = juce::jmax (0.75f * k, 1.0f);
    const auto dark = theme::outline.withAlpha ((juce::uint8) 0x80);
    const auto light = theme::sheen.withAlpha ((juce::uint8) 0x0f);

    std::vector<juce::Rectangle<float>> headers;
    for (const auto& section : result.sections)
    {
        const auto area = areaOf (section);
        headers.clear();
        // A header belongs to a section when its centre lies inside it.
        for (const auto& header : result.headers)
            if (area.contains (areaOf (header).getCentre()))
                headers.push_back (areaOf (header));

        // Sorting left to right makes each neighbouring pair adjacent in the vector.
        std::sort (headers.begin(), headers.end(), [] (auto a, auto b) { return a.getX() < b.getX(); });

        for (size_t i = 1; i < headers.size(); ++i)
        {
            const auto previous = headers[i - 1], current = headers[i];
            // Only headers whose tops lie within 1 unit of each other are paired. The negated
            // comparison also skips NaN.
            if (! (std::abs (previous.getY() - current.getY()) <= 1.0f))
                continue;

            // Between the two blocks when they leave a gap, else halfway
            // between the two chips.
            auto x = (previous.getRight() + current.getX()) / 2.0f;
            const auto previousBlock = blockOf (result, previous, area);
            const auto currentBlock = blockOf (result, current, area);
            // When the blocks leave a gap, the line goes in its middle: a previous block ending at
            // 200 and a current one starting at 220 give 210.
            if (currentBlock.getX() > previousBlock.getRight())
                x = (previousBlock.getRight() + currentBlock.getX()) / 2.0f;

            // The line is snapped to a whole pixel, with the dark strip half a unit to its left
            // and the light strip half a unit to its right.
            const auto pixelX = std::round (x * k);
            // The strip runs from 14 units below the header to 22 units above the section's
            // bottom.
            const auto top = current.getBottom() * k + 14.0f * k;
            const auto bottom = (section.y + section.h - 22.0f) * k;
            const juce::Rectangle<float> darkStrip { pixelX - 0.5f * k, top, lineWidth, bottom - top };
            if (! isPaintableArea (darkStrip))
                continue;

            g.setColour (dark);
            g.fillRect (darkStrip);
            g.setColour (light);
            g.fillRect (darkStrip.withX (pixelX + 0.5f * k));
        }
    }
}

void paintColumnHeaders (const Result& result, juce::Graphics& g, float k,
                         const std::function<bool (const juce::String&)>& isLit)
{
    const auto font = theme::makeFont (theme::mediumTypeface(), 12.0f * k, juce::Font::bold);

    for (const auto& header : result.headers)
    {
        // Without a callback, every header is drawn lit.
        const bool lit = isLit ? isLit (header.name) : true;
        // Pill headers get a radius of 8 units and the others 5.
        const auto radius = (header.pill ? 8.0f : 5.0f) * k;
        theme::drawColumnHeader (g, scaled (areaOf (header), k), radius, theme::sectionColour (header.colourIndex), lit,
                                 header.title, font, k);
    }
}

void paintCaptions (const Result& result, juce::Graphics& g, float k)
{
    g.setColour (theme::labelText);
    g.setFont (theme::makeFont (theme::regularTypeface(), 12.0f * k, juce::Font::plain));

    for (const auto& caption : result.captions)
    {
        const auto area = scaled (areaOf (caption), k);
        // Empty captions are skipped, as are captions whose scaled area is not paintable.
        if (isPaintableArea (area) && caption.text.isNotEmpty())
            g.drawText (caption.text, area, juce::Justification::centred, false);
    }
}
} // namespace

void paint (const Result& result, juce::Graphics& g, float k, const std::function<bool (const juce::String&)>& isLit)
{
    if (! std::isfinite (k) || k <= 0.0f)
        return;
    k = juce::jmin (k, paintLimits::maxScale);

    paintPanelsAndTitles (result, g, k);
    paintSeparators (result, g, k);
    paintColumnHeaders (result, g, k, isLit);
    paintCaptions (result, g, k);
}
} // namespace qv::layout
