#include "toolkit/knob/KnobPainter.h"
#include "toolkit/knob/KnobArcs.h"
#include "toolkit/knob/KnobBody.h"
#include "toolkit/theme/Theme.h"

#include "tests/toolkit/PaintTesting.h"

#include <chrono>
#include <limits>

namespace
{
using juce::Colour;
namespace theme = qv::theme;

// JUCE's default rotary angles: 7 o'clock round to 5 o'clock.
constexpr float startAngle = juce::MathConstants<float>::pi * 1.2f;
constexpr float endAngle = juce::MathConstants<float>::pi * 2.8f;
const Colour background = theme::windowBackground;

qv::KnobState stateAt (float position)
{
    qv::KnobState st;
    st.position = position;
    st.startAngle = startAngle;
    st.endAngle = endAngle;
    st.defaultPosition = 0.5f;
    return st;
}

float angleOf (float proportion) { return startAngle + (endAngle - startAngle) * proportion; }

// Angles of a knob whose whole span lies in the upper half, where nothing
// else falls over what lies outside the track: the body's soft shadow reaches
// beyond the track in the lower half.
qv::KnobState upperHalf (qv::KnobState st)
{
    st.startAngle = -1.2f;
    st.endAngle = 1.2f;
    return st;
}

// One knob of a role at its natural size, painted at a scale on the window
// background. at() reads the pixel under a point given in knob units (radius)
// and radians, with the knob moved so that the point lies on a pixel's
// centre: a line at least one physical pixel wide through it then covers the
// whole pixel, and its colour can be compared exactly.
struct KnobShot
{
    int role;
    float scale;
    qv::KnobState st;

    float unit() const { return qv::knobGeometry (role).knobSize / 60.0f; }

    Colour at (float radiusInUnits, float angle) const
    {
        const auto side = qv::knobGeometry (role).knobSize;
        const auto point = juce::Point<float> (10.0f + side / 2.0f, 10.0f + side / 2.0f)
                               .getPointOnCircumference (radiusInUnits * unit(), angle)
                           * scale;
        const auto pixel = juce::Point<float> (std::floor (point.x), std::floor (point.y));
        const auto shift = (pixel + juce::Point<float> (0.5f, 0.5f) - point) / scale;

        painttest::Canvas canvas ((int) side + 20, (int) side + 20, scale, background);
        qv::drawKnob (canvas.g, juce::Rectangle<float> (10.0f, 10.0f, side, side) + shift, st, role);
        return canvas.image.getPixelAt ((int) pixel.x, (int) pixel.y);
    }
};

std::string describe (int role, float scale)
{
    return "role " + std::to_string (role) + " at scale " + std::to_string ((int) scale);
}

// The value arc over the track as drawKnob layers it: glow passes, then the
// arc itself.
Colour arcOverTrack (Colour arc, bool largeRole, bool glow = true)
{
    auto c = theme::knobTrack;
    if (glow)
        for (int i = 0; i < 5; ++i)
            c = c.overlaidWith (arc.withAlpha (largeRole ? 0.06f : 0.03f));
    return c.overlaidWith (arc);
}

// Opaque picture parts of a disabled knob, composited at 45 %.
Colour dimmed (Colour c) { return background.overlaidWith (c.withMultipliedAlpha (0.45f)); }

TEST (KnobPainter, PointerTrackAndValueArcFollowRoleStateAndScale)
{
    struct Look
    {
        const char* name;
        bool enabled, hovered, pressed;
    };
    const Look looks[] = {
        { "normal", true, false, false },
        { "hover", true, true, false },
        { "pressed", true, true, true },
        { "disabled", false, false, false },
    };

    for (const int role : { qv::KnobRole::large, qv::KnobRole::medium, qv::KnobRole::small })
        for (const float scale : { 1.0f, 2.0f })
            for (const auto& look : looks)
            {
                SCOPED_TRACE (describe (role, scale) + ", " + look.name);
                // Probes stay in the upper half, clear of the body's soft
                // shadow, which falls over the track's lower part.
                auto st = stateAt (0.45f);
                st.enabled = look.enabled;
                st.hovered = look.hovered;
                st.pressed = look.pressed;
                const KnobShot shot { role, scale, st };
                const bool large = role == qv::KnobRole::large;

                const auto base = large ? theme::largeKnobArc : Colour (0xffc6a57a).withAlpha (0.85f);
                const auto arc = look.pressed ? base.brighter (0.15f) : (look.hovered ? base.brighter (0.08f) : base);
                const auto paint = [&] (Colour c) { return look.enabled ? c : dimmed (c); };
                const auto tip =
                    arcOverTrack (arc, large)
                        .overlaidWith (arc.interpolatedWith (theme::cream, 0.25f).withAlpha ((juce::uint8) 0x99));

                EXPECT_TRUE (painttest::near (shot.at (12.8f, angleOf (0.45f)),
                                              look.enabled ? theme::knobPointer : dimmed (theme::faintText), 1))
                    << "pointer";
                // Between the inner line and the outer highlight. Where the track is
                // under two physical pixels wide the antialiased edges of its
                // neighbours reach into every pixel: a few levels of tolerance.
                EXPECT_TRUE (painttest::near (shot.at (25.6f, angleOf (0.7f)), paint (theme::knobTrack), 6)) << "track";
                EXPECT_TRUE (painttest::near (shot.at (25.2f, angleOf (0.25f)), paint (arcOverTrack (arc, large)), 4))
                    << "value arc";
                EXPECT_TRUE (painttest::near (shot.at (25.2f, angleOf (0.4f)), paint (tip), 4)) << "tip";

                // The end dot is 2.4 units across: only where that is over
                // 1.5 physical pixels does one pixel lie wholly inside it. The
                // arc ends at the dot's centre, so half of that pixel lies
                // over the arc, half over the bare track.
                if (2.4f * shot.unit() * scale > 1.5f)
                {
                    const auto under = tip.interpolatedWith (theme::knobTrack, 0.5f);
                    EXPECT_TRUE (
                        painttest::near (shot.at (25.2f, angleOf (0.45f)),
                                         paint (under.overlaidWith (arc.interpolatedWith (theme::cream, 0.6f))), 4))
                        << "end dot";
                }
            }
}

TEST (KnobPainter, ArcColourPropertyAndBypassReplaceTheRolesColour)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        auto st = stateAt (0.45f);
        st.arcColour = Colour (0xff79a8b8);
        EXPECT_TRUE (painttest::near (KnobShot { 2, scale, st }.at (25.2f, angleOf (0.25f)),
                                      arcOverTrack (Colour (0xff79a8b8), false), 2));

