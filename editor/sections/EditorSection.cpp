/*
 * Gives every section the same way to set up a control: attach it to its parameter, give it a help
 * text, tag it with its layout cell and add it to the editor's window. Each section's
 * attachControls calls these helpers, and its place later finds each control by the cell tag set
 * here.
 */
#include "editor/sections/EditorSection.h"

#include "core/ParameterIds.h"
#include "core/TesselProcessor.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/vary/VaryBinding.h"

EditorSection::EditorSection (TesselProcessor& processor, juce::Component& windowToShowIn) :
    processorRef (processor), window (windowToShowIn)
{
}

EditorSection::~EditorSection() = default;

juce::String EditorSection::percentText (double value)
{
    // Rounds to a whole percent, so 0.5 shows "50 %" and 0.004 shows "0 %".
    return juce::String (juce::roundToInt (value * 100.0)) + " %";
}

// Keeps one decimal, so 12.34 shows "12.3 ms".
juce::String EditorSection::millisecondsText (double value) { return juce::String (value, 1) + " ms"; }

void EditorSection::attachKnob (qv::KnobWithLabel& knob, const juce::String& parameterID,
                                std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment)
{
    attachment = std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (processorRef.apvts,
                                                                                         parameterID, knob.slider);

    if (auto* parameter = processorRef.apvts.getParameter (parameterID))
    {
        // The slider works in the parameter's own range, so the normalised default is converted
        // first. Without this, a double-click would not return the knob to its default.
        knob.slider.setDoubleClickReturnValue (true, parameter->convertFrom0to1 (parameter->getDefaultValue()));
        // The help text is looked up by the name as shown, cut to at most 64 characters.
        const auto name = parameter->getName (64);
        qv::setHelp (knob, name, qv::helpTextFor (name));
    }

    // Only the smooth knob shows milliseconds; every other knob shows a percent. The call to
    // updateText is needed because the function is set after the attachment, so the text would
    // stay in the old format until the value next changes.
    knob.slider.textFromValueFunction = parameterID == paramIds::smooth ? &millisecondsText : &percentText;
    knob.slider.updateText();
    qv::layout::tag (knob, parameterID, {});
    // A range set with Alt+drag or cleared with Alt+double-click is saved
    // with the project: the host hears that its state changed.
    qv::vary::bind (knob.slider, processorRef.vary, parameterID, [&p = processorRef] { p.savedStateEdited(); });
    window.addAndMakeVisible (knob);
}

void EditorSection::attachCombo (juce::ComboBox& box, const juce::String& parameterID, const juce::StringArray& items,
                                 std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment)
{
    // The items go in before the attachment is made, with IDs starting at 1, so the attachment can
    // select the parameter's current choice at once.
    box.addItemList (items, 1);
    box.getProperties().set (qv::property::boxed, true);
    box.setJustificationType (juce::Justification::centred);
    attachment =
        std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (processorRef.apvts, parameterID, box);
    qv::layout::tag (box, parameterID, {});
    if (auto* parameter = processorRef.apvts.getParameter (parameterID))
        qv::setHelp (box, parameter->getName (40), {});
    window.addAndMakeVisible (box);
}
