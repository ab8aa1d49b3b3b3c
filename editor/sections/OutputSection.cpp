/*
 * Builds the Output section's Dry/Wet, Feedback and Smooth knobs, binds each to its parameter, and
 * places each from the layout entry under that parameter's id at scale k.
 */
#include "editor/sections/OutputSection.h"

#include "core/ParameterIds.h"
#include "toolkit/layout/LayoutPlacement.h"

OutputSection::OutputSection (TesselProcessor& processor, juce::Component& windowToShowIn) :
    EditorSection (processor, windowToShowIn),
    mixKnob ("Dry/Wet", qv::KnobRole::medium),
    feedbackKnob ("Feedback", qv::KnobRole::medium),
    smoothKnob ("Smooth", qv::KnobRole::medium)
{
}

OutputSection::~OutputSection() = default;

void OutputSection::attachControls()
{
    attachKnob (mixKnob, paramIds::mix, mixAttachment);
    attachKnob (feedbackKnob, paramIds::feedback, feedbackAttachment);
    attachKnob (smoothKnob, paramIds::smooth, smoothAttachment);
}

void OutputSection::place (const qv::layout::Result& layout, float k)
{
    qv::layout::place (layout, mixKnob, paramIds::mix, k);
    qv::layout::place (layout, feedbackKnob, paramIds::feedback, k);
    qv::layout::place (layout, smoothKnob, paramIds::smooth, k);
}

// Compares the id with the three parameter ids in turn, so a null result tells the caller to look
// in another section; the pointer stays valid only while this section exists.
qv::KnobWithLabel* OutputSection::findKnob (const juce::String& parameterId) noexcept
{
    if (parameterId == paramIds::mix)
        return &mixKnob;
    if (parameterId == paramIds::feedback)
        return &feedbackKnob;
    if (parameterId == paramIds::smooth)
        return &smoothKnob;
    return nullptr;
}
