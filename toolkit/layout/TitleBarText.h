#pragma once

#include "toolkit/layout/LayoutSolver.h"

// The toolkit's own measure of title-bar texts (buttons and chips), kept apart
// from the solver so that the solver itself knows no fonts.
namespace qv::layout
{
// The width of text in the title bar's font: the body face at 10.5 design
// pixels, plain.
float titleBarTextWidth (const juce::String& text);

// Solves spec with texts measured by titleBarTextWidth.
Result solve (Spec spec);
} // namespace qv::layout
