/*
 * Maps the solved layout's design-pixel cells onto live JUCE components. place looks up a named
 * cell, scales it by k, rounds each edge through roundedPixels, passes a coloured column's colour
 * to the control's first slider, and converts the bounds into the component's parent coordinates.
 * tag writes the component properties that tie a control to one parameter and one cell. Both
 * functions read only the Result and the component, and keep no state of their own.
 */
#include "toolkit/layout/LayoutPlacement.h"

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Palette.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

namespace qv::layout
{
namespace
{
juce::Rectangle<int> scaledCell (const Cell& cell, float k) noexcept
{
    // Each edge is rounded on its own, not the width, so cells that share an edge meet without a
    // gap or an overlap: x 10.4, w 10.4, k 1 gives left 10 and right 21, so width 11.
    const auto left = roundedPixels (cell.x * k), top = roundedPixels (cell.y * k);
    const auto right = roundedPixels ((cell.x + cell.w) * k), bottom = roundedPixels ((cell.y + cell.h) * k);
    // A cell with a negative size gives 0 wide or 0 tall rather than a negative size.
    return { left, top, juce::jmax (0, right - left), juce::jmax (0, bottom - top) };
}

juce::Slider* firstSliderOf (juce::Component& c)
{
    if (auto* slider = dynamic_cast<juce::Slider*> (&c))
        return slider;

    // Only direct children are searched, not deeper descendants.
    for (auto* child : c.getChildren())
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            return slider;

    return nullptr;
}

void giveArcColour (const Result& result, juce::Component& c, const juce::String& cell)
{
    for (const auto& candidate : result.cells)
    {
        // A same-named cell with no colour is skipped, so a later coloured cell of that name still
        // gives its colour.
        if (candidate.name != cell || candidate.colourIndex < 0)
            continue;

        if (auto* slider = firstSliderOf (c))
            slider->getProperties().set (property::arcColour,
                                         (int) theme::sectionColour (candidate.colourIndex).getARGB());
        // Only the first coloured match is used; if c has no slider, nothing is set.
        return;
    }
}

// Bounds in the editor's coordinates, for a component that may sit deeper.
juce::Rectangle<int> inParentOf (const juce::Component& c, juce::Rectangle<int> bounds)
{
    auto* parent = c.getParentComponent();
    for (auto* ancestor = parent; ancestor != nullptr; ancestor = ancestor->getParentComponent())
    {
        // The nearest editor ancestor is the layout's frame; for a deeper component the area is
        // converted from the editor's space into the parent's. With no editor ancestor, the bounds
        // stay as given.
        if (auto* editor = dynamic_cast<juce::AudioProcessorEditor*> (ancestor))
            return editor == parent ? bounds : parent->getLocalArea (editor, bounds);
    }
    return bounds;
}

} // namespace

int roundedPixels (double pixels) noexcept
{
    constexpr double largest = (double) (1 << 29);
    // Example: 1e12 clamps to 2^29 = 536870912; NaN or infinity gives 0.
    return std::isfinite (pixels) ? juce::roundToInt (juce::jlimit (-largest, largest, pixels)) : 0;
}

bool isUsableScale (float k) noexcept { return std::isfinite (k) && k > 0.0f; }

void place (const Result& result, juce::Component& c, const juce::String& cell, float k)
{
    const auto* found = result.findCell (cell);
    const auto bounds = found != nullptr && isUsableScale (k) ? scaledCell (*found, k) : juce::Rectangle<int>();

    // The colour is given even when the cell is missing or the scale is unusable and the bounds
    // are zero.
    giveArcColour (result, c, cell);
    c.setBounds (inParentOf (c, bounds));
}

void tag (juce::Component& c, const juce::String& id, const juce::String& cell)
{
    auto& properties = c.getProperties();
    // Clearing secondaryView and removing any parameterIds list leaves only the single parameterId
    // on the control.
    properties.set (property::secondaryView, false);
    properties.remove (property::parameterIds);
    properties.set (property::parameterId, id);
    properties.set (property::layoutCell, cell.isNotEmpty() ? cell : id);
}

} // namespace qv::layout
