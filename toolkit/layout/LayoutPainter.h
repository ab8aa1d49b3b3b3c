#pragma once

#include "toolkit/layout/LayoutRecords.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace qv::layout
{
// Paints the fixed furniture of a solved layout at scale k (window width /
// Result::width): the section panels with their titles, separators between
// the coloured column blocks of a section, the column header chips and the
// captions. Controls draw themselves. isLit tells which column chips are lit
// (all are when it is empty). A scale that is not a positive number paints
// nothing; one above 64 paints as 64. Message thread, inside paint calls.
void paint (const Result& result, juce::Graphics& g, float k, const std::function<bool (const juce::String&)>& isLit);
} // namespace qv::layout