        st.bypassed = true; // dimmed and without glow, whatever the arc colour
        EXPECT_TRUE (painttest::near (KnobShot { 0, scale, st }.at (25.2f, angleOf (0.25f)),
                                      arcOverTrack (theme::faintText, true, false), 1));
    }
}

TEST (KnobPainter, ValueArcStartsAtTheOriginAndVanishesNearIt)
{
    const auto arc = arcOverTrack (theme::largeKnobArc, true);
    const struct
    {
        const char* what;
        float origin, position, probe;
        Colour expected;
    } cases[] = {
        { "bipolar, above the middle: arc above the origin", 0.5f, 0.8f, 0.6f, arc },
        { "bipolar, above the middle: none below it", 0.5f, 0.8f, 0.4f, theme::knobTrack },
        { "bipolar, below the middle: arc between value and origin", 0.5f, 0.2f, 0.4f, arc },
        { "from the start", 0.0f, 0.45f, 0.25f, arc },
        { "within 0.002 of the origin: no end dot", 0.5f, 0.5015f, 0.5015f, theme::knobTrack },
    };

    for (const auto& c : cases)
    {
        auto st = stateAt (c.position);
        st.originPosition = c.origin;
        EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (25.2f, angleOf (c.probe)), c.expected, 2)) << c.what;
    }
}

