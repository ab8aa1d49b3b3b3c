#pragma once

#include "toolkit/knob/KnobWithLabel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <utility>

class TesselProcessor;

// What the editor's sections share: each owns its controls and their
// attachments, and shows its controls in the editor's window itself, so that
// the window's children (their order, focus order, hit tests and placement)
// are those of one flat editor. A section is no component of its own.
// Message thread only.
class EditorSection
{
public:
    // The knobs' value texts.
    static juce::String percentText (double value);
    static juce::String millisecondsText (double value);

    // What a section's dice button does in place of the shell's randomiser:
    // its help text and its action.
    using DiceAction = std::pair<juce::String, std::function<void()>>;

protected:
    EditorSection (TesselProcessor& processor, juce::Component& windowToShowIn);
    ~EditorSection();

    void attachKnob (qv::KnobWithLabel& knob, const juce::String& parameterID,
                     std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>& attachment);
    void attachCombo (juce::ComboBox& box, const juce::String& parameterID, const juce::StringArray& items,
                      std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment>& attachment);

    TesselProcessor& processorRef;
    juce::Component& window;

    JUCE_DECLARE_NON_COPYABLE (EditorSection)
};
