#include "FixedLayerCache.h"

#include <cmath>

namespace
{
float physicalScaleOf (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (scale) ? juce::jmax (1.0f, scale) : 1.0f;
}

juce::Image pictureOf (juce::Rectangle<int> area, float physicalScale)
{
    return juce::Image (juce::Image::ARGB, juce::roundToInt ((float) area.getWidth() * physicalScale),
                        juce::roundToInt ((float) area.getHeight() * physicalScale), true, juce::SoftwareImageType());
}

// Paints the window's layers into a picture of the given area of the window.
void paintInto (juce::Image& picture, juce::Rectangle<int> area, bool areasLit,
                const FixedLayerCache::PaintLayers& paintLayers)
{
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY())
                        .scaled ((float) picture.getWidth() / (float) area.getWidth(),
                                 (float) picture.getHeight() / (float) area.getHeight()));
    paintLayers (g, areasLit);
}
} // namespace

void FixedLayerCache::draw (juce::Graphics& g, int width, int height, const std::vector<juce::Rectangle<int>>& areas,
                            const std::function<bool (size_t)>& isLit, const PaintLayers& paintLayers)
{
    const auto physicalScale = physicalScaleOf (g);
    const auto largest = (float) largestSide / physicalScale;
    if (width <= 0 || height <= 0 || (float) width > largest || (float) height > largest)
    {
        clear();
        paintLayers (g, false);
        return;
    }

    if (! matches (width, height, physicalScale, areas))
        make (width, height, physicalScale, areas, paintLayers);

    g.drawImage (unlit, { 0.0f, 0.0f, (float) width, (float) height }, juce::RectanglePlacement::stretchToFit);

    if (! lit.isValid())
        return;

    for (size_t i = 0; i < areas.size(); ++i)
    {
        if (! isLit (i))
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (areas[i]);
        g.drawImage (lit, litBounds.toFloat(), juce::RectanglePlacement::stretchToFit);
    }
}

void FixedLayerCache::clear()
{
    unlit = {};
    lit = {};
    cachedAreas.clear();
    cachedWidth = cachedHeight = 0;
    cachedScale = 0.0f;
}

bool FixedLayerCache::matches (int width, int height, float physicalScale,
                               const std::vector<juce::Rectangle<int>>& areas) const
{
    return unlit.isValid() && width == cachedWidth && height == cachedHeight && physicalScale == cachedScale
           && areas == cachedAreas;
}

void FixedLayerCache::make (int width, int height, float physicalScale, const std::vector<juce::Rectangle<int>>& areas,
                            const PaintLayers& paintLayers)
{
    const juce::Rectangle<int> window (width, height);
    unlit = pictureOf (window, physicalScale);
    paintInto (unlit, window, false, paintLayers);

    // The lit picture reaches from the window's origin to the areas' far
    // corner: painted at any other offset, a few edges would come out a few
    // levels apart from the unlit picture's.
    juce::Point<int> farCorner;
    for (const auto& area : areas)
        farCorner = { juce::jmax (farCorner.x, area.getRight()), juce::jmax (farCorner.y, area.getBottom()) };
    litBounds = juce::Rectangle<int> ({}, farCorner).getIntersection (window);

    lit = {};
    if (! litBounds.isEmpty())
    {
        lit = pictureOf (litBounds, physicalScale);
        if (lit.isValid())
            paintInto (lit, litBounds, true, paintLayers);
    }

    cachedAreas = areas;
    cachedWidth = width;
    cachedHeight = height;
    cachedScale = physicalScale;
}
