#pragma once

#include <cmath>

// What the knob painters accept from outside. Sizes and positions come from a
// host that may resize the window to anything and values from parameters a
// host may set to anything: a length that is not finite or lies beyond any
// screen paints nothing, so that JUCE's path code never sees it.
namespace qv::paintLimits
{
// Far larger than any window, far smaller than where float steps get coarse.
inline constexpr float maxExtent = 1.0e5f;

inline bool isUsableLength (float v) noexcept { return std::isfinite (v) && std::abs (v) <= maxExtent; }

// A proportion of a range clamped into 0..1; one that is not a number reads
// as 0.
inline float clampProportion (float p) noexcept
{
    return std::isfinite (p) ? (p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p)) : 0.0f;
}
} // namespace qv::paintLimits
