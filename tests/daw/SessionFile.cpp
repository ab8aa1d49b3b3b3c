/*
 * Parses an Ardour session file as XML and searches it for the first vst3 Processor with the given
 * unique-id. It then gathers that processor's Controllable values by name, and the preset label
 * and changed flag from its vst3 child. If parsing fails or nothing matches, found stays false and
 * the result is empty.
 */
#include "tests/daw/SessionFile.h"

#include <juce_core/juce_core.h>

namespace sessionfile
{
namespace
{
// Depth-first, checking an element before its children in document order, so the earliest match in
// the file wins.
const juce::XmlElement* findProcessor (const juce::XmlElement& element, const juce::String& uniqueId)
{
    if (element.hasTagName ("Processor") && element.getStringAttribute ("type") == "vst3"
        && element.getStringAttribute ("unique-id") == uniqueId)
        return &element;
    for (const auto* child : element.getChildIterator())
        if (const auto* found = findProcessor (*child, uniqueId))
            return found;
    return nullptr;
}
} // namespace

SavedPlugin readVst3Plugin (const std::filesystem::path& file, const std::string& uniqueId)
{
    SavedPlugin saved;
    const auto session = juce::XmlDocument::parse (juce::File (file.string()));
    if (session == nullptr)
        return saved;
    const auto* processor = findProcessor (*session, uniqueId);
    if (processor == nullptr)
        return saved;

    saved.found = true;
    // A Controllable without a value attribute is stored as NaN, so it never matches an expected
    // number.
    for (const auto* control : processor->getChildWithTagNameIterator ("Controllable"))
        saved.controls[control->getStringAttribute ("name").toStdString()] =
            control->getDoubleAttribute ("value", std::numeric_limits<double>::quiet_NaN());
    // With no vst3 child, found is still true, but the preset label stays empty and the flag
    // false.
    if (const auto* state = processor->getChildByName ("vst3"))
    {
        saved.lastPresetLabel = state->getStringAttribute ("last-preset-label").toStdString();
        saved.changedSinceLastPreset = state->getBoolAttribute ("parameter-changed-since-last-preset");
    }
    return saved;
}
} // namespace sessionfile
