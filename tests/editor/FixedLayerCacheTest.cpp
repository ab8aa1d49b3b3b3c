/*
 * Tests a cache of a window's fixed layers, whose painter draws the whole window either unlit or
 * lit. Drawing through the cache must give the same pixels as painting the window unlit and then
 * repainting each lit area, clipped to that area, with the lit painting. This must hold at several
 * pixel scales. TwoMarks supplies the areas and counts painter calls, so the tests can tell when
 * the cache paints again and when it reuses what it holds. Sizes that are empty or too large must
 * be painted straight through, with nothing kept.
 */
#include "editor/FixedLayerCache.h"
#include "tests/toolkit/PaintTesting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace
{
// Three distinct opaque colours, so that one pixel read tells the ground, an unlit mark and a lit
// mark apart.
const juce::Colour ground { 0xff202830 }, unlitMark { 0xff405060 }, litMark { 0xffe0a040 };

// Layers of a 200 x 100 window: a ground, and a mark in each of two areas
// that lighting turns amber; the paints are counted.
struct TwoMarks
{
    std::vector<juce::Rectangle<int>> areas { { 20, 30, 40, 20 }, { 120, 30, 40, 20 } };
    // Counts every call of the painter, from the cache or from direct, so the tests can tell fresh
    // pictures from reused ones.
    int paints = 0;

    FixedLayerCache::PaintLayers painter()
    {
        return [this] (juce::Graphics& g, bool lit)
        {
            ++paints;
            g.fillAll (ground);
            g.setColour (lit ? litMark : unlitMark);
            for (const auto& area : areas)
                g.fillEllipse (area.toFloat().reduced (2.5f));
        };
    }
};

// Paints onto the window's device pixels, 200 x 100 times the scale and rounded (250 x 125 at
// 1.25), while the cache gets the size in drawing units. lit needs one entry per area.
juce::Image drawn (FixedLayerCache& cache, TwoMarks& marks, std::vector<bool> lit, float physicalScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (200 * physicalScale),
                       juce::roundToInt (100 * physicalScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    cache.draw (
        g, 200, 100, marks.areas, [&] (size_t i) { return (bool) lit[i]; }, marks.painter());
    return image;
}

// The reference that drawn must match pixel for pixel.
juce::Image direct (TwoMarks& marks, std::vector<bool> lit, float physicalScale = 1.0f)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (200 * physicalScale),
                       juce::roundToInt (100 * physicalScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    const auto paint = marks.painter();
    paint (g, false);
    for (size_t i = 0; i < lit.size(); ++i)
    {
        if (! lit[i])
            continue;
        // Restores the clip after each lit area, so one area's clip never narrows the next.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (marks.areas[i]);
        paint (g, true);
    }
    return image;
}

} // namespace

TEST (FixedLayerCache, DrawsWhatTheLayersPaintWithTheLitAreasCopiedIn)
{
    for (const float physicalScale : { 1.0f, 1.25f, 1.5f, 1.75f, 2.0f })
        for (const auto& lit : { std::vector<bool> { false, false }, { true, false }, { false, true }, { true, true } })
        {
            SCOPED_TRACE (juce::String (physicalScale) + " " + juce::String ((int) lit[0])
                          + juce::String ((int) lit[1]));
            FixedLayerCache cache;
            TwoMarks marks;
            EXPECT_EQ (painttest::largestDifference (drawn (cache, marks, lit, physicalScale),
                                                     direct (marks, lit, physicalScale)),
                       0);
        }
}

TEST (FixedLayerCache, PaintsTheLayersOncePerPixelSizeAndAgainOnlyWhenToldOrResized)
{
    FixedLayerCache cache;
    TwoMarks marks;

    drawn (cache, marks, { true, false });
    EXPECT_EQ (marks.paints, 2); // unlit, then lit
    EXPECT_TRUE (cache.holdsPictures());

    // Other lit areas at the same scale reuse both pictures: (140, 40) lies in the second mark and
    // shows lit, (40, 40) lies in the first and shows unlit.
    const auto later = drawn (cache, marks, { false, true });
    EXPECT_EQ (marks.paints, 2);
    EXPECT_EQ (later.getPixelAt (140, 40), litMark);
    EXPECT_EQ (later.getPixelAt (40, 40), unlitMark);

    drawn (cache, marks, { false, true }, 2.0f); // a display of another pixel scale
    EXPECT_EQ (marks.paints, 4);

    cache.clear();
    EXPECT_FALSE (cache.holdsPictures());
    drawn (cache, marks, { false, false }, 2.0f);
    EXPECT_EQ (marks.paints, 6);

    marks.areas[1].translate (10, 0); // areas that moved with a new layout
    drawn (cache, marks, { false, false }, 2.0f);
    EXPECT_EQ (marks.paints, 8);
}

TEST (FixedLayerCache, AnEmptyOrHugeWindowIsPaintedStraightThrough)
{
    // Covers zero and negative sides, sides past the limit and an area of 64 million pixels.
    for (const auto size : { juce::Point<int> (0, 100), juce::Point<int> (200, -1), juce::Point<int> (20000, 100),
                             juce::Point<int> (100, editorLimits::largestSide + 1), juce::Point<int> (8000, 8000) })
    {
        SCOPED_TRACE (size.toString());
        FixedLayerCache cache;
        TwoMarks marks;
        juce::Image image (juce::Image::ARGB, 200, 100, true);
        juce::Graphics g (image);
        cache.draw (
            g, size.x, size.y, marks.areas, [] (size_t) { return true; }, marks.painter());
        // One paint straight through leaves the ground at (5, 5), outside both marks.
        EXPECT_EQ (marks.paints, 1);
        EXPECT_FALSE (cache.holdsPictures());
        EXPECT_EQ (image.getPixelAt (5, 5), ground);
    }
}
