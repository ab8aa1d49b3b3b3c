#pragma once

#include "core/ParameterIds.h"
#include "core/SliceEngine.h"
#include "core/SliceExportExtension.h"
#include "core/Tables.h"
#include "vary/VaryModel.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>

// The plug-in instance: owns the parameters, the vary model and the slice
// engine, and adapts them to the host. processBlock runs on the audio thread;
// everything else on the message thread. It takes no lock of its own.
class TesselProcessor : public juce::AudioProcessor, public juce::VST3ClientExtensions
{
public:
    TesselProcessor();
    ~TesselProcessor() override;

    static juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    // Sets a parameter from a plain value and tells the host, without a change
    // gesture. Returns whether the value was applied: an unknown ID (which
    // asserts in a debug build) or a value that is no finite number changes
    // nothing.
    bool setParameterPlain (const juce::String& parameterId, float plainValue);

    // The window the processor offers the host. Core knows no editor: the
    // plug-in's entry point gives each instance the factory of its window.
    using EditorFactory = std::function<juce::AudioProcessorEditor*(TesselProcessor&)>;
    void setEditorFactory (EditorFactory factory) { editorFactory = std::move (factory); }

    // The section randomisers behind the editor's "grid" and "fx" dice.
    // Message thread, from the editor, never inside a call of the host's: the
    // saved state changed outside the parameters (a vary range, the vary
    // rate), so the host marks its project as modified.
    void savedStateEdited();

    void randomiseSlicing();
    void randomiseFx();

    // Writes slice index of the current capture window as a WAV file into
    // the folder "Tessel" inside the user's temporary folder and gives the
    // file's full path, or an empty string when nothing was written. Message
    // thread (the slice strip's drag, or a host through the plug-in's own
    // VST3 interface).
    juce::String exportSliceToFile (int index);

    // Offers a VST3 host the slice export (SliceExportExtension.h).
    int32_t queryIAudioProcessor (const Steinberg::TUID iid, void** obj) override;

    // The slice engine, for reading what it publishes: the status and the
    // capture store. Only the processor prepares and runs it.
    const SliceEngine& getEngine() const noexcept { return engine; }

    // The vary model and the parameters are open to the editor: each guards
    // what it holds behind its own functions (the model its ranges and rate,
    // JUCE's parameter state its parameters, which tell the host).
    qv::vary::Model vary;
    juce::AudioProcessorValueTreeState apvts;

private:
    friend struct ProcessorProbe; // the tests' seam (testsupport/)

    SliceEngine engine;

    // The effects' parameters as the audio thread reads them.
    std::array<const juce::AudioParameterFloat*, numFx> fxChance {};
    std::array<const juce::AudioParameterFloat*, numFx> fxAmount {};
    std::array<int, numFx> fxChanceVaryIndex {};
    std::array<int, numFx> fxAmountVaryIndex {};
    std::atomic<int> currentProgram { 0 };
    juce::Random diceRandom;

    EditorFactory editorFactory;

    // A parameter read by the audio thread: the parameter itself, its vary
    // index and its default, all resolved once so that no block looks a
    // parameter up by its ID. The audio thread reads the parameter's own
    // value, which a host's change in the block sets at once, and not the
    // parameter state's copy, which follows it through listeners that the
    // VST3 client calls from the message thread.
    struct VariedParameter
    {
        const juce::RangedAudioParameter* parameter = nullptr;
        const juce::AudioParameterFloat* floatParameter = nullptr; // when it is one
        int varyIndex = -1;
        float defaultValue = 0.0f;
    };

    VariedParameter resolve (const juce::String& parameterId) const;
    float getVariedValue (const VariedParameter& parameter) const;
    float getVariedValue (const juce::AudioParameterFloat* parameter, int varyIndex, float defaultValue) const;
    float applyVary (float plainValue, int varyIndex, float defaultValue) const;
    SliceSettings readSettings() const;

    VariedParameter freqParam, lockParam, lengthParam, slicesParam, randomParam, mixParam, feedbackParam, smoothParam;

    // Last, so that it is detached before anything it exports from goes.
    SliceExportExtension sliceExport { [this] (int index) { return exportSliceToFile (index); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TesselProcessor)
};
