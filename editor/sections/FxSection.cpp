/*
 * Builds the FX Matrix. Each effect gets a chance knob and an intensity knob, bound to that
 * effect's two parameters, plus one readout label for the whole section. The editor calls
 * attachControls once, place on every resize, and refreshHoverReadout on each timer tick. The
 * readout shows the intensity of whichever amount knob is hovered or focused. findKnob maps a
 * parameter ID back to its knob.
 */
#include "editor/sections/FxSection.h"

#include "core/ParameterIds.h"
#include "core/TesselProcessor.h"
#include "toolkit/knob/KnobGeometry.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/lookandfeel/LookAndFeel.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Palette.h"

namespace
{
// The chance knobs are medium knobs in the effect columns' cells, which are
// as wide as a small knob's (the columns' rows have small span units).
constexpr qv::KnobGeometry chanceGeometry() noexcept
{
    // A medium knob is given a small knob's cell width, so it fits the effect columns' small-unit
    // cells.
    auto geometry = qv::knobGeometry (qv::KnobRole::medium);
    geometry.cellWidth = qv::knobGeometry (qv::KnobRole::small).cellWidth;
    return geometry;
}
} // namespace

// Both knobs start small; attachControls switches the chance knob to medium.
FxRow::FxRow() : chance ("Chance", qv::KnobRole::small), amount ("Intensity", qv::KnobRole::small) {}

FxRow::~FxRow()
{
    // The attachments go before the knobs they drive, amount first, which is the reverse of the
    // order in which they were made.
    amountAttachment.reset();
    chanceAttachment.reset();
}

FxSection::FxSection (TesselProcessor& processor, juce::Component& windowToShowIn) :
    EditorSection (processor, windowToShowIn)
{
}

FxSection::~FxSection() = default;

juce::String FxSection::hoverText (int fxIndex, double value)
{
    // The index is clamped, so -1 gives the first label and numFx gives the last. A value of 0.375
    // reads "… Intensity  37.50 %".
    return juce::String (fxLabels[(size_t) juce::jlimit (0, numFx - 1, fxIndex)]) + " Intensity  "
           + juce::String (value * 100.0, 2) + " %";
}

void FxSection::attachControls()
{
    for (int i = 0; i < numFx; ++i)
    {
        auto& row = fxRows[(size_t) i];
        // Setting the role and then overriding its geometry needs a resized and a repaint to take
        // effect now.
        row.chance.setRole (qv::KnobRole::medium);
        row.chance.geometry = chanceGeometry();
        row.chance.resized();
        row.chance.repaint();
        attachKnob (row.chance, fxChanceId (i), row.chanceAttachment);
        attachKnob (row.amount, fxAmountId (i), row.amountAttachment);
    }

    // The readout keeps the mono face that place gives it, so its digits
    // stay in place while a knob turns.
    fxHoverLabel.getProperties().set (qv::property::ownFont, true);
    fxHoverLabel.setJustificationType (juce::Justification::centredRight);
    fxHoverLabel.setColour (juce::Label::textColourId, qv::theme::cream);
    fxHoverLabel.setInterceptsMouseClicks (false, false);
    window.addAndMakeVisible (fxHoverLabel);
}

EditorSection::DiceAction FxSection::diceAction()
{
    return { "Random effect chances and intensities", [this] { processorRef.randomiseFx(); } };
}

void FxSection::refreshHoverReadout()
{
    juce::String text;
    // The first hovered knob wins and stops the search. A focused knob's text stays unless a later
    // knob is hovered. With neither, the text is empty, which clears the label.
    for (int i = 0; i < numFx; ++i)
    {
        auto& slider = fxRows[(size_t) i].amount.slider;
        const bool hovered = slider.isMouseOverOrDragging();
        if (hovered || slider.hasKeyboardFocus (false))
        {
            text = hoverText (i, slider.getValue());
            if (hovered)
                break;
        }
    }
    fxHoverLabel.setText (text, juce::dontSendNotification);
}

void FxSection::place (const qv::layout::Result& layout, float k)
{
    // The font is set here because it depends on the scale, and ownFont stops the look-and-feel
    // from replacing it.
    fxHoverLabel.setFont (qv::theme::makeFont (qv::theme::monoTypeface(), 11.0f * k, juce::Font::plain));
    if (const auto* fx = layout.findSection ("fx"))
    {
        // The label is up to 225 units wide and ends 34 units before the section's right edge. For
        // example, a section 300 wide gives available 266, width 225 and x = fx.x + 41. A section
        // narrower than 34 units gives zero width.
        const auto available = juce::jmax (0.0f, fx->w - 34.0f);
        const auto width = juce::jmin (available, 225.0f);
        fxHoverLabel.setBounds (juce::roundToInt ((fx->x + available - width) * k), juce::roundToInt (fx->y * k),
                                juce::roundToInt (width * k), juce::roundToInt (24.0f * k));
    }

    for (int i = 0; i < numFx; ++i)
    {
        qv::layout::place (layout, fxRows[(size_t) i].chance, fxChanceId (i), k);
        qv::layout::place (layout, fxRows[(size_t) i].amount, fxAmountId (i), k);
    }
}

// Any ID that is not an effect's chance or amount ID gives nullptr.
qv::KnobWithLabel* FxSection::findKnob (const juce::String& parameterId) noexcept
{
    for (int i = 0; i < numFx; ++i)
    {
        if (parameterId == fxChanceId (i))
            return &fxRows[(size_t) i].chance;
        if (parameterId == fxAmountId (i))
            return &fxRows[(size_t) i].amount;
    }
    return nullptr;
}
