/*
 * Paints a whole knob from a KnobState. drawKnob checks the bounds, derives the unit u from the
 * smaller side, clamps the state through usable and usableAngles, and skips knobs outside the
 * clip. It then fills a Painter with the angles of value (V), default (D) and origin (O) and calls
 * its parts back to front: ticks, default marker, well, track, value arc, vary ring, modulation
 * ring, then the body from drawKnobBody, the pointer and the focus ring, so later parts cover
 * earlier ones. A disabled knob is drawn whole into one transparency layer at 45% opacity.
 */
#include "toolkit/knob/KnobPainter.h"

#include "toolkit/knob/KnobArcs.h"
#include "toolkit/knob/KnobBody.h"
#include "toolkit/theme/PaintLimits.h"
#include "toolkit/theme/Theme.h"

namespace qv
{
namespace
{
using theme::strokeArc;
using theme::strokeArcRange;

// The value arc of medium and small knobs, quieter than the large ones'.
const juce::Colour smallKnobArc { 0xffc6a57a };
const juce::Colour& varyGreen = theme::sectionGreen;

juce::Point<float> onCircle (juce::Point<float> centre, float radius, float angle)
{
    return centre.getPointOnCircumference (radius, angle);
}

// Takes a diameter, where drawCircle takes a radius.
void fillCircle (juce::Graphics& g, juce::Point<float> centre, float diameter)
{
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (centre));
}

void drawCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float lineWidth)
{
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), lineWidth);
}

void strokeRadial (juce::Graphics& g, juce::Point<float> centre, float from, float to, float angle,
                   const juce::PathStrokeType& stroke)
{
    juce::Path path;
    path.startNewSubPath (onCircle (centre, from, angle));
    path.lineTo (onCircle (centre, to, angle));
    g.strokePath (path, stroke);
}

// The state as the painter may use it: proportions in 0..1, a vary range in
// 0..0.5, a live offset in -1..1, modulation numbers that are numbers.
KnobState usable (const KnobState& st)
{
    auto s = st;
    s.position = paintLimits::clampProportion (st.position);
    s.originPosition = paintLimits::clampProportion (st.originPosition);
    s.defaultPosition = paintLimits::clampProportion (st.defaultPosition);
    // A non-finite vary range or live offset becomes 0, which keeps the vary ring from being
    // drawn.
    s.varyRange = std::isfinite (st.varyRange) ? juce::jlimit (0.0f, 0.5f, st.varyRange) : 0.0f;
    s.varyLive = std::isfinite (st.varyLive) ? juce::jlimit (-1.0f, 1.0f, st.varyLive) : 0.0f;

    if (s.modulation)
    {
        auto& m = *s.modulation;
        m.depth = std::isfinite (m.depth) ? juce::jlimit (-1.0f, 1.0f, m.depth) : 0.0f;
        m.value = std::isfinite (m.value) ? juce::jlimit (-1.0e3f, 1.0e3f, m.value) : 0.0f;
        if (m.range)
            m.range = std::pair { paintLimits::clampProportion (m.range->first),
                                  paintLimits::clampProportion (m.range->second) };
        if (m.marker)
            m.marker = paintLimits::clampProportion (*m.marker);
    }

    return s;
}

// Angles a knob can be drawn with: finite, the start brought near zero and the
// span at most one turn either way.
bool usableAngles (float& start, float& end)
{
    // The same limits arcPath keeps: a start of 100 rad is over two turns out, so it becomes
    // remainder (100, 2 pi), about -0.53, and the end follows at the same span; a span beyond one
    // turn is cut to one turn.
    if (! std::isfinite (start) || ! std::isfinite (end))
        return false;

    const auto turn = juce::MathConstants<double>::twoPi;
    auto from = (double) start;
    const auto span = juce::jlimit (-turn, turn, (double) end - (double) start);
    if (std::abs (from) > 2.0 * turn)
        from = std::remainder (from, turn);

    start = (float) from;
    end = (float) (from + span);
    return true;
}

// The paint steps of one knob over shared, precomputed values: m is the smaller bounds side, u the
// unit (1 for a 60-pixel knob), span end minus start angle, and V, D and O the value, default and
// origin angles.
struct Painter
{
    juce::Graphics& g;
    const KnobState& st;
    juce::Point<float> centre;
    float m, u, hairline;
    bool largeRole;
    float span, V, D, O;

