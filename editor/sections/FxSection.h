#pragma once

#include "editor/sections/EditorSection.h"

#include "core/Tables.h"
#include "toolkit/layout/LayoutRecords.h"

#include <array>

// One column of the effect matrix: the effect's chance knob over its
// intensity knob, each attached to its parameter.
struct FxRow
{
    FxRow();
    ~FxRow();

    qv::KnobWithLabel chance;
    qv::KnobWithLabel amount;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> chanceAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> amountAttachment;
};

// The FX Matrix section: a column of two knobs per effect and, in its title
// bar, the readout of the intensity knob under the mouse or with the keyboard
// focus. Its badges are painted by the editor with the window's other layers.
// Message thread only.
class FxSection : public EditorSection
{
public:
    FxSection (TesselProcessor& processor, juce::Component& windowToShowIn);
    ~FxSection();

    // Attaches the knobs and shows them and the readout in the window.
    void attachControls();

    // Random effect chances and intensities, the processor's own randomiser.
    DiceAction diceAction();

    // The readout's text for the intensity knob of effect fxIndex at value.
    static juce::String hoverText (int fxIndex, double value);
    void refreshHoverReadout();

    void place (const qv::layout::Result& layout, float k);

    FxRow& getRow (int index) noexcept { return fxRows[(size_t) juce::jlimit (0, numFx - 1, index)]; }
    juce::Label& getHoverLabel() noexcept { return fxHoverLabel; }

    // The knob of that parameter, or nullptr when it is not in this section.
    qv::KnobWithLabel* findKnob (const juce::String& parameterId) noexcept;

private:
    std::array<FxRow, numFx> fxRows;
    juce::Label fxHoverLabel;
};
