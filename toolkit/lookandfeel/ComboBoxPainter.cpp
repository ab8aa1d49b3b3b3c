/*
 * Paints combo boxes from a plain look record. readComboBoxLook copies the box's state, counting
 * hover and focus on its children. paintComboBox draws a flat body on a dark surface or a shadowed
 * gradient body elsewhere, then the arrow and focus ring. comboBoxShowsArrow decides both whether
 * the arrow is drawn and whether the text bounds leave room for it, so the two stay in step.
 */
#include "toolkit/lookandfeel/ComboBoxPainter.h"

#include "toolkit/lookandfeel/PaintGuards.h"
#include "toolkit/theme/Theme.h"

namespace qv
{
ComboBoxLook readComboBoxLook (const juce::ComboBox& box, bool isButtonDown)
{
    ComboBoxLook look;
    look.onDark = theme::isOnDark (&box);
    look.down = isButtonDown;
    look.hovered = box.isMouseOver (true);
    look.focused = box.hasKeyboardFocus (true);
    look.enabled = box.isEnabled();
    look.showsArrow = comboBoxShowsArrow (box.getWidth(), box.getHeight());
    return look;
}

// At height 24 the box needs 57.6 pixels of width: 60 shows the arrow, 50 does not.
bool comboBoxShowsArrow (int width, int height) { return (float) width >= (float) height * 2.4f; }

void paintComboBox (juce::Graphics& g, float width, float height, const ComboBoxLook& look)
{
    if (! paintGuards::isPaintableSize (width, height))
        return;

    const auto r = juce::jmin (0.3f * height, 5.0f);
    const auto e = look.enabled ? 1.0f : 0.45f;

    if (look.onDark)
    {
        // Pressing brightens the dark body by 0.1 and hover by 0.06.
        const auto t = look.down ? 0.1f : (look.hovered ? 0.06f : 0.0f);
        g.setColour (theme::controlShade.brighter (t).withMultipliedAlpha (e));
        g.fillRoundedRectangle (0.0f, 0.0f, width, height, r);
    }
    else
    {
        const auto w1 = juce::jmax (width - 1.0f, 0.0f), h2 = juce::jmax (height - 2.0f, 0.0f);

        // This black copy, one pixel lower behind a body two pixels shorter than the box, leaves a
        // shadow line at the bottom.
        g.setColour (juce::Colours::black.withAlpha (0.32f * e));
        g.fillRoundedRectangle (0.5f, 1.5f, w1, h2, r);

        const auto top = look.down ? theme::knobBodyBottom : theme::controlShade;
        const auto bottom = look.down ? theme::pressedComboBottom : theme::menuBackground;
        g.setGradientFill (juce::ColourGradient::vertical (top.withMultipliedAlpha (e), 0.5f,
                                                           bottom.withMultipliedAlpha (e), h2 + 0.5f));
        g.fillRoundedRectangle (0.5f, 0.5f, w1, h2, r);

        const auto outline = look.hovered ? theme::mutedOutline.withAlpha ((juce::uint8) 0xb2) : theme::controlOutline;
        g.setColour (outline.withMultipliedAlpha (e));
        g.drawRoundedRectangle (1.0f, 1.0f, juce::jmax (w1 - 1.0f, 0.0f), juce::jmax (h2 - 1.0f, 0.0f), r, 1.0f);
    }

    if (look.showsArrow)
    {
        // The arrow's size is 0.3 of the height, at most 8; its centre sits that far plus 6 pixels
        // in from the right edge.
        const auto a = juce::jmin (0.3f * height, 8.0f);
        const auto ax = width - a - 6.0f, cy = height * 0.5f;

        juce::Path arrow;
        arrow.startNewSubPath (ax - 0.42f * a, cy - 0.2f * a);
        arrow.lineTo (ax, cy + 0.22f * a);
        arrow.lineTo (ax + 0.42f * a, cy - 0.2f * a);

        g.setColour ((look.onDark ? theme::cream : theme::labelText).withMultipliedAlpha (e));
        g.strokePath (arrow, juce::PathStrokeType (1.25f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    if (look.focused)
    {
        g.setColour (theme::orangeAccent);
        g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (width - 1.0f, 0.0f), juce::jmax (height - 1.0f, 0.0f), r, 1.2f);
    }
}

juce::Rectangle<int> comboBoxTextBounds (int width, int height, bool centred)
{
    // At 100 by 24: arrowRoom 20 and inset 8, giving x 8 and width 64; centred text starts at 18,
    // so the text's middle stays at the box's middle.
    const auto arrowRoom = comboBoxShowsArrow (width, height) ? juce::jmin (height + 2, 20) : 0;
    const auto inset = juce::jmin (width / 10, 8);
    const auto x = inset + (centred ? arrowRoom / 2 : 0);
    return { x, 0, juce::jmax (width - 2 * inset - arrowRoom, 0), juce::jmax (height, 0) };
}
} // namespace qv
