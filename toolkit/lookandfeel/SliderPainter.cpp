/*
 * Paints the toolkit's linear sliders for LookAndFeel::drawLinearSlider. readLinearSliderLook
 * takes a snapshot of a slider's state and optional track colour as a LinearSliderLook, and
 * linearSliderOrigin finds where the value fill starts. paintLinearBar and paintLinearSlider then
 * draw from those values alone, without reading the slider again. Each painter checks its area
 * with paintGuards and clamps positions onto the track before drawing.
 */
#include "toolkit/lookandfeel/SliderPainter.h"

#include "toolkit/lookandfeel/LookAndFeel.h"
#include "toolkit/lookandfeel/PaintGuards.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

namespace qv
{
namespace
{
constexpr float barCorner = 4.0f;
constexpr float trackThickness = 4.0f;
constexpr float trackCorner = 2.0f;
constexpr float thumbLength = 9.0f; // along the track
constexpr float thumbMaxBreadth = 16.0f; // across it
constexpr float thumbCorner = 3.0f;

const juce::Identifier bipolarKey { property::bipolar };

juce::Colour valueColourOf (const LinearSliderLook& look, juce::Colour fallback)
{
    // Uses the slider's own track colour when one is set, else the fallback; disabled halves the
    // alpha, so the bar's 0x8c fallback becomes about 0x46.
    return look.valueColour.value_or (fallback).withMultipliedAlpha (look.enabled ? 1.0f : 0.5f);
}

void paintThumb (juce::Graphics& g, juce::Rectangle<float> box, const LinearSliderLook& look)
{
    // A dark copy one pixel lower serves as the thumb's drop shadow.
    g.setColour (theme::shadow.withAlpha ((juce::uint8) 0xb4));
    g.fillRoundedRectangle (box.translated (0.0f, 1.0f), thumbCorner);

    g.setGradientFill (
        juce::ColourGradient::vertical (theme::thumbTop, box.getY(), theme::thumbBottom, box.getBottom()));
    g.fillRoundedRectangle (box, thumbCorner);

    g.setColour (look.hovered ? theme::mutedOutline : theme::thumbRim);
    // Inset by half a pixel so the 1 px rim lies inside the box; jmax keeps a tiny box from
    // getting a negative size.
    g.drawRoundedRectangle (box.getX() + 0.5f, box.getY() + 0.5f, juce::jmax (box.getWidth() - 1.0f, 0.0f),
                            juce::jmax (box.getHeight() - 1.0f, 0.0f), thumbCorner, 1.0f);

    if (look.focused)
    {
        g.setColour (theme::orangeAccent);
        // The focus ring sits 1.5 px outside the thumb, with a slightly larger corner so it stays
        // parallel to the rim.
        g.drawRoundedRectangle (box.getX() - 1.5f, box.getY() - 1.5f, juce::jmax (box.getWidth() + 3.0f, 0.0f),
                                juce::jmax (box.getHeight() + 3.0f, 0.0f), thumbCorner + 0.5f, 1.0f);
    }
}
} // namespace

LinearSliderLook readLinearSliderLook (const juce::Slider& slider)
{
    LinearSliderLook look;
    look.enabled = slider.isEnabled();
    look.onDark = theme::isOnDark (&slider);
    look.hovered = slider.isMouseOverOrDragging();
    look.focused = slider.hasKeyboardFocus (true);

    // Only a colour set on the slider itself counts, not the look-and-feel's trackColourId, so
    // without one the painters' own fallbacks apply.
    if (slider.isColourSpecified (juce::Slider::trackColourId))
        look.valueColour = slider.findColour (juce::Slider::trackColourId);

    return look;
}

float linearSliderOrigin (juce::Slider& slider, juce::Rectangle<float> track)
{
    const auto& properties = slider.getProperties();
    // A bipolar property wins when present, even when false. Otherwise a range spanning zero
    // counts: -12..12 is bipolar, 0..1 is not.
    const bool bipolar = properties.contains (bipolarKey) ? (bool) properties[bipolarKey]
                                                          : (slider.getMinimum() < 0.0 && slider.getMaximum() > 0.0);

    if (! bipolar)
        return slider.isHorizontal() ? track.getX() : track.getBottom();

    // p0 is zero's proportion along the slider, clamped. For a linear range of -12..24 it is 1/3,
    // so a horizontal fill starts a third of the way along, and a vertical one a third of the way
    // up from the bottom.
    const auto p0 = paintLimits::clampProportion ((float) slider.valueToProportionOfLength (0.0));
    return slider.isHorizontal() ? track.getX() + p0 * track.getWidth() : track.getBottom() - p0 * track.getHeight();
}

void paintLinearBar (juce::Graphics& g, juce::Rectangle<float> bar, float position, bool vertical,
                     const LinearSliderLook& look)
{
    if (! paintGuards::isPaintable (bar) || bar.isEmpty())
        return;

    g.setColour (look.onDark ? theme::controlShade : theme::controlBase);
    g.fillRoundedRectangle (bar, barCorner);

    // The value part is the whole rounded bar seen through a straight cut at
    // the value, so it keeps the bar's rounded ends.
    juce::Rectangle<float> value;
    if (vertical)
    {
        // Vertical bars fill upward from the bottom; a NaN position goes to the bottom, which
        // leaves the value part empty.
        const auto top = paintGuards::clampPosition (position, bar.getY(), bar.getBottom(), bar.getBottom());
        value = { bar.getX(), top, bar.getWidth(), bar.getBottom() - top };
    }
    else
    {
        // Horizontal bars fill from the left; NaN gives a zero-width value part.
        const auto right = paintGuards::clampPosition (position, bar.getX(), bar.getRight(), bar.getX());
        value = { bar.getX(), bar.getY(), right - bar.getX(), bar.getHeight() };
    }

    {
        // The saved state is restored at the end of the block, so the clip does not cut the
        // outline drawn after it.
        juce::Graphics::ScopedSaveState save (g);
        // The clip is rounded to whole pixels, so the cut edge snaps to the nearest pixel.
        g.reduceClipRegion (value.toNearestInt());
        g.setColour (valueColourOf (look, theme::orangeAccent.withAlpha ((juce::uint8) 0x8c)));
        g.fillRoundedRectangle (bar, barCorner);
    }

    g.setColour (look.onDark ? theme::shadow.withAlpha ((juce::uint8) 0x4c) : theme::outline);
    g.drawRoundedRectangle (bar.getX() + 0.5f, bar.getY() + 0.5f, juce::jmax (bar.getWidth() - 1.0f, 0.0f),
                            juce::jmax (bar.getHeight() - 1.0f, 0.0f), barCorner, 1.0f);
}

void paintLinearSlider (juce::Graphics& g, juce::Rectangle<float> area, float position, float origin, bool horizontal,
                        const LinearSliderLook& look)
{
    if (! paintGuards::isPaintable (area) || area.isEmpty())
        return;

    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();
    // The track is centred across the area by subtracting half of its 4 px thickness.
    const auto track = horizontal ? juce::Rectangle<float> (x, y + h * 0.5f - 2.0f, w, trackThickness)
                                  : juce::Rectangle<float> (x + w * 0.5f - 2.0f, y, trackThickness, h);

    g.setColour (theme::controlTop);
    g.fillRoundedRectangle (track, trackCorner);
    g.setColour (theme::shadow.withAlpha ((juce::uint8) 0x40));
    g.drawRoundedRectangle (track, trackCorner, 0.75f);

    // Both ends of the fill stay on the track; a value that is not a number
    // sits at the start.
    const auto low = horizontal ? x : y, high = horizontal ? x + w : y + h;
    const auto start = horizontal ? x : y + h;
    const auto pos = paintGuards::clampPosition (position, low, high, start);
    const auto from = paintGuards::clampPosition (origin, low, high, start);

    // The fill runs between origin and position in either order, so a bipolar value below zero
    // fills from the position up to the origin.
    const auto fill =
        horizontal
            ? juce::Rectangle<float> (juce::jmin (pos, from), track.getY(), std::abs (pos - from), trackThickness)
            : juce::Rectangle<float> (track.getX(), juce::jmin (pos, from), trackThickness, std::abs (pos - from));
    g.setColour (valueColourOf (look, theme::orangeAccent));
    g.fillRoundedRectangle (fill, trackCorner);

    // The thumb is centred on the clamped position and is at most 16 px across, so at either end
    // it can overhang the area by half its 9 px length.
    const auto thumb =
        horizontal
            ? juce::Rectangle<float> (pos - thumbLength * 0.5f, y + h * 0.5f - juce::jmin (h, thumbMaxBreadth) * 0.5f,
                                      thumbLength, juce::jmin (h, thumbMaxBreadth))
            : juce::Rectangle<float> (x + w * 0.5f - juce::jmin (w, thumbMaxBreadth) * 0.5f, pos - thumbLength * 0.5f,
                                      juce::jmin (w, thumbMaxBreadth), thumbLength);
    paintThumb (g, thumb, look);
}
} // namespace qv
