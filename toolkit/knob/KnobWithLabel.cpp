/*
 * Builds the knob control: a VarySlider with no text box, and a label that only holds the name and
 * its bounds, while paint draws the name and value text itself. The constructor registers this
 * component as the slider's listener and mouse listener, so that value changes, drags, enter, exit
 * and mouse-up all repaint the text under the knob; the destructor removes both. setRole chooses
 * the geometry, and currentLayout scales it by the width over the cell width. paint then chooses
 * between full mode, where drawValueReadout draws the plate, and the compact line.
 */
#include "toolkit/knob/KnobWithLabel.h"

#include "toolkit/knob/KnobState.h"
#include "toolkit/knob/ValueReadout.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Theme.h"

namespace qv
{
namespace
{
const juce::Identifier roleKey { property::knobRole };

// A length rounded to whole pixels, as the layout places children.
int pixels (float v) { return layout::roundedPixels (v); }

// Hovered and pressed previews show the value on the compact line with no pointer present; focused
// and none do not.
bool previewShowsValue (int preview) { return preview == KnobPreview::hovered || preview == KnobPreview::pressed; }
} // namespace

KnobWithLabel::KnobWithLabel (const juce::String& name, int role)
{
    slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setName (name);

    label.setText (name, juce::dontSendNotification);
    label.setInterceptsMouseClicks (false, false);

    addAndMakeVisible (slider);
    // The label is added but left hidden; its text is drawn by paint.
    addChildComponent (label);

    slider.addListener (this);
    // The false argument means only the slider's own mouse events reach this component, not those
    // of its children.
    slider.addMouseListener (this, false);

    // setRole also sets the slider's focus and repaint flags and lays out the children, so the
    // constructor relies on it.
    setRole (role);
}

KnobWithLabel::~KnobWithLabel()
{
    slider.removeListener (this);
    slider.removeMouseListener (this);
}

void KnobWithLabel::setRole (int role)
{
    geometry = knobGeometry (role);
    slider.getProperties().set (roleKey, role);
    slider.setWantsKeyboardFocus (true);
    // The knob takes keyboard focus, but a click does not give it focus.
    slider.setMouseClickGrabsKeyboardFocus (false);
    slider.setRepaintsOnMouseActivity (true);
    slider.repaint();
    resized();
    repaint();
}

KnobWithLabel::Layout KnobWithLabel::currentLayout() const
{
    Layout layout;
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // For example, a cell width of 60 at a width of 90 gives s = 1.5. A zero cell width makes s
    // infinite or NaN, which leaves the default layout with scale 0 for paint to reject.
    const auto s = w / geometry.cellWidth;
    if (! std::isfinite (s) || s <= 0.0f)
        return layout;

    layout.scale = s;
    layout.full =
        geometry.readoutHeight > 0.0f && (h <= 0.0f || h >= (geometry.readoutTop + geometry.readoutHeight) * s - 0.5f);

    const auto lineTop = s * geometry.labelTop;
    const auto lineHeight = s * geometry.labelHeight;
    // The name font is 12 design units in full mode and 11 in compact mode, never below 10.3
    // pixels.
    layout.nameFontHeight = juce::jmax ((layout.full ? 12.0f : 11.0f) * s, 10.3f);
    // The line box is at least 1.2 × the font height and is centred on the design line, so it may
    // reach past that line at small scales.
    const auto lh = juce::jmax (1.2f * layout.nameFontHeight, lineHeight);
    layout.nameArea = { 0.0f, lineTop + (lineHeight - lh) / 2.0f, w, lh };
    layout.readoutArea = { 0.0f, s * geometry.readoutTop, w, s * geometry.readoutHeight };
    return layout;
}

void KnobWithLabel::resized()
{
    const auto w = (float) getWidth();
    auto s = w / geometry.cellWidth;
    // Any unusable scale lays the children out at zero size.
    if (! std::isfinite (s) || s < 0.0f)
        s = 0.0f;

    const auto side = s * geometry.knobSize;
    slider.setBounds (pixels ((w - side) / 2.0f), pixels (s * geometry.knobTop), pixels (side), pixels (side));
    label.setBounds (0, pixels (s * geometry.labelTop), getWidth(), pixels (s * geometry.labelHeight));
}

juce::String KnobWithLabel::shownText (bool pointerOverKnob, bool altHeld)
{
    const auto range = slider.isBound() ? slider.getVaryRange() : 0.0f;
    // Editing the range shows it whatever the pointer and Alt state. Otherwise the pointer, a
    // bound knob, a positive range and Alt are all needed.
    const bool showRange = slider.isEditingRange() || (pointerOverKnob && slider.isBound() && range > 0.0f && altHeld);

    if (showRange)
    {
        // For example, a range of 0.254 gives 25; values above 1 show 100, and NaN or infinity
        // shows 0.
        const auto percent = std::isfinite (range) ? juce::roundToInt (juce::jlimit (0.0f, 100.0f, range * 100.0f)) : 0;
        return juce::String::fromUTF8 ("Vary \xc2\xb1") + juce::String (percent) + " %";
    }

    return slider.getTextFromValue (slider.getValue());
}

void KnobWithLabel::paint (juce::Graphics& g)
{
    const auto layout = currentLayout();
    // This rejects the zero scale that currentLayout returns for an unusable width.
    if (! paintLimits::isUsableScale (layout.scale))
        return;

    const bool pointerOverKnob = slider.isMouseOverOrDragging();
    // Alt is read from the current modifiers at paint time, since repaints come from slider and
    // mouse events.
    const bool altHeld = juce::ModifierKeys::currentModifiers.isAltDown();

    if (! layout.full)
    {
        paintCompactLine (g, layout, pointerOverKnob, altHeld);
        return;
    }

    g.setFont (theme::makeFont (theme::regularTypeface(), layout.nameFontHeight, juce::Font::plain));
    g.setColour (slider.isEnabled() ? theme::labelText : theme::faintText);
    g.drawText (label.getText(), layout.nameArea, juce::Justification::centred, false);

    drawValueReadout (g, layout.readoutArea, layout.scale, slider, shownText (pointerOverKnob, altHeld),
                      integerReadout);
}

void KnobWithLabel::paintCompactLine (juce::Graphics& g, const Layout& layout, bool pointerOverKnob, bool altHeld)
{
    const auto preview = knobPreviewState (slider);
    const auto& line = layout.nameArea;
    const auto s = layout.scale;

    // The name shows unless the pointer is over the knob or a preview asks for the value.
    if (! pointerOverKnob && ! previewShowsValue (preview))
    {
        g.setFont (theme::makeFont (theme::regularTypeface(), layout.nameFontHeight, juce::Font::plain));
        g.setColour (slider.isEnabled() ? theme::labelText.withMultipliedAlpha (0.8f) : theme::faintText);
        g.drawText (label.getText(), line, juce::Justification::centred, false);
        return;
    }

    // A preview shows the plain value and never the vary range.
    const auto text = previewShowsValue (preview) ? slider.getTextFromValue (slider.getValue())
                                                  : shownText (pointerOverKnob, altHeld);
    const auto parts = splitValueText (text, integerReadout);
    const auto numberFont = theme::monoFont (layout.nameFontHeight, true);
    const auto unitFont = theme::makeFont (theme::regularTypeface(), juce::jmax (11.0f * s, 10.0f), juce::Font::plain);
    const auto gap = parts.unit.isNotEmpty() ? juce::jmax (2.0f * s, 1.5f) : 0.0f;
    const auto numberWidth = numberFont.getStringWidthFloat (parts.number);
    const auto unitWidth = parts.unit.isNotEmpty() ? unitFont.getStringWidthFloat (parts.unit) : 0.0f;
    const auto x0 = line.getWidth() / 2.0f - (numberWidth + gap + unitWidth) / 2.0f;

    const auto proportion = slider.valueToProportionOfLength (slider.getValue());
    const bool pressed = slider.isMouseButtonDown() || preview == KnobPreview::pressed;
    // A value within 0.2 % of the bottom of the range is dimmed, and that check comes before the
    // pressed colour.
    g.setColour (proportion < 0.002 ? theme::dimText : (pressed ? theme::deepAccent : theme::knobValueText));
    g.setFont (numberFont);
    g.drawText (parts.number, juce::Rectangle<float> { x0, line.getY(), numberWidth + 1.0f, line.getHeight() },
                juce::Justification::centredLeft, false);

    if (parts.unit.isNotEmpty())
    {
        g.setColour (theme::dimText);
        g.setFont (unitFont);
        // The unit box is moved down by half the difference in ascent between the two faces, so
        // the smaller unit sits level with the number.
        g.drawText (parts.unit,
                    juce::Rectangle<float> { x0 + numberWidth + gap,
                                             line.getY() + (numberFont.getAscent() - unitFont.getAscent()) / 2.0f,
                                             unitWidth + 1.0f, line.getHeight() },
                    juce::Justification::centredLeft, false);
    }
}
} // namespace qv
