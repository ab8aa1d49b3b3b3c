/*
 * Builds the parameter layout, wires the parameters and the vary model together, and runs the
 * slice engine per block. The constructor looks each parameter up once, storing its pointer, vary
 * index and default, so the audio thread never searches by ID. Each block takes one play-head
 * reading, advances the vary clock, and reads every setting through the varied-value path:
 * parameter value, then non-finite fallback, then vary.apply. It then hands the settings to the
 * engine. Writes from presets and the dice go through setParameterPlain, which snaps and notifies
 * the host.
 */
#include "core/TesselProcessor.h"

#include "core/Identity.h"
#include "core/RealtimeScope.h"

#include <cmath>

namespace
{
// Defaults of every effect's chance and intensity.
constexpr float defaultChance = 0.0f;
constexpr float defaultAmount = 0.5f;

std::unique_ptr<juce::AudioParameterFloat> makeFloat (const juce::String& id, const juce::String& name, float minimum,
                                                      float maximum, float defaultValue)
{
    return std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { id, 1 }, name, minimum, maximum,
                                                        defaultValue);
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout TesselProcessor::createParameterLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;

    // Frequency and Length default to choice index 1, which is "1/16" and 0.25 quarter notes in
    // divisionBeats.
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { paramIds::freq, 1 }, "Frequency",
                                                              divisionChoices, 1));
    layout.add (
        std::make_unique<juce::AudioParameterBool> (juce::ParameterID { paramIds::lock, 1 }, "Lock Length", true));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { paramIds::length, 1 }, "Length",
                                                              divisionChoices, 1));
    layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { paramIds::slices, 1 }, "Slices",
                                                              sliceChoices, 4));
    layout.add (makeFloat (paramIds::random, "Random Slice Order", 0.0f, 1.0f, 0.5f));
    layout.add (makeFloat (paramIds::mix, "Dry/Wet", 0.0f, 1.0f, 1.0f));
    layout.add (makeFloat (paramIds::feedback, "Feedback", 0.0f, 0.95f, 0.0f));
    // The skew of 0.5 over 0.5 to 20 ms gives the short end of the knob more travel; an interval
    // of 0 leaves the value continuous.
    layout.add (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { paramIds::smooth, 1 }, "Smooth", juce::NormalisableRange<float> (0.5f, 20.0f, 0.0f, 0.5f),
        5.0f, juce::AudioParameterFloatAttributes().withLabel ("ms")));

    // Each effect adds two parameters in order, its chance and then its intensity, both named from
    // its label.
    for (int i = 0; i < numFx; ++i)
    {
        const juce::String label (fxLabels[(size_t) i]);
        layout.add (makeFloat (fxChanceId (i), label + " %", 0.0f, 1.0f, defaultChance));
        layout.add (makeFloat (fxAmountId (i), label + " Intensity", 0.0f, 1.0f, defaultAmount));
    }

    return layout;
}