TEST (KnobPainter, VaryRingSpansTheClampedRangeWithTheLiveDot)
{
    const auto base = background.overlaidWith (theme::sheen.withAlpha (0.07f));
    for (const int role : { 0, 1, 2 })
        for (const float scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (describe (role, scale));
            auto st = stateAt (0.9f);
            st.varyRange = 0.3f;
            st.varyLive = -1.0f; // the dot at the range's low end, 0.6
            const KnobShot shot { role, scale, st };
            EXPECT_TRUE (painttest::near (shot.at (29.2f, angleOf (0.8f)), theme::sectionGreen, 1)) << "in range";
            EXPECT_TRUE (painttest::near (shot.at (29.2f, angleOf (0.3f)), base, 3)) << "outside the range";
            EXPECT_TRUE (painttest::near (shot.at (29.2f, angleOf (0.6f)), theme::sectionGreen.brighter (0.6f), 1))
                << "live dot";

            // Disabled: the ring's layers, over nothing, composited at 45 %.
            st.enabled = false;
            const auto layer = juce::Colours::transparentBlack.overlaidWith (theme::sheen.withAlpha (0.07f))
                                   .overlaidWith (theme::sectionGreen.withAlpha (0.18f))
                                   .overlaidWith (theme::sectionGreen.withAlpha (0.5f));
            EXPECT_TRUE (painttest::near (KnobShot { role, scale, st }.at (29.2f, angleOf (0.8f)),
                                          background.overlaidWith (layer.withMultipliedAlpha (0.45f)), 2))
                << "disabled";

            st = stateAt (0.9f);
            st.varyRange = 0.0005f;
            EXPECT_TRUE (painttest::near (KnobShot { role, scale, st }.at (29.2f, angleOf (0.3f)), background))
                << "no ring at 0.0005";
        }
}

TEST (KnobPainter, EndTicksStayClearOfTheDefaultMarker)
{
    // The default at the minimum: its marker sits where the start tick would,
    // and that tick is left out; the end tick shows, dimmer at rest.
    for (const bool hovered : { false, true })
    {
        auto st = upperHalf (stateAt (0.5f));
        st.defaultPosition = 0.0f;
        st.hovered = hovered;
        const KnobShot shot { 0, 2.0f, st };
        const auto tick = hovered ? theme::dimText : theme::faintText.withAlpha (0.7f);

        // The outer highlight of the track just brushes these pixels.
        EXPECT_TRUE (painttest::near (shot.at (27.6f, st.endAngle), background.overlaidWith (tick), 3)) << hovered;
        EXPECT_TRUE (painttest::near (shot.at (27.6f, st.startAngle),
                                      background.overlaidWith (theme::amberHighlight.withAlpha (0.45f)), 3))
            << hovered;
    }
}

TEST (KnobPainter, DefaultMarkerLightsUpAtTheDefault)
{
    for (const bool atDefault : { false, true })
    {
        auto st = stateAt (0.5f);
        st.atDefault = atDefault;
        const auto marker = atDefault ? theme::amberHighlight.interpolatedWith (theme::cream, 0.5f)
                                      : background.overlaidWith (theme::amberHighlight.withAlpha (0.45f));
        // Dot of 2.3 units centred 27.55 units out, on the default's angle.
        EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (27.55f, angleOf (0.5f)), marker, 5)) << atDefault;
    }
}

TEST (KnobPainter, FocusRingOnlyWhenFocused)
{
    for (const int role : { 0, 2 })
        for (const float scale : { 1.0f, 2.0f })
            for (const bool focused : { false, true })
            {
                auto st = stateAt (0.3f);
                st.focused = focused;
                const KnobShot shot { role, scale, st };
                // A line of one unit but never under the one-pixel hairline,
                // its outer edge half a unit beyond 29.5 units.
                const auto u = shot.unit();
                const auto t = juce::jmax (u, 1.0f);
                const auto radius = (29.5f * u - t / 2.0f + u / 2.0f) / u;
                // Straight down lies in the gap between the track's ends.
                const auto pixel = shot.at (radius, juce::MathConstants<float>::pi);
                EXPECT_TRUE (painttest::near (
                    pixel, focused ? background.overlaidWith (theme::orangeAccent.withAlpha (0.85f)) : background, 4))
                    << describe (role, scale) << (focused ? " focused" : "");
            }
}

