#pragma once

#include <juce_graphics/juce_graphics.h>

// The painters of an editor's fixed furniture: the maker's brand mark and
// lockup, the header bar, the section panels, the coloured chips over section
// columns and the section titles, with the two widths the header layout
// measures. They keep no state and run on the message thread inside paint
// calls. Lengths are design pixels times the caller's scale (component pixels
// per design pixel).
//
// Whatever a host or a caller passes, a painter never asserts, loops or
// overflows: a rectangle that is empty, not finite or beyond any window, and a
// scale that is not finite or not positive, paint nothing; a finite scale is
// held between 0.01 and 64.
namespace qv::theme
{
// The product name (the header shows it in upper case) and the maker's brand
// text, drawn as stored.
inline constexpr const char* productName = "Ondrel";
inline constexpr const char* brandText = "NORVANE AUDIO";

// Section title styles of drawSectionTitle: dim titles end in an ellipsis when
// they cannot shrink enough, light ones are cut short.
inline constexpr int sectionTitleDim = 0;
inline constexpr int sectionTitleLight = 1;

// The brand mark, nine stroked strands in colour fading to a lighter tint,
// starting at the box's left edge and never wider than 2.3 times its height.
void drawBrandMark (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour);

// The mark followed by the brand text in colour, both fitted to the box height.
// Only the right and horizontally centred justification flags are looked at.
// The mark keeps its own colour and size; a box too narrow for the lockup cuts
// the text short.
void drawBrandLockup (juce::Graphics& g, juce::Rectangle<float> box, juce::Colour colour, int justificationFlags);

// The width of a lockup of height size: mark, gap and brand text.
float brandTextWidth (float size);

// The header's title block in design pixels: the title and its left margin.
// The width does not depend on the editor's width; the argument is there for
// layouts that pass it.
float titleBlockWidth (float designWidth);

// The header bar along the top of an editor: a dark gradient, an amber rule
// along its bottom, the product name on the left and, while reserved is 0 or
// less, the brand on the right (the full lockup from a design width of 680, the
// mark alone below it). The title argument is not drawn.
void drawHeader (juce::Graphics& g, juce::Rectangle<float> area, const juce::String& title, float scale,
                 float reserved);

// A dark section panel with rounded corners, a faint outline, a sheen and an
// amber light along its top edge; with shadow, it casts a soft shadow downwards.
void drawPanel (juce::Graphics& g, juce::Rectangle<float> bounds, float scale, bool shadow);

// The chip over a section column, tinted with the column's colour; a lit chip
// is brighter and shows an accent line and a sheen along its top.
void drawColumnHeader (juce::Graphics& g, juce::Rectangle<float> box, float cornerRadius, juce::Colour colour, bool lit,
                       const juce::String& text, juce::Font font, float scale);

// A section title in upper case, shrunk to fit the box down to 9 design pixels.
void drawSectionTitle (juce::Graphics& g, juce::Rectangle<float> box, const juce::String& text, float scale,
                       juce::Justification justification, int style);
} // namespace qv::theme
