/*
 * Reads and writes a host state blob: JUCE binary XML holding a VST3PluginState element whose
 * IComponent child keeps the component state as base64 text. wrapComponentState builds that blob
 * and componentState decodes it. pluginXml reads the plug-in's XML from either a wrapped blob or a
 * bare component state.
 */
#include "tools/host/HostState.h"

namespace hoststate
{
namespace
{
constexpr const char* hostTag = "VST3PluginState";
constexpr const char* componentTag = "IComponent";

std::unique_ptr<juce::XmlElement> xmlOf (const juce::MemoryBlock& block)
{
    // getXmlFromBinary takes an int size, so a block larger than that yields null instead of a cut
    // size.
    if (block.getSize() > (size_t) std::numeric_limits<int>::max())
        return nullptr;
    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}
} // namespace

bool isHostBlob (const juce::MemoryBlock& block)
{
    const auto xml = xmlOf (block);
    return xml != nullptr && xml->hasTagName (hostTag);
}

juce::MemoryBlock componentState (const juce::MemoryBlock& hostBlob)
{
    juce::MemoryBlock result;
    const auto xml = xmlOf (hostBlob);

    if (xml != nullptr && xml->hasTagName (hostTag))
        if (auto* component = xml->getChildByName (componentTag))
            if (! result.fromBase64Encoding (component->getAllSubText()))
                result.reset();

    return result;
}

juce::MemoryBlock wrapComponentState (const juce::MemoryBlock& componentBlob)
{
    juce::XmlElement state (hostTag);
    state.createNewChildElement (componentTag)->addTextElement (componentBlob.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (state, result);
    return result;
}

std::unique_ptr<juce::XmlElement> pluginXml (const juce::MemoryBlock& block)
{
    if (isHostBlob (block))
        return xmlOf (componentState (block));
    return xmlOf (block);
}
} // namespace hoststate
