#pragma once

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Fonts.h"
#include "toolkit/theme/Palette.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The toolkit's style sheet: the embedded fonts, the palette, and two helpers
// every painter shares. Free functions without state, message thread only.
namespace qv::theme
{
// A line width in component pixels for a crisp hairline: the width rounded
// down to whole pixels, but never thinner than one physical pixel of g.
float snapLineWidth (juce::Graphics& g, float width);

// Whether c is drawn on a dark surface: the nearest "qvOnDark" on the way up
// from c decides, or else the nearest ancestor's "qvDarkTop" strip, when c's
// bottom edge lies inside it (one pixel of tolerance). False for null.
bool isOnDark (const juce::Component* c);
} // namespace qv::theme
