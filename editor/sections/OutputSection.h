#pragma once

#include "editor/sections/EditorSection.h"

#include "toolkit/layout/LayoutRecords.h"

// The Output section: the Dry/Wet, Feedback and Smooth knobs. Message thread
// only.
class OutputSection : public EditorSection
{
public:
    OutputSection (TesselProcessor& processor, juce::Component& windowToShowIn);
    ~OutputSection();

    // Attaches the knobs and shows them in the window.
    void attachControls();
    void place (const qv::layout::Result& layout, float k);

    // The knob of that parameter, or nullptr when it is not in this section.
    qv::KnobWithLabel* findKnob (const juce::String& parameterId) noexcept;

private:
    qv::KnobWithLabel mixKnob;
    qv::KnobWithLabel feedbackKnob;
    qv::KnobWithLabel smoothKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> mixAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> feedbackAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> smoothAttachment;
};
