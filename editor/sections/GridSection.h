#pragma once

#include "editor/SliceStrip.h"
#include "editor/sections/EditorSection.h"

#include "toolkit/layout/LayoutRecords.h"

// The Grid section: the step, length and slice count boxes, the Lock Length
// button and, in its banner, the slice strip. Message thread only.
class GridSection : public EditorSection
{
public:
    GridSection (TesselProcessor& processor, juce::Component& windowToShowIn);
    ~GridSection();

    // Attaches the boxes and the lock button and shows them in the window.
    void attachControls();

    // Shows the slice strip in the window, above the controls added before.
    void showSliceStrip();

    // New Random Order and slice count, the processor's own randomiser.
    DiceAction diceAction();

    // The length box is disabled while the length is locked.
    void followLock();

    void place (const qv::layout::Result& layout, float k);

    juce::ComboBox& getLengthBox() noexcept { return lengthBox; }
    juce::TextButton& getLockButton() noexcept { return lockButton; }
    SliceStrip& getSliceStrip() noexcept { return sliceStrip; }

private:
    juce::ComboBox freqBox;
    juce::ComboBox lengthBox;
    juce::ComboBox slicesBox;
    juce::TextButton lockButton;
    SliceStrip sliceStrip;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> freqAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> lengthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> slicesAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> lockAttachment;
};
