/*
 * Tests two theme helpers. One snaps line widths to the graphics context's physical pixel scale,
 * and each case builds a fresh image, scales the context and compares the result. The other
 * decides whether a component is on dark by walking up its parents, and each case rearranges a new
 * three-level Hierarchy before asking about inner.
 */
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
TEST (ThemeLineWidth, SnapsToWholePixelsButNeverBelowOnePhysicalPixel)
{
    // Each row is a scale, a requested width in component pixels and the expected snapped width.
    // 2.7 drops to 2.0 at both scale 1 and scale 2, 0.3 at scale 2 becomes one physical pixel
    // (0.5), and at scale 0.5 it stays at 1.0.
    const struct
    {
        float scale;
        float width;
        float expected;
    } cases[] = {
        { 2.0f, 0.3f, 0.5f },  { 1.0f, 2.7f, 2.0f }, { 2.0f, 2.7f, 2.0f },
        { 4.0f, 0.1f, 0.25f }, { 1.0f, 0.3f, 1.0f }, { 0.5f, 0.3f, 1.0f }, // zoomed out: still one component pixel
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("scale " + std::to_string (c.scale) + ", width " + std::to_string (c.width));
        // The image is recreated per case so that no transform from an earlier case stays on the
        // context.
        juce::Image image (juce::Image::ARGB, 8, 8, true);
        juce::Graphics g (image);
        // The software renderer reports a scaling transform as its physical pixel scale.
        g.addTransform (juce::AffineTransform::scale (c.scale));
        // Guards the premise: if the context reported another scale, the snap expectation would
        // test the wrong thing.
        ASSERT_FLOAT_EQ (g.getInternalContext().getPhysicalPixelScaleFactor(), c.scale);
        EXPECT_FLOAT_EQ (qv::theme::snapLineWidth (g, c.width), c.expected);
    }
}

// outer holds middle, which holds inner; each case sets bounds and properties.
struct Hierarchy
{
    Hierarchy()
    {
        outer.setBounds (0, 0, 400, 300);
        middle.setBounds (0, 0, 400, 200);
        inner.setBounds (0, 0, 100, 20);
        // The parent links made here are what isOnDark walks up through.
        outer.addAndMakeVisible (middle);
        middle.addAndMakeVisible (inner);
    }

    juce::Component outer, middle, inner;
};

// Writes one key into a component's property set.
void set (juce::Component& c, const char* key, const juce::var& value) { c.getProperties().set (key, value); }

TEST (ThemeOnDark, NullIsNotOnDark) { EXPECT_FALSE (qv::theme::isOnDark (nullptr)); }

TEST (ThemeOnDark, NearestKeyOnTheWayUpDecides)
{
    const struct
    {
        const char* name;
        std::function<void (Hierarchy&)> arrange;
        bool expected;
    } cases[] = {
        { "no property anywhere", [] (Hierarchy&) {}, false },
        { "36 tall at y 0 under a dark top of 35",
          [] (Hierarchy& t)
          {
              // Inner sits at y 0 in middle, so its bottom edge is at 36, and that still counts
              // against a dark top of 35. Moving it to y 1 in the next case pushes the edge to 37
              // and fails.
              set (t.middle, qv::property::darkTop, 35);
              t.inner.setBounds (0, 0, 100, 36);
          },
          true },
        { "36 tall at y 1 under a dark top of 35",
          [] (Hierarchy& t)
          {
              set (t.middle, qv::property::darkTop, 35);
              t.inner.setBounds (0, 1, 100, 36);
          },
          false },
        { "y positions add up on the way to the ancestor",
          [] (Hierarchy& t)
          {
              // Inner's offset in outer is 10 + 5 = 15, and with height 21 its bottom edge is at
              // 36, so it passes. Height 22 in the next case puts the edge at 37 and fails.
              set (t.outer, qv::property::darkTop, 35);
              t.middle.setBounds (0, 10, 400, 100);
              t.inner.setBounds (0, 5, 100, 21);
          },
          true },
        { "y positions add up, one pixel more",
          [] (Hierarchy& t)
          {
              set (t.outer, qv::property::darkTop, 35);
              t.middle.setBounds (0, 10, 400, 100);
              t.inner.setBounds (0, 5, 100, 22);
          },
          false },
        { "own qvOnDark false inside the dark strip",
          [] (Hierarchy& t)
          {
              set (t.middle, qv::property::darkTop, 35);
              set (t.inner, qv::property::onDark, false);
          },
          false },
        { "own qvOnDark true with no dark strip", [] (Hierarchy& t) { set (t.inner, qv::property::onDark, true); },
          true },
        { "an ancestor's qvOnDark covers what is inside it",
          [] (Hierarchy& t)
          {
              set (t.outer, qv::property::onDark, true);
              t.inner.setBounds (0, 150, 100, 20);
          },
          true },
        { "own qvDarkTop is ignored", [] (Hierarchy& t) { set (t.inner, qv::property::darkTop, 100); }, false },
        { "the nearest ancestor with a key decides",
          [] (Hierarchy& t)
          {
              // Middle is nearer than outer, so its dark top of 0 decides against inner's height
              // of 20, and outer's true never counts.
              set (t.outer, qv::property::onDark, true);
              set (t.middle, qv::property::darkTop, 0);
          },
          false },
        { "a qvDarkTop that is no number reads as 0",
          [] (Hierarchy& t)
          {
              // As 0, a height-1 inner at y 0 has its bottom edge at 1, which still passes.
              set (t.middle, qv::property::darkTop, "tall");
              t.inner.setBounds (0, 0, 100, 1);
          },
          true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new hierarchy per case keeps properties and bounds from earlier cases out.
        Hierarchy t;
        c.arrange (t);
        EXPECT_EQ (qv::theme::isOnDark (&t.inner), c.expected);
    }
}
} // namespace
