/*
 * Lays out the picture sheet: a header, then one titled panel per part with its content centred
 * across the panel. Every region is collected in picture pixels. sheetSize and paintSheetInto step
 * through the same frame constants in the same order, so the image size from sheetBounds matches
 * what paintSheetInto fills. paintPart paints one part alone inside a margin. Both paths go
 * through paintPartAt, which sets the stage's origin and prefix before the painter runs.
 */
#include "testsupport/sheet/ToolkitSheet.h"

#include "toolkit/theme/Panels.h"
#include "toolkit/theme/Theme.h"

namespace sheet
{
namespace
{
// The sheet's frame, in design pixels: the header, the margin around the
// panels, the gap between them, and where a panel's title and content sit.
constexpr float headerHeight = 36.0f;
constexpr float margin = 12.0f;
constexpr float panelGap = 12.0f;
constexpr float titleInset = 14.0f;
constexpr float titleTop = 8.0f;
constexpr float titleHeight = 20.0f;
constexpr float contentInset = 6.0f;
constexpr float contentTop = 36.0f;
constexpr float contentBottom = 10.0f;

// A part 200 design pixels high gives 36 + 200 + 10 = 246.
float panelHeight (const Part& part) { return contentTop + (float) part.designHeight + contentBottom; }

int widestPart (const std::vector<Part>& parts)
{
    // An empty list gives 0.
    int widest = 0;
    for (const auto& part : parts)
        widest = std::max (widest, part.designWidth);
    return widest;
}

void paintPartAt (Stage& stage, const Part& part, juce::Point<float> designOrigin, const juce::String& prefix)
{
    // The origin is rounded once and used both for region offsets and for the graphics origin, so
    // marks line up with what was painted.
    const juce::Point<int> origin { stage.unit (designOrigin.x), stage.unit (designOrigin.y) };
    stage.startPart (origin, prefix);
    // The saved state puts the origin back after the painter, so the next panel draws in sheet
    // coordinates.
    juce::Graphics::ScopedSaveState saved (stage.g);
    stage.g.setOrigin (origin);
    part.paint (stage);
}
} // namespace

juce::String Picture::nameAt (juce::Point<int> point) const
{
    // Picks the smallest region holding the point; with equal areas the earlier one stays. A point
    // on a knob inside a panel therefore names the knob.
    const Region* best = nullptr;
    for (const auto& region : regions)
        if (region.bounds.contains (point)
            && (best == nullptr
                || region.bounds.getWidth() * region.bounds.getHeight()
                       < best->bounds.getWidth() * best->bounds.getHeight()))
            best = &region;

    return best != nullptr ? best->name : juce::String();
}

std::vector<Part> allParts()
{
    // This order is the sheet's order from top to bottom.
    return { knobStates(), iconStates(), helpStrips(), furniture(), lookAndFeelControls(), editorLayout() };
}

Picture paintPart (const Part& part, float k)
{
    const auto px = [k] (float design) { return juce::roundToInt (design * k); };
    Picture picture;
    // The part plus a margin on each side: 300 by 100 at k = 2 gives (300 + 24) × 2 = 648 by (100
    // + 24) × 2 = 248.
    picture.image = juce::Image (juce::Image::ARGB, px ((float) part.designWidth + 2.0f * margin),
                                 px ((float) part.designHeight + 2.0f * margin), true);
    juce::Graphics g (picture.image);
    g.fillAll (qv::theme::panelTop);

    Stage stage (g, k);
    // Empty prefix: a lone part's regions carry no part title.
    paintPartAt (stage, part, { margin, margin }, {});
    picture.regions = std::move (stage.regions);
    return picture;
}

namespace
{
// The sheet's width and height in design pixels.
juce::Point<float> sheetSize (const std::vector<Part>& parts)
{
    // The widest part plus a content inset and a margin on each side: 400 gives 400 + 2 × (6 + 12)
    // = 436.
    const auto width = (float) widestPart (parts) + 2.0f * (contentInset + margin);
    auto height = headerHeight + margin;
    for (const auto& part : parts)
        height += panelHeight (part) + panelGap;
    return { width, height };
}
} // namespace

juce::Rectangle<int> sheetBounds (float k)
{
    // Scaled once as a whole and then rounded, rather than summing rounded pieces.
    const auto size = sheetSize (allParts()) * k;
    return { juce::roundToInt (size.x), juce::roundToInt (size.y) };
}

Picture paintSheet (float k)
{
    Picture picture;
    picture.image = juce::Image (juce::Image::ARGB, sheetBounds (k).getWidth(), sheetBounds (k).getHeight(), true);
    picture.regions = paintSheetInto (picture.image, k);
    return picture;
}

std::vector<Region> paintSheetInto (juce::Image& image, float k)
{
    const auto parts = allParts();
    const auto width = sheetSize (parts).x;
    const auto panelWidth = width - 2.0f * margin;

    juce::Graphics g (image);
    g.fillAll (qv::theme::windowBackground);

    Stage stage (g, k);
    const juce::Rectangle<float> header (0.0f, 0.0f, width, headerHeight);
    qv::theme::drawHeader (g, header * k, {}, k, 0.0f);
    stage.mark ("header", header);

    auto y = headerHeight + margin;
    for (const auto& part : parts)
    {
        const juce::Rectangle<float> panel (margin, y, panelWidth, panelHeight (part));
        qv::theme::drawPanel (g, panel * k, k, true);
        qv::theme::drawSectionTitle (
            g,
            juce::Rectangle<float> (margin + titleInset, y + titleTop, panelWidth - 2.0f * titleInset, titleHeight) * k,
            part.title, k, juce::Justification::centredLeft, qv::theme::sectionTitleLight);

        // Origin and prefix are reset so the panel's rectangle, already in sheet coordinates, is
        // not shifted by the previous part, and its name is just the title plus " panel".
        stage.startPart ({}, {});
        stage.mark (part.title + " panel", panel);
        // Example: panel width 412 and part width 300 give 12 + 6 + (412 − 12 − 300) / 2 = 68. The
        // floor keeps the part on a whole design pixel.
        const auto centred =
            margin + contentInset + (panelWidth - 2.0f * contentInset - (float) part.designWidth) / 2.0f;
        paintPartAt (stage, part, { std::floor (centred), y + contentTop }, part.title + ": ");
        // Advances by the same panel height and gap that sheetSize adds.
        y += panel.getHeight() + panelGap;
    }

    return std::move (stage.regions);
}
} // namespace sheet
