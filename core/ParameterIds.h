#pragma once

#include "common/parameters/ParameterIdTable.h"
#include "core/Tables.h"

#include <juce_core/juce_core.h>

#include <array>

// Everything in core/ (and the editor) names a parameter through paramIds.
namespace paramIds
{
// Every parameter's ID in the processor's order: beforeEffects
// (ParameterIdTable.h), then each effect's chance and intensity in the order
// of fxIds.
juce::StringArray all();
} // namespace paramIds

// The IDs of an effect's chance and intensity: fxIds[effectIndex] with
// "_chance" or "_amt".
juce::String fxChanceId (int effectIndex);
juce::String fxAmountId (int effectIndex);
