#include "toolkit/knob/KnobArcs.h"

#include "toolkit/theme/PaintLimits.h"

namespace qv::theme
{
juce::Path arcPath (juce::Point<float> centre, float radius, float fromAngle, float toAngle)
{
    juce::Path path;

    if (! paintLimits::isUsableLength (centre.x) || ! paintLimits::isUsableLength (centre.y)
        || ! paintLimits::isUsableLength (radius) || radius <= 0.0f || ! std::isfinite (fromAngle)
        || ! std::isfinite (toAngle))
        return path;

    // JUCE steps along the arc by a fixed angle: far from zero a float step
    // is larger than that increment, and a span of many turns is many points.
    const auto turn = juce::MathConstants<double>::twoPi;
    auto from = (double) fromAngle;
    auto span = juce::jlimit (-turn, turn, (double) toAngle - (double) fromAngle);

    if (std::abs (from) > 2.0 * turn)
        from = std::remainder (from, turn);

    path.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, (float) from, (float) (from + span), true);
    return path;
}

void strokeArc (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float fromAngle,
                float toAngle, juce::Colour colour)
{
    if (! paintLimits::isUsableLength (thickness) || thickness <= 0.0f)
        return;

    const auto path = arcPath (centre, radius, fromAngle, toAngle);
    if (path.isEmpty())
        return;

    g.setColour (colour);
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::butt));
}

void strokeArcRange (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness, float angleA,
                     float angleB, juce::Colour colour, float thicknessScale)
{
    // Written so that a NaN angle fails the test too.
    if (! (std::abs (angleB - angleA) >= 0.001f))
        return;

    strokeArc (g, centre, radius, thickness * thicknessScale, juce::jmin (angleA, angleB), juce::jmax (angleA, angleB),
               colour);
}
} // namespace qv::theme
