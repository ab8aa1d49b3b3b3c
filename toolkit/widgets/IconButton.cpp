/*
 * Paints the icon button. paintButton gathers the button's state into a Look and passes it to the
 * static paintIcon. paintIcon fits a square into the bounds, may draw a shaded pill behind the
 * icon, takes the icon's paths from makeIconGlyph, and strokes and fills them in the colour that
 * glyphColour picks. paintIcon and glyphColour are static and use only a Look, so the same picture
 * can be drawn without a live button.
 */
#include "toolkit/widgets/IconButton.h"

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Theme.h"
#include "toolkit/widgets/IconGlyphs.h"

#include <cmath>

namespace qv
{
namespace
{
// Below this side the pill would crowd the icon, so none is drawn.
constexpr float minPillSide = 20.5f;

// The round pill behind the icon: a drop shadow, a vertical gradient body and
// a one-pixel rim.
void paintPill (juce::Graphics& g, float sx, float sy, float e, const IconButton::Look& look)
{
    // The pill sits one pixel in from each side of the square, so its diameter is the side less 2:
    // a 24-pixel square gives a 22-pixel pill at (sx + 1, sy + 1).
    const auto d = juce::jmax (0.0f, e - 2.0f);
    const auto px = sx + 1.0f;
    const auto py = sy + 1.0f;

    g.setColour (theme::shadow.withAlpha ((juce::uint8) 0x52));
    g.fillEllipse (px, py + 1.0f, d, d);

    const auto top = look.down ? theme::pressedPillTop : theme::controlTop;
    const auto bottom = look.down ? theme::pressedPillBottom : theme::pillBottom;
    g.setGradientFill (juce::ColourGradient::vertical (top, py, bottom, py + d));
    g.fillEllipse (px, py, d, d);

    const auto rim = juce::jmax (0.0f, d - 1.0f);
    g.setColour (look.highlighted ? theme::mutedOutline : theme::outline);
    g.drawEllipse (px + 0.5f, py + 0.5f, rim, rim, 1.0f);
}
} // namespace

IconButton::IconButton (const juce::String& name, Icon iconToShow) : juce::Button (name), icon ((int) iconToShow) {}

IconButton::~IconButton() = default;

juce::Colour IconButton::glyphColour (const Look& look)
{
    if (look.onDark)
        return look.disabled ? theme::mutedText.withAlpha ((juce::uint8) 0x66)
                             : (look.lit ? theme::sheen : theme::cream);

    return look.disabled ? theme::faintText.withAlpha ((juce::uint8) 0x80)
                         : (look.lit ? theme::cream : theme::labelText);
}

void IconButton::paintIcon (juce::Graphics& g, juce::Rectangle<float> area, int iconToPaint, const Look& look)
{
    const auto w = area.getWidth();
    const auto h = area.getHeight();
    const auto e = juce::jmin (w, h);

    // Larger squares paint nothing: no host lays out a button this big.
    if (! (std::isfinite (area.getX()) && std::isfinite (area.getY()) && e > 0.0f && w <= paintLimits::maxExtent
           && h <= paintLimits::maxExtent))
        return;

    // The square is the largest one centred in the area: an area of 40 x 24 at the origin gives e
    // = 24 and a square starting at x = 8, y = 0.
    const auto sx = area.getX() + w / 2.0f - e / 2.0f;
    const auto sy = area.getY() + h / 2.0f - e / 2.0f;

    // The icon sinks half a pixel while pressed.
    auto x = sx + 0.22f * e;
    auto y = sy + 0.22f * e + (look.down ? 0.5f : 0.0f);
    auto o = juce::jmax (0.0f, 0.56f * e);

    // No pill is drawn on dark surfaces or in squares of 20.5 pixels or less. When there is a
    // pill, the icon box loses 10% of the side and moves 5% inward on each axis, so it stays
    // centred inside the pill.
    if (look.pill && ! look.onDark && e > minPillSide)
    {
        paintPill (g, sx, sy, e, look);
        x += 0.05f * e;
        y += 0.05f * e;
        o = juce::jmax (0.0f, o - 0.1f * e);
    }

    // The stroke scales with the square but never drops below 1.2 pixels. The same width goes to
    // makeIconGlyph, so the filled parts match the lines.
    const auto sw = juce::jmax (1.2f, 0.075f * e);
    const auto glyph = makeIconGlyph (iconToPaint, x, y, o, sw);

    g.setColour (glyphColour (look));
    g.strokePath (glyph.stroked,
                  juce::PathStrokeType (sw, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    for (const auto& shape : glyph.filled)
        g.fillPath (shape);
}

void IconButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    Look look;
    look.onDark = theme::isOnDark (this);
    look.pill = (bool) getProperties()[property::iconPill];
    look.highlighted = shouldDrawButtonAsHighlighted;
    look.down = shouldDrawButtonAsDown;
    // Hovering lights the icon as well as the toggle state does, so glyphColour gives the lit
    // colour under the mouse.
    look.lit = getToggleState() || shouldDrawButtonAsHighlighted;
    look.disabled = ! isEnabled();

    paintIcon (g, getLocalBounds().toFloat(), icon, look);
}
} // namespace qv
