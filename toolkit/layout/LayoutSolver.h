#pragma once

#include "toolkit/layout/LayoutRecords.h"

#include <functional>

// Solves a declared layout into named rectangles in design pixels. Pure
// computation: no component, no painting, no global state. The only outside
// service is the width of a text in the title bar's font, handed in so that a
// test (or another font) can supply its own.
namespace qv::layout
{
using TextWidth = std::function<float (const juce::String&)>;

// The frame every window shares (design pixels).
inline constexpr float headerHeight = 48.0f;
inline constexpr float bandGap = 8.0f;
inline constexpr float sideMargin = 12.0f;
inline constexpr float bottomMargin = 38.0f;
inline constexpr float sourceHeight = 40.0f;
inline constexpr float titleBarHeight = 24.0f;
inline constexpr float bannerHeight = 48.0f;
inline constexpr float columnHeaderHeight = 20.0f;

// Designs larger than this on a side are clamped (with a warning): no editor
// is drawn that large, and an absurd spec must not overflow the result's ints.
inline constexpr int largestDesignSide = 16384;

Result solve (Spec spec, const TextWidth& titleBarTextWidth);

void measure (Band& band);
bool hasStretch (const Band& band);
void placeBand (Result& result, const Band& band, juce::Rectangle<float> area, const TextWidth& titleBarTextWidth);
void placeRow (Result& result, const Row& row, float x, float y, float width, bool inColumn, int colourIndex);

// Row heights and span units of the row classes, from the knob roles' design
// sizes (knob/KnobGeometry.h).
float rowHeight (RowKind rowKind, bool inColumn) noexcept;
int spanUnit (UnitClass unitClass) noexcept;

// The header's width estimate for a window title.
float headerWidthEstimate (const juce::String& title, bool wideLeft, bool wideRight);
} // namespace qv::layout