TEST (KnobPainter, ModulationRingHonoursDepthRangeMarkerAndReadableWidth)
{
    const auto modColour = Colour (0xffdc8a88);
    const auto withModulation = [&] (float position, auto fill)
    {
        auto st = stateAt (position);
        qv::KnobModulation m;
        m.colour = modColour;
        fill (m);
        st.modulation = m;
        return st;
    };

    // Depth 0.25 from 0.4: the ring runs to 0.65, its dot at value 1 on the end.
    auto st = withModulation (0.4f,
                              [] (auto& m)
                              {
                                  m.depth = 0.25f;
                                  m.value = 1.0f;
                              });
    EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (29.2f, angleOf (0.55f)), modColour, 1));
    EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (29.2f, angleOf (0.3f)), background, 1));
    EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (29.2f, angleOf (0.65f)), theme::cream, 1));

    // An explicit range and marker replace depth and value.
    st = withModulation (0.4f,
                         [] (auto& m)
                         {
                             m.depth = 0.25f;
                             m.range = std::pair { 0.1f, 0.2f };
                             m.marker = 0.9f;
                         });
    EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (29.2f, angleOf (0.15f)), modColour, 1));
    EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (29.2f, angleOf (0.55f)), background, 1));
    EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (29.2f, angleOf (0.9f)), theme::cream, 1));

    // A readable ring too short to see is widened to 8 degrees around its
    // middle, inside the span: at the start it runs from the start angle.
    const auto eightDegrees = juce::degreesToRadians (8.0f);
    for (const bool readable : { false, true })
    {
        st = upperHalf (withModulation (0.0f,
                                        [&] (auto& m)
                                        {
                                            m.depth = 0.001f;
                                            m.readable = readable;
                                        }));
        // Readable: thickness 2.6 units at radius 30 - 1.3 = 28.7 units.
        EXPECT_TRUE (painttest::near (KnobShot { 0, 2.0f, st }.at (28.7f, st.startAngle + 0.75f * eightDegrees),
                                      readable ? modColour : background, 1))
            << readable;
    }
}

TEST (KnobBodyPainter, SmallBodiesGetTheGlintAndHighlightedOnesTheSheen)
{
    // Two units either side of the threshold (a body radius of 13 pixels)
    // give the same body image; the glint arc makes the difference.
    const auto paint = [] (float u, bool highlighted, juce::Point<float> probe)
    {
        painttest::Canvas canvas (60, 60, 1.0f, background);
        qv::drawKnobBody (canvas.g, { 30.0f, 30.0f }, u, highlighted);
        return canvas.at (30.0f + probe.x, 30.0f + probe.y);
    };

    const auto r = 20.7f * 0.577f;
    const auto glint = juce::Point<float>().getPointOnCircumference (0.82f * r, -1.3f);
    const auto small = paint (0.577f, false, glint);
    const auto large = paint (0.579f, false, glint);
    EXPECT_GT (small.getBrightness() - large.getBrightness(), 0.08f)
        << small.toDisplayString (true) << " against " << large.toDisplayString (true);

    const auto plain = paint (1.0f, false, {});
    EXPECT_TRUE (painttest::near (paint (1.0f, true, {}), plain.overlaidWith (theme::sheen.withAlpha (0.05f)), 1));
}

TEST (KnobPainter, NothingAtOrBelowThreePixelsAndSomethingAbove)
{
    for (const auto& [side, drawn] : { std::pair { 3.0f, false }, { 2.0f, false }, { 3.2f, true }, { 60.0f, true } })
    {
        painttest::Canvas canvas (70, 70);
        qv::drawKnob (canvas.g, { 1.0f, 1.0f, side, 60.0f }, stateAt (0.5f), 0);
        EXPECT_EQ (! canvas.isBlank(), drawn) << side;
    }
}

