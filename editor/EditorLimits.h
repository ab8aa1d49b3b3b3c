#pragma once

#include "toolkit/theme/PaintLimits.h"

// The limits the editor holds what a host sends it to: the window's size and
// scale. The host's scale factor is checked where it arrives
// (TesselEditor::setScaleFactor, with qv::layout::isUsableScale); the window's
// size gives the scale of everything drawn (window width over the layout's),
// and each picture the editor caches is made only up to largestSide. The
// toolkit's painters keep their own limits (theme/PaintLimits.h): they know no
// editor.
namespace editorLimits
{
// The longest side, in device pixels, of any picture the editor caches (the
// backdrop, the fixed layers, the slice strip's waveform): a host can ask for
// any window size, and beyond this the picture is not made.
inline constexpr int largestSide = 16384;

// The window's scale for a length the editor derives from it itself, held to
// the scales the toolkit's painters draw at (from 1, so that a drop shadow
// keeps a pixel): 1 for a scale that is not usable.
inline float heldScale (float k) noexcept
{
    return std::isfinite (k) && k > 0.0f ? juce::jlimit (1.0f, qv::paintLimits::maxScale, k) : 1.0f;
}
} // namespace editorLimits
