/*
 * Draws the pill-shaped value plate under a knob from a slider's value text. splitValueText cuts
 * the text into number and unit, and can round the number to a whole one. layoutValueReadout sizes
 * the fonts, the plate and the two text boxes from the area and scale. drawValueReadout runs both,
 * then paints the plate's fill, inner top shadow, lower sheen line, outline and text, taking
 * colours from the slider's enabled, hover, press and preview state.
 */
#include "toolkit/knob/ValueReadout.h"

#include "toolkit/knob/KnobState.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Theme.h"

namespace qv
{
namespace
{
juce::String wholeNumberText (const juce::String& number)
{
    // An empty number parses as 0 and becomes "0".
    const auto value = number.getDoubleValue();

    // Beyond this a double holds no fraction to round away, and an int64
    // could not hold it.
    if (! (std::abs (value) < 1.0e15))
        return number;

    // nearbyint rounds halves to even, as the rest of the toolkit does.
    return juce::String ((juce::int64) std::nearbyint (value));
}

// The width must be positive, but a height of zero is accepted.
bool usableArea (juce::Rectangle<float> area)
{
    return paintLimits::isUsableLength (area.getX()) && paintLimits::isUsableLength (area.getY())
           && paintLimits::isUsableLength (area.getWidth()) && paintLimits::isUsableLength (area.getHeight())
           && area.getWidth() > 0.0f && area.getHeight() >= 0.0f;
}
} // namespace

ValueText splitValueText (const juce::String& text, bool integerText)
{
    ValueText parts;
    const auto blank = text.lastIndexOfChar (' ');
    // A blank at index 0 does not split, so " dB" stays all number. "12.5 dB" gives "12.5" and
    // "dB", and "-3 k Hz" gives "-3 k" and "Hz".
    if (blank >= 1)
    {
        parts.number = text.substring (0, blank);
        parts.unit = text.substring (blank + 1);
    }
    else
    {
        parts.number = text;
    }

    // Text such as "-inf" or "1e3" contains other characters and is left as it is.
    if (integerText && parts.number.containsOnly ("-0123456789."))
        parts.number = wholeNumberText (parts.number);

    return parts;
}

ValueReadoutLayout layoutValueReadout (juce::Rectangle<float> area, float scale, const ValueText& text)
{
    ValueReadoutLayout layout;
    // Both faces scale with the knob but never drop below 10 pixels.
    layout.numberFont = theme::monoFont (juce::jmax (11.0f * scale, 10.0f), true);
    layout.unitFont = theme::makeFont (theme::regularTypeface(), juce::jmax (10.5f * scale, 10.0f), juce::Font::plain);
    layout.gap = text.unit.isNotEmpty() ? juce::jmax (2.5f * scale, 1.5f) : 0.0f;
    layout.numberWidth = layout.numberFont.getStringWidthFloat (text.number);
    layout.unitWidth = text.unit.isNotEmpty() ? layout.unitFont.getStringWidthFloat (text.unit) : 0.0f;
    const auto content = layout.numberWidth + layout.gap + layout.unitWidth;

    // The plate is at least 1.45 × the number font's height tall, so at small areas it can
    // overflow the area vertically.
    const auto height = juce::jmax (1.45f * layout.numberFont.getHeight(), area.getHeight());
    const auto preferred = juce::jmin (area.getWidth(), 44.0f * scale);
    // At scale 1 in a 60-wide area: content 20 gives 44 (44 > 38); content 40 gives min(58, 58) =
    // 58. In a 50-wide area, content 40 gives min(48, 58) = 48.
    const auto width = preferred > content + 18.0f * scale
                           ? preferred
                           : juce::jmin (area.getWidth() - 2.0f * scale, content + 18.0f * scale);
    layout.plate = juce::Rectangle<float> (width, height).withCentre (area.getCentre());
    layout.lineWidth = juce::jmax (0.75f * scale, 1.0f);

    // The number and unit are centred as one run inside the plate.
    const auto x0 = layout.plate.getCentreX() - content / 2.0f;
    layout.numberArea = { x0, layout.plate.getY(), layout.numberWidth + 1.0f, height };
    layout.unitArea = { x0 + layout.numberWidth + layout.gap,
                        layout.plate.getY() + (layout.numberFont.getAscent() - layout.unitFont.getAscent()) / 2.0f,
                        layout.unitWidth + 1.0f, height };
    return layout;
}

void drawValueReadout (juce::Graphics& g, juce::Rectangle<float> area, float scale, juce::Slider& slider,
                       const juce::String& text, bool integerText)
{
    // This check comes before any font or path work, so unusable sizes never reach JUCE.
    if (! usableArea (area) || ! paintLimits::isUsableScale (scale))
        return;

    const auto parts = splitValueText (text, integerText);
    const auto layout = layoutValueReadout (area, scale, parts);
    const auto plate = layout.plate;
    // The width goes to zero or below when the area is narrower than 2 × scale and the content
    // does not fit.
    if (plate.getWidth() <= 0.0f)
        return;

    const auto preview = knobPreviewState (slider);
    const bool enabled = slider.isEnabled();
    // Pressed implies lit, and both need the slider enabled.
    const bool pressed = enabled && (slider.isMouseButtonDown() || preview == KnobPreview::pressed);
    const bool lit = enabled && (pressed || slider.isMouseOverOrDragging() || preview == KnobPreview::hovered);
    const auto corner = plate.getHeight() / 2.0f;

    g.setGradientFill (
        juce::ColourGradient (pressed ? theme::pressedPlateTop : theme::windowBackground, plate.getTopLeft(),
                              pressed ? theme::pressedPlateBottom : theme::plateBottom, plate.getBottomLeft(), false));
    g.fillRoundedRectangle (plate, corner);

    {
        // The clip to the rounded outline is undone when this block ends, before the outline and
        // text are drawn.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path outline;
        outline.addRoundedRectangle (plate, corner);
        g.reduceClipRegion (outline);
        // The top 3 × scale of the plate fades from a dark shadow to transparent, clipped to the
        // pill's shape.
        const auto band = plate.withHeight (3.0f * scale);
        g.setGradientFill (juce::ColourGradient (theme::shadow.withAlpha ((juce::uint8) 0x72), band.getTopLeft(),
                                                 theme::shadow.withAlpha (0.0f), band.getBottomLeft(), false));
        g.fillRect (band);
    }

    const auto lw = layout.lineWidth;
    g.setColour (theme::sheen.withAlpha (0.08f));
    // The sheen line lies half a line width below the plate and runs between the corner arcs.
    g.drawLine (plate.getX() + corner, plate.getBottom() + lw / 2.0f, plate.getRight() - corner,
                plate.getBottom() + lw / 2.0f, lw);

    g.setColour (pressed ? theme::orangeAccent : (lit ? theme::mutedOutline.withAlpha (0.75f) : theme::outline));
    g.drawRoundedRectangle (plate.reduced (lw / 2.0f), corner, lw);

    const auto proportion = slider.valueToProportionOfLength (slider.getValue());
    // The order is disabled, then pressed, then a value near the bottom of the range (dimmed), and
    // otherwise cream.
    const auto numberColour = ! enabled            ? theme::faintText
                              : pressed            ? theme::deepAccent
                              : proportion < 0.002 ? theme::dimText
                                                   : theme::cream;
    g.setColour (numberColour);
    g.setFont (layout.numberFont);
    g.drawText (parts.number, layout.numberArea, juce::Justification::centredLeft, false);

    if (parts.unit.isNotEmpty())
    {
        g.setColour (enabled ? theme::dimText : theme::faintText);
        g.setFont (layout.unitFont);
        g.drawText (parts.unit, layout.unitArea, juce::Justification::centredLeft, false);
    }
}
} // namespace qv
