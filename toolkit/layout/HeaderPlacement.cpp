/*
 * Places the editor header's controls. headerGeometry works in design units, that is the width
 * divided by scale k, and rounds each box to window pixels. placeStepper measures the centre
 * control's text and fits the two square buttons and the centre into a box.
 */
#include "toolkit/layout/HeaderPlacement.h"

#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Panels.h"

namespace qv::layout
{
namespace
{
juce::String stepperText (const juce::Component& centre)
{
    // The centre's text comes from a combo box, else a button, else the component's name.
    if (auto* box = dynamic_cast<const juce::ComboBox*> (&centre))
        return box->getText();
    if (auto* button = dynamic_cast<const juce::Button*> (&centre))
        return button->getButtonText();
    return centre.getName();
}
} // namespace

HeaderGeometry headerGeometry (int width, float k)
{
    if (width <= 0 || ! isUsableScale (k))
        return {};

    // For example, a width of 1000 at k 1.25 gives 800 design units.
    const auto u = (float) width / k; // the design width
    const auto d = theme::titleBlockWidth (u) + 20.0f;
    const auto e = u >= 680.0f ? theme::brandTextWidth (12.5f) + 24.0f : 56.2f;
    const auto f = u - e - 256.0f;
    const auto g = juce::jmin (f - d - 8.0f, 244.0f); // below 0 in a header too narrow for it
    // The preset box is centred in the header, moved right to clear the title block d, and kept
    // left of f.
    const auto x = u / 2.0f - g / 2.0f < d ? d : juce::jmin (u / 2.0f - g / 2.0f, f - g);

    HeaderGeometry geometry;
    // A header too narrow for the preset box gives it zero width rather than a negative one.
    geometry.presetBox = { roundedPixels (x * k), roundedPixels (7.0f * k), juce::jmax (0, roundedPixels (g * k)),
                           roundedPixels (22.0f * k) };
    geometry.rightBox = { roundedPixels ((u - e - 248.0f) * k), roundedPixels (7.0f * k), roundedPixels (248.0f * k),
                          roundedPixels (22.0f * k) };
    return geometry;
}

void placeStepper (juce::Rectangle<int> box, juce::Component& left, juce::Component& right, juce::Component& centre)
{
    const auto boxWidth = juce::jmax (0, box.getWidth());
    const auto h = juce::jmax (0, box.getHeight());
    // The stepper's design height is 22 units, so s scales the font and the padding.
    const auto s = (float) h / 22.0f;

    auto t = 0;
    // A zero-height box measures nothing, so t and total stay 0.
    if (h > 0)
    {
        const auto font = theme::makeFont (theme::mediumTypeface(), 12.5f * s, juce::Font::bold);
        t = roundedPixels (font.getStringWidthFloat (stepperText (centre)) + 16.0f * s);
    }

    // In 64 bits: a box near the int limits must not overflow the sum.
    const auto total =
        (int) juce::jlimit ((juce::int64) 0, (juce::int64) boxWidth, (juce::int64) t + 2 * (juce::int64) h);
    const auto x = box.getX() + (boxWidth - total) / 2;
    // The buttons stay square at h but shrink as the total runs out. With total 30 and h 22, a =
    // 22, b = 8, and the centre gets 0.
    const auto a = juce::jmin (total, h);
    const auto b = juce::jmin (total - a, h);

    left.setBounds (x, box.getY(), a, h);
    right.setBounds (x + total - b, box.getY(), b, h);
    centre.setBounds (x + a, box.getY(), total - a - b, h);
}
} // namespace qv::layout
