#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

// What the toolkit's painters accept from whoever calls them. Sizes and
// positions come from a window a host may resize to anything, scales from the
// window's size and values from parameters a host may set to anything: a
// length that is not finite or lies beyond any screen, or a scale beyond any
// window, paints nothing, so that JUCE's path and glyph code never sees it.
// The one home of these limits for every painter of the toolkit.
namespace qv::paintLimits
{
// The longest length and the farthest coordinate a painter takes, in pixels:
// far larger than any window, far inside the fixed-point range of JUCE's
// software renderer, and where float steps are still finer than a pixel.
inline constexpr float maxExtent = 1.0e5f;

// The largest scale a painter draws at (1 is the design size): far beyond
// any window, small enough that fonts stay within reach of JUCE's glyph code.
inline constexpr float maxScale = 64.0f;

inline bool isUsableLength (float v) noexcept { return std::isfinite (v) && std::abs (v) <= maxExtent; }

// Whether a painter can draw at scale s: a finite number above 0, at most
// maxScale.
inline bool isUsableScale (float s) noexcept { return std::isfinite (s) && s > 0.0f && s <= maxScale; }

// An area that is not empty and that every painter can take.
inline bool isPaintableArea (juce::Rectangle<float> r) noexcept
{
    return isUsableLength (r.getX()) && isUsableLength (r.getY()) && isUsableLength (r.getWidth())
           && isUsableLength (r.getHeight()) && r.getWidth() > 0.0f && r.getHeight() > 0.0f;
}

// A proportion of a range clamped into 0..1; one that is not a number reads
// as 0.
inline float clampProportion (float p) noexcept
{
    return std::isfinite (p) ? (p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p)) : 0.0f;
}
} // namespace qv::paintLimits
