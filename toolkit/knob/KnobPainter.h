#pragma once

#include "toolkit/knob/KnobGeometry.h"
#include "toolkit/knob/KnobState.h"

#include <juce_graphics/juce_graphics.h>

namespace qv
{
// Paints a whole knob into the largest square of bounds, centred: end ticks
// and default marker, the well and its shadow, the track, the value arc, the
// vary and modulation rings, the body, the pointer and the focus ring, all
// scaled by the knob unit min(width, height) / 60. A disabled knob is drawn at
// 45 % opacity. Nothing is drawn when the smaller side is 3 pixels or less,
// or when the bounds or angles are not usable numbers; proportions outside
// 0..1 are clamped. Message thread only.
void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, const KnobState& st, int role);
} // namespace qv
