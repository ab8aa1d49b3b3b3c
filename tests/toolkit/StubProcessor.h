/*
 * A minimal AudioProcessor for toolkit tests, with no audio, MIDI, editor, programs or state. The
 * constructor registers three parameters at indices 0, 1 and 2: a float, a bool and a two-option
 * choice. All the other overrides return fixed values or do nothing.
 */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace testsupport
{
// A processor with one parameter of each kind a knob meets: a float
// ("amount", 0..1), a bool ("toggle") and a choice ("mode").
class StubProcessor final : public juce::AudioProcessor
{
public:
    StubProcessor()
    {
        // addParameter takes ownership of each raw new.
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "amount", 1 }, "Amount", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterBool (juce::ParameterID { "toggle", 1 }, "Toggle", false));
        // Index 0 selects "a".
        addParameter (new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode", { "a", "b" }, 0));
    }

    const juce::String getName() const override { return "Stub"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // One program at index 0 rather than none.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace testsupport
