#pragma once

#include <cmath>

// What the engine's loop applies to the wet signal on its way back into the
// capture ring: the feedback's soft clip and the bound on ring samples.
namespace slicer
{
// Straight up to 0.7, then a tanh knee that meets the line with slope 1 and
// approaches 1.0, so fed-back signal can never run away.
// The knee itself is out of line: the loops that call softKnee for every
// sample rarely reach it, and its call would have them keep their values in
// memory rather than in registers.
[[gnu::noinline]] inline float softKneeAbove (float y, float magnitude) noexcept
{
    const auto clipped = 0.7f + 0.3f * std::tanh ((magnitude - 0.7f) / 0.3f);
    return y < 0.0f ? -clipped : clipped;
}

// Whether softKnee gives y itself (a NaN does not).
inline bool belowKnee (float y) noexcept { return std::abs (y) <= 0.7f; }

inline float softKnee (float y) noexcept
{
    if (belowKnee (y)) [[likely]]
        return y;
    return softKneeAbove (y, std::abs (y));
}

// Ring samples are held within this bound. Audio never comes near it; it keeps
// absurd but finite input (up to the float maximum) from overflowing the
// interpolation, the filters and the reverb, whose output would otherwise
// turn into infinities and NaNs.
inline constexpr float ringLimit = 1.0e30f;

// juce::jlimit (-ringLimit, ringLimit, x), a NaN passing through as it does
// there, written so that the compiler finds one minimum and one maximum.
inline float clampToRing (float x) noexcept
{
    const auto belowTop = ringLimit < x ? ringLimit : x;
    return -ringLimit > belowTop ? -ringLimit : belowTop;
}
} // namespace slicer