    // Linear in the proportion: start -2.36 and span 4.72 put proportion 0.5 at 0.
    float angleOf (float proportion) const { return st.startAngle + span * proportion; }
    // Bounds are taken as min and max so a negative span works too.
    float clampAngle (float a) const
    {
        return juce::jlimit (juce::jmin (st.startAngle, st.endAngle), juce::jmax (st.startAngle, st.endAngle), a);
    }

    void endTicks() const
    {
        const juce::PathStrokeType stroke (juce::jmax (u, hairline), juce::PathStrokeType::curved,
                                           juce::PathStrokeType::butt);
        g.setColour (st.hovered ? theme::dimText : theme::faintText.withAlpha (0.7f));
        // Ticks run from 27 u to 28 u; one within 0.05 rad of the default marker is left out so
        // the two do not overlap.
        for (const auto angle : { st.startAngle, st.endAngle })
            if (std::abs (angle - D) >= 0.05f)
                strokeRadial (g, centre, 27.0f * u, 28.0f * u, angle, stroke);
    }

    void defaultMarker() const
    {
        const auto t = juce::jmax (2.3f * u, 1.8f);
        g.setColour (st.atDefault ? theme::amberHighlight.interpolatedWith (theme::cream, 0.5f)
                                  : theme::amberHighlight.withAlpha (0.45f));
        // The dot's centre sits at 26.4 u plus its radius, keeping its inner edge at 26.4 u at any
        // size: u = 1 gives t 2.3 and a centre at 27.55.
        fillCircle (g, onCircle (centre, 26.4f * u + t / 2.0f, D), t);
    }

    void well() const
    {
        const auto radius = 23.4f * u;
        g.setGradientFill (juce::ColourGradient (theme::shadow.withAlpha (0.2f), centre.x, centre.y - radius,
                                                 theme::shadow.withAlpha (0.55f), centre.x, centre.y + radius, false));
        fillCircle (g, centre, 2.0f * radius);

        // Drop shadow offset down and right, radial from 0.85 alpha to nothing at 25.2 u, still
        // 0.6 at 80% of the way.
        const auto shadowCentre = centre + juce::Point<float> (0.9f * u, 2.2f * u);
        const auto shadowRadius = 25.2f * u;
        juce::ColourGradient dropShadow (theme::shadow.withAlpha (0.85f), shadowCentre, theme::shadow.withAlpha (0.0f),
                                         shadowCentre.translated (shadowRadius, 0.0f), true);
        dropShadow.addColour (0.8, theme::shadow.withAlpha (0.6f));
        g.setGradientFill (dropShadow);
        fillCircle (g, shadowCentre, 2.0f * shadowRadius);

        g.setColour (theme::sheen.withAlpha (0.05f));
        g.strokePath (theme::arcPath (centre, radius, -2.2f, 0.6f),
                      juce::PathStrokeType (juce::jmax (0.7f * u, 0.6f), juce::PathStrokeType::mitered,
                                            juce::PathStrokeType::butt));
    }

    void track() const
    {
        // Four arcs over the whole span: a wide dark base, a faint outer line, the track colour,
        // then a thin inner shadow.
        strokeArc (g, centre, 25.2f * u, 3.48f * u, st.startAngle, st.endAngle, theme::shadow.withAlpha (0.55f));
        strokeArc (g, centre, 27.072f * u, juce::jmax (0.6f * u, 0.6f), st.startAngle, st.endAngle,
                   theme::sheen.withAlpha (0.06f));
        strokeArc (g, centre, 25.2f * u, 2.4f * u, st.startAngle, st.endAngle, theme::knobTrack);
        strokeArc (g, centre, 24.48f * u, 0.96f * u, st.startAngle, st.endAngle, theme::shadow.withAlpha (0.16f));
    }

    juce::Colour arcColour() const
    {
        // Bypass overrides any custom colour; pressed brightens more than hovered and wins when
        // both are set.
        auto a = st.bypassed ? theme::faintText
                             : st.arcColour.value_or (largeRole ? theme::largeKnobArc : smallKnobArc.withAlpha (0.85f));
        if (st.pressed)
            a = a.brighter (0.15f);
        else if (st.hovered)
            a = a.brighter (0.08f);
        return a;
    }

