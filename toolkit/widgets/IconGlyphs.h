#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qv
{
// The thirteen line icons, by the numbers they are stored and passed as.
enum class Icon : int
{
    arrowCounterClockwise = 0,
    arrowClockwise = 1,
    chevronUp = 2,
    chevronDown = 3,
    chevronLeft = 4,
    chevronRight = 5,
    floppyDisk = 6,
    dice = 7,
    info = 8,
    power = 9,
    folder = 10,
    plus = 11,
    cross = 12
};

inline constexpr int numIcons = 13;

// The line icons of the icon button as paths, so that they need no images
// and stay sharp at any size. A glyph is made for a square icon box and a
// stroke width; for a box of 3 pixels or more, nothing lies further outside
// it than half a stroke.
struct IconGlyph
{
    juce::Path stroked; // drawn with the stroke width, curved joints, round caps
    // Filled one after the other, each on its own, so shapes that overlap
    // (the dice's pips at small sizes) cover their overlap. A ring is one
    // shape, its hole wound against its outside.
    std::vector<juce::Path> filled;
};

// The glyph of icon (an Icon value) in the square box at (x, y)
// with side `side`. Outside 0..12, or for a box that is not finite, the
// glyph is empty.
IconGlyph makeIconGlyph (int icon, float x, float y, float side, float strokeWidth);
} // namespace qv
