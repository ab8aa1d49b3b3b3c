#include "editor/FixedLayerCache.h"

#include <cmath>

namespace
{
float physicalScaleOf (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return std::isfinite (scale) ? juce::jmax (1.0f, scale) : 1.0f;
}

// A picture of the window's layers from its origin to the given corner, in
// device pixels: one picture pixel is one pixel of the screen at any scale,
// 1.25 or 1.5 as well as whole ones, so drawing it back resamples nothing.
juce::Image pictureTo (juce::Point<int> corner, float physicalScale)
{
    return juce::Image (juce::Image::ARGB, (int) std::ceil ((float) corner.x * physicalScale),
                        (int) std::ceil ((float) corner.y * physicalScale), true, juce::SoftwareImageType());
}

void paintInto (juce::Image& picture, float physicalScale, bool areasLit,
                const FixedLayerCache::PaintLayers& paintLayers)
{
    juce::Graphics g (picture);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    paintLayers (g, areasLit);
}

// The picture as RGB when every pixel of it is opaque, as the layers of a
// window that fill it from edge to edge are: drawn back, an opaque pixel
// covers what lies below it either way, but an RGB one is copied where an
// ARGB one is blended, which is most of the cost of a repaint that shows
// little else. A picture with any pixel that lets the ground through (a
// window whose edges fall between device pixels) stays as it is.
juce::Image opaqueAsRgb (const juce::Image& picture)
{
    {
        const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
        if (data.pixelFormat != juce::Image::ARGB)
            return picture;
        for (int y = 0; y < data.height; ++y)
        {
            const auto* pixel = data.getLinePointer (y);
            for (int x = 0; x < data.width; ++x, pixel += data.pixelStride)
                if (reinterpret_cast<const juce::PixelARGB*> (pixel)->getAlpha() != 0xff)
                    return picture;
        }
    }
    return picture.convertedToFormat (juce::Image::RGB);
}

void drawBack (juce::Graphics& g, const juce::Image& picture, float physicalScale)
{
    g.drawImageTransformed (picture, juce::AffineTransform::scale (1.0f / physicalScale));
}

bool fitsTheCache (int width, int height, float physicalScale)
{
    const auto w = (double) width * physicalScale, h = (double) height * physicalScale;
    return width > 0 && height > 0 && w <= editorLimits::largestSide && h <= editorLimits::largestSide
           && w * h <= (double) FixedLayerCache::largestPixels;
}
} // namespace

void FixedLayerCache::draw (juce::Graphics& g, int width, int height, const std::vector<juce::Rectangle<int>>& areas,
                            const std::function<bool (size_t)>& isLit, const PaintLayers& paintLayers)
{
    const auto physicalScale = physicalScaleOf (g);
    if (! fitsTheCache (width, height, physicalScale))
    {
        clear();
        paintLayers (g, false);
        return;
    }

    if (! matches (width, height, physicalScale, areas))
        make (width, height, physicalScale, areas, paintLayers);

    drawBack (g, unlit, physicalScale);

    if (! lit.isValid())
        return;

    for (size_t i = 0; i < areas.size(); ++i)
    {
        if (! isLit (i))
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (areas[i]);
        drawBack (g, lit, physicalScale);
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

juce::Image FixedLayerCache::opaquePictureFor (int width, int height, float physicalScale,
                                               const std::vector<juce::Rectangle<int>>& areas) const
{
    if (! matches (width, height, physicalScale, areas) || unlit.getFormat() != juce::Image::RGB)
        return {};
    return unlit;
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
    unlit = pictureTo (window.getBottomRight(), physicalScale);
    paintInto (unlit, physicalScale, false, paintLayers);
    unlit = opaqueAsRgb (unlit);

    // The lit picture reaches from the window's origin to the areas' far
    // corner: painted at any other offset, a few edges would come out a few
    // levels apart from the unlit picture's.
    juce::Point<int> farCorner;
    for (const auto& area : areas)
        farCorner = { juce::jmax (farCorner.x, area.getRight()), juce::jmax (farCorner.y, area.getBottom()) };
    const auto litBounds = juce::Rectangle<int> ({}, farCorner).getIntersection (window);

    lit = {};
    if (! litBounds.isEmpty())
    {
        lit = pictureTo (litBounds.getBottomRight(), physicalScale);
        paintInto (lit, physicalScale, true, paintLayers);
        lit = opaqueAsRgb (lit);
    }

    cachedAreas = areas;
    cachedWidth = width;
    cachedHeight = height;
    cachedScale = physicalScale;
}
