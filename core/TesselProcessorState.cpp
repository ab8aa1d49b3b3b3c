#include "TesselProcessor.h"

#include <cmath>

namespace
{
const juce::Identifier varyType { "VARY" };
const juce::Identifier rateProperty { "qv_rate" };

// A parameter value that is not a finite number is dropped, so that the
// parameter takes its default as it does for a missing value.
void dropNonFiniteValues (juce::ValueTree& state)
{
    for (auto child : state)
    {
        if (! child.hasType ("PARAM") || ! child.hasProperty ("value"))
            continue;

        const auto& value = child.getProperty ("value");
        const auto number = value.isString() ? value.toString().trim().getDoubleValue() : (double) value;
        const auto text = value.toString().trim().toLowerCase();
        const bool namesNonFinite = text.contains ("nan") || text.contains ("inf");

        if (! std::isfinite (number) || namesNonFinite)
            child.removeProperty ("value", nullptr);
    }
}
} // namespace

void TesselProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    auto state = apvts.copyState();

    // A loaded state may bring one or more stale "VARY" children; the current
    // ranges are written afresh as the last child.
    for (auto stale = state.getChildWithName (varyType); stale.isValid(); stale = state.getChildWithName (varyType))
        state.removeChild (stale, nullptr);

    juce::ValueTree varyTree (varyType);
    for (size_t i = 0; i < (size_t) qv::vary::maxParameters && i < vary.parameters.size(); ++i)
    {
        const auto range = vary.ranges[i].load();
        if (vary.parameters[i] != nullptr && range > 0.0f)
            varyTree.setProperty (vary.parameters[i]->getParameterID(), (double) range, nullptr);
    }

    const auto rate = vary.rateIndex.load();
    if (rate != qv::vary::defaultRateIndex)
        varyTree.setProperty (rateProperty, rate, nullptr);

    state.appendChild (varyTree, nullptr);

    if (auto xml = state.createXml())
        copyXmlToBinary (*xml, destData);
}

void TesselProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    const auto xml = getXmlFromBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (apvts.state.getType()))
        return;

    auto state = juce::ValueTree::fromXml (*xml);
    if (! state.isValid())
        return;

    dropNonFiniteValues (state);
    apvts.replaceState (state);
    vary.restore (state);
}
