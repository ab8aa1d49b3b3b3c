#pragma once

#include "toolkit/layout/LayoutRecords.h"
#include "toolkit/properties/ComponentProperties.h"

#include <juce_gui_basics/juce_gui_basics.h>

// Puts controls where a solved layout says, at the window's scale k (window
// width / Result::width), and marks them for the section dice. Free functions,
// message thread only: place from the editor's resized, tag from its
// constructor.
namespace qv::layout
{
// juce::roundToInt of a length in window pixels, held within +-2^29 so that
// every edge and every difference of two edges fits an int; 0 for a length
// that is not finite.
int roundedPixels (double pixels) noexcept;

// Whether k can scale a layout: a finite number above 0.
bool isUsableScale (float k) noexcept;

// Sets c's bounds from the first cell of that name, each edge rounded
// (juce::roundToInt) from design pixels times k. A cell the layout does not
// hold, or a scale that is not a positive number, gives zero bounds. A cell of
// a coloured column also gives the first slider among c and its direct
// children that column's colour as "arcColour". Inside a parent that is not
// the editor, the bounds are made relative to that parent.
void place (const Result& result, juce::Component& c, const juce::String& cell, float k);

// Marks c as the control of parameter id, laid out at cell (the cell of the
// same name as the id when cell is empty).
void tag (juce::Component& c, const juce::String& id, const juce::String& cell = {});
} // namespace qv::layout
