#include "core/FactoryPresets.h"
#include "core/TesselProcessor.h"

int TesselProcessor::getNumPrograms() { return numFactoryPresets; }

int TesselProcessor::getCurrentProgram() { return currentProgram.load(); }

void TesselProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return;

    // An invalid tree clears every vary range and sets the rate back to "1/1".
    vary.restore (juce::ValueTree());
    currentProgram.store (index);

    const auto& preset = factoryPresets[(size_t) index];
    setParameterPlain (paramIds::freq, (float) preset.freq);
    setParameterPlain (paramIds::lock, preset.lock ? 1.0f : 0.0f);
    setParameterPlain (paramIds::length, (float) preset.length);
    setParameterPlain (paramIds::slices, (float) preset.slices);
    setParameterPlain (paramIds::random, preset.random);
    setParameterPlain (paramIds::mix, preset.mix);
    setParameterPlain (paramIds::feedback, preset.feedback);

    for (int i = 0; i < numFx; ++i)
    {
        setParameterPlain (fxChanceId (i), preset.chance[i]);
        setParameterPlain (fxAmountId (i), preset.amount[i]);
    }

    // The host reads every value again, so that what it shows (and records
    // as automation) is the preset rather than the values before it. Called
    // on the host's or the editor's thread, never the audio thread: the VST3
    // client answers at once on the calling thread.
    updateHostDisplay (ChangeDetails().withProgramChanged (true));
}

const juce::String TesselProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numFactoryPresets)
        return {};
    return factoryPresets[(size_t) index].name;
}

void TesselProcessor::changeProgramName (int, const juce::String&) {}
