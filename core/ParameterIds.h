#pragma once

#include "Tables.h"

#include <juce_core/juce_core.h>

#include <array>

// The parameters' IDs, spelled once. The host stores automation and the saved
// state stores values under these strings, so they never change; everything
// in core/ (and the editor) names a parameter through this table.
namespace paramIds
{
inline constexpr const char* freq = "freq";
inline constexpr const char* lock = "lock";
inline constexpr const char* length = "length";
inline constexpr const char* slices = "slices";
inline constexpr const char* random = "random";
inline constexpr const char* mix = "mix";
inline constexpr const char* feedback = "feedback";
inline constexpr const char* smooth = "smooth";

// The parameters ahead of the effects, in the processor's order.
inline constexpr std::array<const char*, 8> beforeEffects { freq, lock, length, slices, random, mix, feedback, smooth };

// Every parameter's ID in the processor's order: those above, then each
// effect's chance and intensity in the order of fxIds.
juce::StringArray all();
} // namespace paramIds

// The IDs of an effect's chance and intensity: fxIds[effectIndex] with
// "_chance" or "_amt".
juce::String fxChanceId (int effectIndex);
juce::String fxAmountId (int effectIndex);