    void valueArc() const
    {
        if (! (std::abs (st.position - st.originPosition) > 0.002f))
            return;

        const auto a = arcColour();
        const auto radius = 25.2f * u;
        const auto width = 2.4f * u;

        // Glow: five faint strokes widening from 1.2 to 2.2 times the width in steps of 0.25,
        // brightest where they overlap along the arc; left out when bypassed.
        if (! st.bypassed)
            for (int i = 0; i < 5; ++i)
                strokeArcRange (g, centre, radius, width, O, V, a.withAlpha (largeRole ? 0.06f : 0.03f),
                                1.2f + 0.25f * (float) i);

        strokeArcRange (g, centre, radius, width, O, V, a, 0.85f);
        // The last 35% of the arc before V is lighter: from origin 0 to value 1 that covers
        // proportions 0.65 to 1.
        strokeArcRange (g, centre, radius, width, V - (V - O) * 0.35f, V,
                        a.interpolatedWith (theme::cream, 0.25f).withAlpha ((juce::uint8) 0x99), 0.85f);

        g.setColour (a.interpolatedWith (theme::cream, 0.6f));
        // A dot at V as wide as the arc.
        fillCircle (g, onCircle (centre, radius, V), width);
    }

    void varyRing() const
    {
        if (! (st.varyRange > 0.0005f))
            return;

        const auto radius = 29.2f * u;
        const auto thickness = juce::jmax (1.6f * u, 1.2f);
        strokeArc (g, centre, radius, thickness, st.startAngle, st.endAngle, theme::sheen.withAlpha (0.07f));

        // Ends are clamped to the span: position 0.9 and range 0.2 give 0.7 to 1.0, not 1.1.
        const auto lo = juce::jlimit (0.0f, 1.0f, st.position - st.varyRange);
        const auto hi = juce::jlimit (0.0f, 1.0f, st.position + st.varyRange);
        strokeArcRange (g, centre, radius, thickness, angleOf (lo), angleOf (hi), varyGreen.withAlpha (0.18f), 2.2f);
        strokeArcRange (g, centre, radius, thickness, angleOf (lo), angleOf (hi),
                        st.enabled ? varyGreen : varyGreen.withAlpha (0.5f), 1.0f);

        // Position 0.9, live 0.5 and range 0.2 put the dot at 1.0.
        const auto live = juce::jlimit (0.0f, 1.0f, st.position + st.varyLive * st.varyRange);
        g.setColour (varyGreen.brighter (0.6f));
        fillCircle (g, onCircle (centre, radius, angleOf (live)), 3.0f * u);
    }

    void modulationRing() const
    {
        if (! st.modulation)
            return;

        const auto& mod = *st.modulation;
        float from, to;
        // An explicit range in proportions wins; otherwise the ring runs from V by depth times
        // span, kept inside the span.
        if (mod.range)
        {
            from = angleOf (mod.range->first);
            to = angleOf (mod.range->second);
        }
        else
        {
            from = V;
            to = clampAngle (V + mod.depth * span);
        }

        float thickness = 1.6f * u;
        float radius = 29.2f * u;
        if (mod.readable)
        {
            thickness = juce::jmax (2.6f * u, 2.0f);
            // Readable rings are thicker and pulled in so their outer edge stays within half the
            // smaller bounds side.
            radius = juce::jmin (m / 2.0f - thickness / 2.0f, 29.0f * u);

            // A ring too short to see is widened to a minimum length around
            // its middle, kept inside the knob's span.
            const auto minimum = juce::jmin (0.13962634f, span);
            const auto length = std::abs (to - from);
            // A zero-length ring is not widened, and strokeArcRange then draws nothing. Start
            // -2.36 with a ring from -2.36 to -2.34: the middle -2.35 less half the minimum falls
            // before the start, so the ring runs from the start to start plus the minimum.
            if (length > 0.00001f && length < minimum)
            {
                const auto middle = (from + to) / 2.0f;
                if (st.startAngle > middle - minimum / 2.0f)
                    from = st.startAngle;
                else
                    from = juce::jmin (st.endAngle - minimum, middle - minimum / 2.0f);
                to = from + minimum;
            }
        }

        strokeArcRange (g, centre, radius, thickness, from, to, mod.colour, 1.0f);

        // The marker proportion wins; otherwise the dot sits value times depth times span from V,
        // clamped to the span.
        const auto dot = mod.marker ? angleOf (*mod.marker) : clampAngle (V + mod.value * mod.depth * span);
        g.setColour (theme::cream);
        fillCircle (g, onCircle (centre, radius, dot), 2.4f * u);
    }

