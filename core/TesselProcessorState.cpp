#include "core/TesselProcessor.h"

#include "core/UntrustedXml.h"

#include <cmath>
#include <limits>
#include <string_view>

namespace
{
const juce::Identifier varyType { "VARY" };
const juce::Identifier rateProperty { "qv_rate" };
const juce::Identifier paramType { "PARAM" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };
const juce::Identifier programProperty { "program" };

// The envelope of AudioProcessor::copyXmlToBinary: "VC2!", the text length,
// the text, a zero byte.
constexpr juce::uint32 envelopeMagic = 0x21324356;

// Our own states are two levels deep; foreign children may nest a little, but
// nothing needs more than this. JUCE's parser, the tree copy and the XML writer
// all recurse per level, so a state built to nest deeply would exhaust the stack.
constexpr int maximumElementDepth = 32;

// The XML text of a state block, in the envelope AudioProcessor::getXmlFromBinary
// reads: empty unless the block starts with the magic number and declares a
// positive length. A block that holds less text than it declares has been cut
// short; it is refused as a whole, since JUCE's parser accepts a document that
// ends inside its root's opening tag and would load it as an empty state. The
// trailing zero byte may be missing.
std::string_view textFromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != envelopeMagic)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declaredLength <= 0 || declaredLength > sizeInBytes - 8)
        return {};

    return { static_cast<const char*> (data) + 8, (size_t) declaredLength };
}

// A value the parameter state will read as a usable float: the same conversion
// the parameter state applies, finite and within float's range.
bool isUsableNumber (const juce::var& value)
{
    if (value.isString() && untrustedXml::hasOverlongExponent (value.toString()))
        return false;

    const auto number = value.isString() ? value.toString().getDoubleValue() : (double) value;
    return std::isfinite (number) && std::abs (number) <= (double) std::numeric_limits<float>::max();
}

// A "VARY" property the vary model could not even convert counts as absent.
void removeUnreadableVaryValues (juce::ValueTree& state)
{
    for (auto child : state)
    {
        if (! child.hasType (varyType))
            continue;

        for (int i = child.getNumProperties(); --i >= 0;)
        {
            const auto name = child.getPropertyName (i);
            const auto& value = child.getProperty (name);
            if (value.isString() && untrustedXml::hasOverlongExponent (value.toString()))
                child.removeProperty (name, nullptr);
        }
    }
}

// The plain value nearest `value` that the parameter's own conversions leave
// as it is. JUCE holds a parameter as a normalised float, and for a range
// other than 0..1 the conversions to and from it do not always invert each
// other: a value loaded, saved and loaded again could move by a float step
// each time. Repeating the round trip settles nearly every value within a
// step or two; the rare ones that go round in a cycle take the nearest value
// that is settled.
float settledValue (const juce::RangedAudioParameter& parameter, float value)
{
    const auto roundTrip = [&parameter] (float x) { return parameter.convertFrom0to1 (parameter.convertTo0to1 (x)); };

    auto x = roundTrip (value); // within the range, on its steps
    for (int i = 0; i < 8; ++i)
    {
        const auto next = roundTrip (x);
        if (next == x)
            return x;
        x = next;
    }

    auto above = x, below = x;
    for (int i = 0; i < 64; ++i)
    {
        above = std::nextafter (above, std::numeric_limits<float>::max());
        if (roundTrip (above) == above)
            return above;
        below = std::nextafter (below, std::numeric_limits<float>::lowest());
        if (roundTrip (below) == below)
            return below;
    }
    return x;
}

// Puts the parameter's default in place of a "PARAM" child's value; a child
// that names no parameter of ours loses its value.
void writeDefaultValue (juce::ValueTree& child, const juce::RangedAudioParameter* parameter)
{
    if (parameter != nullptr)
        child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
    else
        child.removeProperty (valueProperty, nullptr);
}

// Makes a loaded tree safe for the parameter state. A parameter value that is
// not a usable number is treated as absent: the parameter takes its default,
// as it does for a missing value. The parameter state binds a parameter to any
// direct child that carries its ID, whatever the child's type; only "PARAM"
// children may do so, or a foreign child (or a "VARY" that the next save
// replaces) would hold the parameter's value.
void sanitiseLoadedState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasType (paramType))
        {
            if (child.hasProperty (idProperty)
                && parameters.getParameter (child.getProperty (idProperty).toString()) != nullptr)
                child.removeProperty (idProperty, nullptr);
            continue;
        }

        if (! child.hasProperty (valueProperty))
            continue;

        auto* parameter = parameters.getParameter (child.getProperty (idProperty).toString());
        if (isUsableNumber (child.getProperty (valueProperty)))
        {
            if (parameter != nullptr)
                child.setProperty (valueProperty,
                                   (double) settledValue (*parameter, (float) child.getProperty (valueProperty)),
                                   nullptr);
            continue;
        }

        // Written out as the default, so that the tree and a later save carry
        // the value the parameter takes.
        writeDefaultValue (child, parameter);
    }
}

