#include "core/Tables.h"

const juce::StringArray divisionChoices { "1/32", "1/16", "1/12", "1/8", "1/6", "1/4", "1/2", "1/1" };
const juce::StringArray sliceChoices { "2", "3", "4", "6", "8", "12", "16" };
const juce::Identifier darkThemeId { "darkTheme" };