    void pointer() const
    {
        juce::Path line;
        // From 8 u to 17.6 u along V, inside the cap of radius 20.7 u.
        line.startNewSubPath (onCircle (centre, 8.0f * u, V));
        line.lineTo (onCircle (centre, 17.6f * u, V));

        g.setColour (theme::shadow.withAlpha (0.7f));
        // A wider dark copy, shifted down 0.7 u, drawn first as the pointer's shadow.
        g.strokePath (line,
                      juce::PathStrokeType (juce::jmax (3.0f * u, 1.6f), juce::PathStrokeType::curved,
                                            juce::PathStrokeType::rounded),
                      juce::AffineTransform::translation (0.0f, 0.7f * u));

        g.setColour (st.enabled ? theme::knobPointer : theme::faintText);
        g.strokePath (line, juce::PathStrokeType (juce::jmax (2.0f * u, 1.2f), juce::PathStrokeType::curved,
                                                  juce::PathStrokeType::rounded));
    }

    void focusRing() const
    {
        if (! st.focused)
            return;

        const auto t = juce::jmax (u, hairline);
        g.setColour (theme::orangeAccent.withAlpha (0.85f));
        // Radius 29.5 u minus t/2 plus u/2 keeps the ring's outer edge at 30 u whatever its width
        // t.
        drawCircle (g, centre, 29.5f * u - t / 2.0f + u / 2.0f, t);
    }
};

// The knob's outer reach in units: the focus ring, with room for its line.
constexpr float outerRadiusInUnits = 31.0f;
} // namespace

void drawKnob (juce::Graphics& g, juce::Rectangle<float> bounds, const KnobState& state, int role)
{
    // Only knobSize is read from the geometry.
    const auto geometry = knobGeometry (role);
    if (! paintLimits::isUsableLength (bounds.getX()) || ! paintLimits::isUsableLength (bounds.getY())
        || ! paintLimits::isUsableLength (bounds.getWidth()) || ! paintLimits::isUsableLength (bounds.getHeight()))
        return;

    const auto k = geometry.knobSize;
    const auto m = juce::jmin (bounds.getWidth(), bounds.getHeight());
    // k cancels, so u is the smaller side over 60: a 46-pixel side gives about 0.77, and a side of
    // 3 pixels or less draws nothing.
    const auto u = (k / 60.0f) * (m / k);
    if (u <= 0.05f)
        return;

    // The Painter refers to this local copy, which outlives it.
    auto st = usable (state);
    if (! usableAngles (st.startAngle, st.endAngle))
        return;

    const auto centre = bounds.getCentre();
    const auto reach = outerRadiusInUnits * u;
    // A knob whose 31 u reach misses the clip is skipped before any drawing.
    if (! g.getClipBounds().toFloat().intersects (
            juce::Rectangle<float> (2.0f * reach, 2.0f * reach).withCentre (centre)))
        return;

    const auto span = st.endAngle - st.startAngle;
    const Painter p { g,
                      st,
                      centre,
                      m,
                      u,
                      theme::snapLineWidth (g, m / k),
                      role != KnobRole::medium && role != KnobRole::small,
                      span,
                      st.startAngle + span * st.position,
                      st.startAngle + span * st.defaultPosition,
                      st.startAngle + span * st.originPosition };

    // Saved before the layer begins, so the layer ends before the state is restored.
    juce::Graphics::ScopedSaveState saved (g);
    const bool dimmed = ! st.enabled;
    // One layer for the whole knob: parts are merged first and faded together, so they do not show
    // through each other.
    if (dimmed)
        g.beginTransparencyLayer (0.45f);

    p.endTicks();
    p.defaultMarker();
    p.well();
    p.track();
    p.valueArc();
    p.varyRing();
    p.modulationRing();
    // The body covers the inner parts of the rings; its hover sheen appears only on enabled knobs.
    drawKnobBody (g, centre, u, st.hovered && st.enabled);
    p.pointer();
    p.focusRing();

    if (dimmed)
        g.endTransparencyLayer();
}
} // namespace qv
