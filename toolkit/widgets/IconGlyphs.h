#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace qv
{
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

// The glyph of icon (an IconButton::Icon value) in the square box at (x, y)
// with side `side`. Outside 0..12, or for a box that is not finite, the
// glyph is empty.
IconGlyph makeIconGlyph (int icon, float x, float y, float side, float strokeWidth);
} // namespace qv
