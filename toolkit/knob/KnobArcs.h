#pragma once

#include <juce_graphics/juce_graphics.h>

// The two arc painters of the knob. Angles are in radians, clockwise from 12
// o'clock, as juce::Path::addCentredArc takes them.
namespace qv::theme
{
// Strokes the arc from fromAngle to toAngle at radius around centre, with
// curved joints and butt ends.
void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float fromAngle,
                float toAngle, juce::Colour colour);

// Strokes the arc between angleA and angleB (in either order) with the
// thickness scaled by thicknessScale; nothing when the two angles lie within
// 0.001 rad of each other.
void strokeArcRange (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float angleA,
                     float angleB, juce::Colour colour, float thicknessScale);

// The arc as a path, as both painters build it: empty when any argument is not
// finite, and never longer than a full turn, so that a stray angle cannot make
// JUCE trace it point by point for ever.
juce::Path arcPath (juce::Point<float> centre, float radius, float fromAngle, float toAngle);
} // namespace qv::theme
