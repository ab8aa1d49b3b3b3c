#pragma once

#include "SliceEngine.h"

#include <cmath>

// The per-sample end of the engine's loop: the wet signal, scaled by the
// feedback and soft-clipped, joins the dry input in the capture ring.
namespace slicer
{
// Straight up to 0.7, then a tanh knee that meets the line with slope 1 and
// approaches 1.0, so fed-back signal can never run away.
inline float softKnee (float y) noexcept
{
    const auto magnitude = std::abs (y);
    if (magnitude <= 0.7f)
        return y;
    const auto clipped = 0.7f + 0.3f * std::tanh ((magnitude - 0.7f) / 0.3f);
    return y < 0.0f ? -clipped : clipped;
}

// Ring samples are held within this bound. Audio never comes near it; it keeps
// absurd but finite input (up to the float maximum) from overflowing the
// interpolation, the filters and the reverb, whose output would otherwise
// turn into infinities and NaNs.
inline constexpr float ringLimit = 1.0e30f;

// Writes sample i of the sub-block into the ring and keeps the peak history.
inline void writeRing (SliceEngine& e, float inLeft, float inRight, float wetLeft, float wetRight) noexcept
{
    const auto fb = e.feedbackSmoother.getNextValue();
    const auto left = juce::jlimit (-ringLimit, ringLimit, inLeft + softKnee (fb * wetLeft));
    const auto right = juce::jlimit (-ringLimit, ringLimit, inRight + softKnee (fb * wetRight));

    const auto pos = e.writePos;
    e.history[0][pos].store (left, std::memory_order_relaxed);
    e.history[1][pos].store (right, std::memory_order_relaxed);

    e.runningPeak = juce::jmax (e.runningPeak, std::abs (left), std::abs (right));
    if ((pos + 1) % CaptureStore::peakBlock == 0)
    {
        e.peaks[pos / CaptureStore::peakBlock].store (e.runningPeak, std::memory_order_relaxed);
        e.runningPeak = 0.0f;
    }

    e.writePos = pos + 1 == e.ringLength ? 0 : pos + 1;
}
} // namespace slicer
