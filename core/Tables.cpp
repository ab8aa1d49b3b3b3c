#include "core/Tables.h"

namespace
{
// Each slice count's choice text is the count itself.
juce::StringArray choicesFor (const decltype (sliceCounts)& counts)
{
    juce::StringArray choices;
    for (const auto count : counts)
        choices.add (juce::String (count));
    return choices;
}
} // namespace

const juce::StringArray divisionChoices { "1/32", "1/16", "1/12", "1/8", "1/6", "1/4", "1/2", "1/1" };
const juce::StringArray sliceChoices = choicesFor (sliceCounts);
const juce::Identifier darkThemeId { "darkTheme" };