// A host may send a parameter a normalised value that is not a number, and
// JUCE's parameters keep it as it comes. Such a value is saved as the
// parameter's default, which is what loading it would give anyway; JUCE's
// XML writer cannot write it.
void sanitiseSavedState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : state)
    {
        if (! child.hasType (paramType) || isUsableNumber (child.getProperty (valueProperty)))
            continue;

        writeDefaultValue (child, parameters.getParameter (child.getProperty (idProperty).toString()));
    }
}

// A host may leave a parameter between its steps: a switch set to a raw 0.73
// plays and saves as "on" but goes on reporting 0.73. The parameter state
// leaves a parameter alone when its plain value already equals the loaded
// one, so each parameter is set here to exactly the value the loaded state
// gives it, and the host reads back what it restored.
void setExactLoadedValues (juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& id : paramIds::all())
    {
        auto* parameter = parameters.getParameter (id);
        auto* loaded = parameters.getRawParameterValue (id);
        if (parameter == nullptr || loaded == nullptr)
            continue;

        const auto exact = parameter->convertTo0to1 (loaded->load());
        if (parameter->getValue() != exact)
            parameter->setValueNotifyingHost (exact);
    }
}

// The "VARY" properties this version does not read: ranges of parameters it
// does not know, from a newer version's state. They are saved again as they
// came, as unknown "PARAM" children are, so that a project opened and saved
// here loses nothing.
juce::NamedValueSet foreignVaryProperties (const juce::ValueTree& vary, juce::AudioProcessorValueTreeState& parameters)
{
    juce::NamedValueSet foreign;
    for (int i = 0; i < vary.getNumProperties(); ++i)
    {
        const auto name = vary.getPropertyName (i);
        if (name != rateProperty && parameters.getParameter (name.toString()) == nullptr)
            foreign.set (name, vary.getProperty (name));
    }
    return foreign;
}

// The saved program number: a decimal index of a factory program, or -1.
int savedProgramOf (const juce::ValueTree& state, int numPrograms)
{
    const auto text = state.getProperty (programProperty).toString().trim();
    if (text.isEmpty() || text.length() > 3 || ! text.containsOnly ("0123456789"))
        return -1;

    const auto index = text.getIntValue();
    return index < numPrograms ? index : -1;
}
} // namespace

void TesselProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();
    sanitiseSavedState (state, apvts);

    // The program the project was on, so that a host that sends it again right
    // after restoring the project finds it current and changes nothing.
    state.setProperty (programProperty, currentProgram.load(), nullptr);

    // A loaded state may bring one or more stale "VARY" children; the current
    // ranges are written afresh as the last child, with the ranges this
    // version does not know from the first of them (the one that was read).
    const auto foreign = foreignVaryProperties (state.getChildWithName (varyType), apvts);
    for (auto stale = state.getChildWithName (varyType); stale.isValid(); stale = state.getChildWithName (varyType))
        state.removeChild (stale, nullptr);

    juce::ValueTree varyTree (varyType);
    for (int i = 0; i < qv::vary::maxParameters && i < vary.size(); ++i)
    {
        const auto range = vary.ranges[(size_t) i].load();
        if (auto* parameter = vary.parameterAt (i); parameter != nullptr && range > 0.0f)
            varyTree.setProperty (parameter->getParameterID(), (double) range, nullptr);
    }

    for (const auto& property : foreign)
        varyTree.setProperty (property.name, property.value, nullptr);

    const auto rate = vary.rateIndex.load();
    if (rate != qv::vary::defaultRateIndex)
        varyTree.setProperty (rateProperty, rate, nullptr);

    state.appendChild (varyTree, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TesselProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only UTF-8 is ever written; anything the XML checks refuse is not ours.
    const auto text = textFromBinary (data, sizeInBytes);
    const auto xml = untrustedXml::parse (text.data(), (int) text.size(), maximumElementDepth);
    const auto stateType = apvts.state.getType();
    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateType.toString()))
        return;

    // A root that differs only in case is accepted, but the parameter state
    // keeps its own type, so that every later save writes "Tessel".
    xml->setTagName (stateType);

    auto state = juce::ValueTree::fromXml (*xml);
    if (! state.isValid())
        return;

    sanitiseLoadedState (state, apvts);
    removeUnreadableVaryValues (state);
    // A parameter without a "PARAM" child takes its default: the parameter
    // state gives the child it adds for it no value.
    apvts.replaceState (state);
    setExactLoadedValues (apvts);
    vary.restore (state);

    // A state that names no program (an older one, or one written by hand)
    // leaves the current program as it is.
    if (const auto program = savedProgramOf (state, getNumPrograms()); program >= 0)
        currentProgram.store (program);
}

void TesselProcessor::savedStateEdited() { updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true)); }
