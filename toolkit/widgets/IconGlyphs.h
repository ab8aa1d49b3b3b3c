#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qv
{
// The line icons of the icon button as paths, so that they need no images
// and stay sharp at any size. A glyph is made for a square icon box and a
// stroke width; for a box of 3 pixels or more, nothing lies further outside
// it than half a stroke.
struct IconGlyph
{
    juce::Path stroked; // drawn with the stroke width, curved joints, round caps
    juce::Path filled; // filled; even-odd, so an outline is a ring
};

// The glyph of icon (an IconButton::Icon value) in the square box at (x, y)
// with side `side`. Outside 0..12, or for a box that is not finite, the
// glyph is empty.
IconGlyph makeIconGlyph (int icon, float x, float y, float side, float strokeWidth);
} // namespace qv