TesselProcessor::TesselProcessor() :
    juce::AudioProcessor (BusesProperties()
                              .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                              .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
    apvts (*this, nullptr, "Tessel", createParameterLayout())
{
    for (int i = 0; i < numFx; ++i)
    {
        // The cast yields null for a parameter that is missing or not a float; readSettings then
        // falls back to that effect's default.
        fxChance[(size_t) i] = dynamic_cast<const juce::AudioParameterFloat*> (apvts.getParameter (fxChanceId (i)));
        fxAmount[(size_t) i] = dynamic_cast<const juce::AudioParameterFloat*> (apvts.getParameter (fxAmountId (i)));
    }

    // Every vary.indexOf call, including the ones inside resolve, comes after attach, so the
    // indices are taken from the attached model.
    vary.attach (*this);

    for (int i = 0; i < numFx; ++i)
    {
        fxChanceVaryIndex[(size_t) i] = vary.indexOf (fxChanceId (i));
        fxAmountVaryIndex[(size_t) i] = vary.indexOf (fxAmountId (i));
    }

    freqParam = resolve (paramIds::freq);
    lockParam = resolve (paramIds::lock);
    lengthParam = resolve (paramIds::length);
    slicesParam = resolve (paramIds::slices);
    randomParam = resolve (paramIds::random);
    mixParam = resolve (paramIds::mix);
    feedbackParam = resolve (paramIds::feedback);
    smoothParam = resolve (paramIds::smooth);

    // The theme flag lives as a property of the parameter state, so copyState carries it into the
    // saved state.
    if (apvts.state.isValid())
        apvts.state.setProperty (darkThemeId, true, nullptr);

    // Loads factory program 1 over the layout's defaults, clearing vary ranges and telling the
    // host.
    setCurrentProgram (1);
}

TesselProcessor::~TesselProcessor() = default;

// The default is stored as a plain value. For Frequency, the normalised default converts back to
// choice index 1. A missing ID gives null pointers and a default of 0.
TesselProcessor::VariedParameter TesselProcessor::resolve (const juce::String& parameterId) const
{
    const auto* parameter = apvts.getParameter (parameterId);
    const auto defaultValue = parameter != nullptr ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : 0.0f;
    return { parameter, dynamic_cast<const juce::AudioParameterFloat*> (parameter), vary.indexOf (parameterId),
             defaultValue };
}

// A float parameter reads its own value; a missing one gives the stored default; a choice or
// switch goes through the normalised conversion below.
float TesselProcessor::getVariedValue (const VariedParameter& parameter) const
{
    if (parameter.floatParameter != nullptr)
        return getVariedValue (parameter.floatParameter, parameter.varyIndex, parameter.defaultValue);

    if (parameter.parameter == nullptr)
        return parameter.defaultValue;

    // A choice or a switch: its plain value as the parameter state computes
    // it (a choice's index, a switch's 0 or 1), without the state's copy.
    const auto* ranged = parameter.parameter;
    // A switch left by a host at a raw 0.73 converts here to a plain value. The conversion and the
    // later threshold decide how it plays.
    return applyVary (ranged->convertFrom0to1 (ranged->getValue()), parameter.varyIndex, parameter.defaultValue);
}

float TesselProcessor::getVariedValue (const juce::AudioParameterFloat* parameter, int varyIndex,
                                       float defaultValue) const
{
    if (parameter == nullptr)
        return defaultValue;

    return applyVary (parameter->get(), varyIndex, defaultValue);
}

// The finiteness check comes before vary.apply, so a NaN from the host becomes the default before
// any range is applied.
float TesselProcessor::applyVary (float plainValue, int varyIndex, float defaultValue) const
{
    // JUCE's parameters keep a value that is not a number as it comes from
    // the host; the engine then reads the parameter's default.
    return vary.apply (varyIndex, std::isfinite (plainValue) ? plainValue : defaultValue);
}

const juce::String TesselProcessor::getName() const { return identity::productName; }

void TesselProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // A rate the engine cannot run at leaves it unprepared: processBlock then
    // passes the audio through.
    engine.prepare (sampleRate, maximumExpectedSamplesPerBlock);

    // The vary clock's division table is built on first use; make that use
    // here, so that the first audio block does not allocate it.
    qv::vary::divisions();
}

void TesselProcessor::releaseResources() {}

SliceSettings TesselProcessor::readSettings() const
{
    // Truncates, then clamps into the table. With the 8 divisions, 2.9 picks index 2, -1 picks 0
    // and 9.4 picks 7.
    const auto choiceIndex = [] (float value, size_t tableSize)
    { return (size_t) juce::jlimit (0, (int) tableSize - 1, (int) value); };

    SliceSettings settings;
    settings.freqBeats = divisionBeats[choiceIndex (getVariedValue (freqParam), divisionBeats.size())];
    // When locked, the Length parameter is not read for the length: the slice length equals the
    // slice rate.
    const bool locked = getVariedValue (lockParam) > 0.5f;
    settings.lengthBeats =
        locked ? settings.freqBeats : divisionBeats[choiceIndex (getVariedValue (lengthParam), divisionBeats.size())];
    settings.sliceCount = sliceCounts[choiceIndex (getVariedValue (slicesParam), sliceCounts.size())];
    settings.random = getVariedValue (randomParam);
    settings.mix = getVariedValue (mixParam);
    settings.feedback = getVariedValue (feedbackParam);
    settings.smoothMs = getVariedValue (smoothParam);

    for (size_t i = 0; i < (size_t) numFx; ++i)
    {
        // The effects use the pointer overload, with the file's chance and intensity defaults as
        // fallbacks.
        settings.chance[i] = getVariedValue (fxChance[i], fxChanceVaryIndex[i], defaultChance);
        settings.amount[i] = getVariedValue (fxAmount[i], fxAmountVaryIndex[i], defaultAmount);
    }

    return settings;
}

void TesselProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const RealtimeScope realtime;
    juce::ScopedNoDenormals noDenormals;

    const auto numChannels = buffer.getNumChannels();
    if (numChannels == 0)
        return;

    // One reading of the play head serves both the vary clock and the slicer.
    juce::Optional<juce::AudioPlayHead::PositionInfo> position;
    if (auto* hostPlayHead = getPlayHead())
        position = hostPlayHead->getPosition();

    const auto transport = tempo::HostTransport::fromPlayHead (position);

    // The vary clock advances and the settings are read on every block with channels, even when
    // the engine is unprepared and the audio is left untouched.
    vary.advance (getSampleRate(), transport, buffer.getNumSamples());

    const auto settings = readSettings();

    if (! engine.isPrepared())
        return;

    // Only the first two channels reach the engine; a mono layout passes one.
    engine.process (settings, transport, buffer.getArrayOfWritePointers(), juce::jmin (numChannels, 2),
                    buffer.getNumSamples());
}

double TesselProcessor::getTailLengthSeconds() const { return 3.0; }
bool TesselProcessor::acceptsMidi() const { return false; }
bool TesselProcessor::producesMidi() const { return false; }

// Without a factory no window is offered, and hasEditor agrees with createEditor.
juce::AudioProcessorEditor* TesselProcessor::createEditor() { return editorFactory ? editorFactory (*this) : nullptr; }
bool TesselProcessor::hasEditor() const { return editorFactory != nullptr; }

bool TesselProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    // Accepts only mono to mono or stereo to stereo.
    return layouts.getMainInputChannelSet() == out;
}

bool TesselProcessor::setParameterPlain (const juce::String& parameterId, float plainValue)
{
    auto* parameter = apvts.getParameter (parameterId);
    if (parameter == nullptr)
    {
        // Every caller names a parameter from paramIds: an unknown ID is a typo.
        jassertfalse;
        return false;
    }

    // A value that is not a number would reach the parameter unsnapped, since
    // the range's clamp lets NaN through.
    if (! std::isfinite (plainValue))
        return false;

    const auto& range = parameter->getNormalisableRange();
    // The range snaps before normalising. For a choice, a plain 3.4 becomes index 3; for Feedback,
    // 1.0 clamps to 0.95.
    parameter->setValueNotifyingHost (range.convertTo0to1 (range.snapToLegalValue (plainValue)));
    return true;
}

void TesselProcessor::randomiseSlicing()
{
    const auto r = diceRandom.nextFloat();
    // The Random Slice Order parameter lands between 0.3 and 1.0.
    setParameterPlain (paramIds::random, 0.3f + 0.7f * r);

    const auto n = diceRandom.nextInt (5);
    // nextInt (5) gives 0 to 4, so the plain value is a slice choice index from 2 to 6, not a
    // count.
    setParameterPlain (paramIds::slices, (float) (2 + n));
}

void TesselProcessor::randomiseFx()
{
    for (int i = 0; i < numFx; ++i)
    {
        const auto r = diceRandom.nextFloat();
        // Rolls below 0.4 switch the effect off. Otherwise the chance is 0.7 r², from 0.112 at r =
        // 0.4 to just under 0.7; for example, r = 0.5 gives 0.175.
        setParameterPlain (fxChanceId (i), r < 0.4f ? 0.0f : 0.7f * r * r);

        const auto a = diceRandom.nextFloat();
        // Intensity lands between 0.2 and 1.0.
        setParameterPlain (fxAmountId (i), 0.2f + 0.8f * a);
    }
}
