#pragma once

#include "editor/sections/EditorSection.h"

#include "toolkit/layout/LayoutRecords.h"

// The Order section: the Random Order knob. Message thread only.
class OrderSection : public EditorSection
{
public:
    OrderSection (TesselProcessor& processor, juce::Component& windowToShowIn);
    ~OrderSection();

    // Attaches the knob and shows it in the window.
    void attachControls();
    void place (const qv::layout::Result& layout, float k);

    qv::KnobWithLabel& getRandomKnob() noexcept { return randomKnob; }

private:
    qv::KnobWithLabel randomKnob;
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> randomAttachment;
};