TEST (KnobPainter, BadSizesAnglesAndValuesPaintNothingOrClampAndReturnPromptly)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const auto huge = 1.0e30f;

    struct Case
    {
        const char* what;
        juce::Rectangle<float> bounds;
        std::function<void (qv::KnobState&)> change;
        int role;
        bool blank;
    };
    const juce::Rectangle<float> fine { 5.0f, 5.0f, 60.0f, 60.0f };
    const auto same = [] (qv::KnobState&) {};
    const Case cases[] = {
        { "zero size", { 5.0f, 5.0f, 0.0f, 0.0f }, same, 0, true },
        { "negative size", { 5.0f, 5.0f, -60.0f, -60.0f }, same, 0, true },
        { "NaN width", { 5.0f, 5.0f, nan, 60.0f }, same, 0, true },
        { "infinite size", { 5.0f, 5.0f, inf, inf }, same, 0, true },
        { "huge size", { 0.0f, 0.0f, huge, huge }, same, 0, true },
        { "huge position", { huge, huge, 60.0f, 60.0f }, same, 0, true },
        { "far outside the clip", { -5000.0f, 5.0f, 60.0f, 60.0f }, same, 0, true },
        { "NaN angle", fine, [=] (auto& s) { s.startAngle = nan; }, 0, true },
        { "infinite angle", fine, [=] (auto& s) { s.endAngle = inf; }, 0, true },
        { "huge angles", fine,
          [=] (auto& s)
          {
              s.startAngle = huge;
              s.endAngle = -huge;
          },
          0, false },
        { "angles far from zero", fine,
          [=] (auto& s)
          {
              s.startAngle = 1.0e7f;
              s.endAngle = 1.0e7f + 4.0f;
          },
          0, false },
        { "span of many turns", fine,
          [=] (auto& s)
          {
              s.startAngle = 0.0f;
              s.endAngle = 1.0e9f;
          },
          0, false },
        { "NaN values", fine,
          [=] (auto& s)
          {
              s.position = nan;
              s.defaultPosition = nan;
              s.originPosition = nan;
              s.varyRange = nan;
              s.varyLive = nan;
          },
          0, false },
        { "huge values", fine,
          [=] (auto& s)
          {
              s.position = huge;
              s.varyRange = huge;
              s.varyLive = -huge;
          },
          1, false },
        { "NaN modulation", fine,
          [=] (auto& s)
          {
              qv::KnobModulation m;
              m.depth = nan;
              m.value = inf;
              m.range = std::pair { nan, huge };
              m.marker = -inf;
              m.readable = true;
              s.modulation = m;
          },
          2, false },
        { "stray role", fine, same, -7, false },
    };

    for (const auto& c : cases)
    {
        auto st = stateAt (0.5f);
        st.varyRange = 0.2f;
        st.focused = true;
        c.change (st);
        painttest::Canvas canvas (70, 70);
        const auto began = std::chrono::steady_clock::now();
        qv::drawKnob (canvas.g, c.bounds, st, c.role);
        EXPECT_LT (std::chrono::steady_clock::now() - began, std::chrono::seconds (2)) << c.what;
        EXPECT_EQ (canvas.isBlank(), c.blank) << c.what;
    }

    for (const float u : { 0.0f, -1.0f, nan, inf, huge })
    {
        painttest::Canvas canvas (70, 70);
        qv::drawKnobBody (canvas.g, { 35.0f, 35.0f }, u, true);
        EXPECT_TRUE (canvas.isBlank()) << u;
    }

    painttest::Canvas canvas (70, 70);
    for (const auto& [from, to] :
         { std::pair { nan, 1.0f }, { 0.0f, inf }, { -huge, huge }, { 1.0e7f, 1.0e7f + 1.0f } })
    {
        qv::theme::strokeArc (canvas.g, { 35.0f, 35.0f }, 20.0f, 2.0f, from, to, juce::Colours::white);
        qv::theme::strokeArcRange (canvas.g, { 35.0f, 35.0f }, 20.0f, 2.0f, from, to, juce::Colours::white, 1.0f);
    }
    qv::theme::strokeArc (canvas.g, { 35.0f, 35.0f }, huge, 2.0f, 0.0f, 1.0f, juce::Colours::white);
    qv::theme::strokeArc (canvas.g, { nan, 35.0f }, 20.0f, 2.0f, 0.0f, 1.0f, juce::Colours::white);
    qv::theme::strokeArc (canvas.g, { 35.0f, 35.0f }, 20.0f, -2.0f, 0.0f, 1.0f, juce::Colours::white);
}

TEST (KnobArcs, RangeArcNeedsAThousandthOfARadianAndRunsEitherWay)
{
    const auto paint = [] (float a, float b)
    {
        painttest::Canvas canvas (60, 60);
        qv::theme::strokeArcRange (canvas.g, { 30.0f, 30.0f }, 20.0f, 4.0f, a, b, juce::Colours::white, 1.0f);
        return canvas.image;
    };
    const auto blank = [] (const juce::Image& image)
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (! image.getPixelAt (x, y).isTransparent())
                    return false;
        return true;
    };

    EXPECT_TRUE (blank (paint (1.0f, 1.0009f)));
    for (const auto& image : { paint (0.5f, 2.0f), paint (2.0f, 0.5f) })
    {
        EXPECT_TRUE (painttest::near (image.getPixelAt (50, 30), juce::Colours::white)); // 3 o'clock
        EXPECT_TRUE (image.getPixelAt (30, 10).isTransparent()); // 12 o'clock lies outside
    }
}
} // namespace
