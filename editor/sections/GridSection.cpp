/*
 * Builds the Grid section's controls, three combo boxes and a toggle button bound to processor
 * parameters plus the slice strip, and adds them to the editor window rather than to the section
 * itself. place finds each control in the layout result by its parameter id, or the strip by its
 * cell name, and scales it by k.
 */
#include "editor/sections/GridSection.h"

#include "core/ParameterIds.h"
#include "core/Tables.h"
#include "core/TesselProcessor.h"
#include "editor/layout/EditorLayoutSpec.h"
#include "toolkit/layout/LayoutPlacement.h"

GridSection::GridSection (TesselProcessor& processor, juce::Component& windowToShowIn) :
    EditorSection (processor, windowToShowIn), lockButton ("Lock Length"), sliceStrip (processor)
{
}

GridSection::~GridSection() = default;

void GridSection::attachControls()
{
    attachCombo (freqBox, paramIds::freq, divisionChoices, freqAttachment);
    attachCombo (lengthBox, paramIds::length, divisionChoices, lengthAttachment);
    attachCombo (slicesBox, paramIds::slices, sliceChoices, slicesAttachment);

    // Clicking must toggle the state so the button holds the lock parameter's on or off value
    // instead of acting as a momentary press.
    lockButton.setClickingTogglesState (true);
    lockAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.apvts, paramIds::lock, lockButton);
    qv::layout::tag (lockButton, paramIds::lock, {});
    window.addAndMakeVisible (lockButton);
}

void GridSection::showSliceStrip() { window.addAndMakeVisible (sliceStrip); }

EditorSection::DiceAction GridSection::diceAction()
{
    // The lambda captures this, so the action must not outlive the section.
    return { "New Random Order (30-100 %) and a new slice count", [this] { processorRef.randomiseSlicing(); } };
}

// Nothing here calls this on a toggle, so the caller must rerun it whenever the lock button
// changes.
void GridSection::followLock() { lengthBox.setEnabled (! lockButton.getToggleState()); }

void GridSection::place (const qv::layout::Result& layout, float k)
{
    qv::layout::place (layout, freqBox, paramIds::freq, k);
    qv::layout::place (layout, lengthBox, paramIds::length, k);
    qv::layout::place (layout, slicesBox, paramIds::slices, k);
    qv::layout::place (layout, lockButton, paramIds::lock, k);

    sliceStrip.scale = k;
    // Repainting makes the strip redraw at the new scale even when placing leaves its bounds
    // unchanged.
    sliceStrip.repaint();
    qv::layout::place (layout, sliceStrip, editorlayout::cell::strip, k);
}
