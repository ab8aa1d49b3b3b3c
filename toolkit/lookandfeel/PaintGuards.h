#pragma once

#include "toolkit/theme/PaintLimits.h"

#include <juce_graphics/juce_graphics.h>

// What the look-and-feel's painters accept from outside: sizes come from a
// host that may resize the window to anything and positions from values a
// host may set to anything. An area that painting cannot take draws nothing;
// a position is clamped to its track.
namespace qv::paintGuards
{
// Finite, not negative, and within reach of any window.
inline bool isPaintable (juce::Rectangle<float> area) noexcept
{
    return paintLimits::isUsableLength (area.getX()) && paintLimits::isUsableLength (area.getY())
           && paintLimits::isUsableLength (area.getWidth()) && paintLimits::isUsableLength (area.getHeight())
           && area.getWidth() >= 0.0f && area.getHeight() >= 0.0f;
}

// Whether a component-sized area of that many pixels can be painted and
// shows anything.
inline bool isPaintableSize (float width, float height) noexcept
{
    return isPaintable ({ width, height }) && width > 0.0f && height > 0.0f;
}

// A position moved inside [low, high]; one that is not a number goes to
// fallback.
inline float clampPosition (float position, float low, float high, float fallback) noexcept
{
    if (std::isnan (position))
        return fallback;

    return position < low ? low : (position > high ? high : position);
}

// A font height that a font can take: JUCE limits heights itself, but passes
// NaN through, which no glyph layout survives.
inline bool isUsableFontHeight (float height) noexcept { return std::isfinite (height) && height > 0.0f; }
} // namespace qv::paintGuards
