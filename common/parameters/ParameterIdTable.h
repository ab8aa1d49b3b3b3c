#pragma once

#include <array>

// The IDs of the parameters ahead of the effects, spelled once (the effects'
// own come from common/effects/EffectTable.h). The host stores automation and
// the saved state stores values under these strings, so they never change.
// Plain data, for every layer: the processor, and the editor's layout, whose
// control cells are named by these IDs, read them from here.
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
} // namespace paramIds
