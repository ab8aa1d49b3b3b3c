#pragma once

#include "editor/EditorLimits.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <vector>

// Pictures of what a window paints below its controls that changes only with
// its size and with which of a few marked areas are lit: the layers are
// painted once per pixel size with every area unlit, and once more with every
// area lit into a picture that reaches as far as the areas, so that a repaint draws a
// ready picture and copies each lit area in from the second one. Each area
// must hold everything that lighting it changes. Message thread only.
class FixedLayerCache
{
public:
    // Paints the layers into g, every marked area lit or none.
    using PaintLayers = std::function<void (juce::Graphics& g, bool areasLit)>;

    // Draws the layers of a window of width x height into g, with the areas
    // (in the window's coordinates) for which isLit answers true lit. The
    // pictures are made in g's device pixels, for a window at a whole pixel
    // of its device. Paints the layers straight into g, caching nothing, when
    // the pictures would be empty, wider or taller than editorLimits::largestSide pixels or
    // larger than largestPixels.
    void draw (juce::Graphics& g, int width, int height, const std::vector<juce::Rectangle<int>>& areas,
               const std::function<bool (size_t areaIndex)>& isLit, const PaintLayers& paintLayers);

    // Forgets the pictures: to be called whenever anything the layers show
    // changes other than the lit areas and the pixel size.
    void clear();

    bool holdsPictures() const noexcept { return unlit.isValid(); }

    // The picture of the layers with every area unlit, in device pixels, as
    // draw() puts it down for a window of width x height at this scale with
    // these areas: null unless one is cached for exactly that and every pixel
    // of it is opaque (so that it is kept as RGB).
    juce::Image opaquePictureFor (int width, int height, float physicalScale,
                                  const std::vector<juce::Rectangle<int>>& areas) const;

    static constexpr int largestPixels = 1 << 25; // 128 MiB of ARGB

private:
    bool matches (int width, int height, float physicalScale, const std::vector<juce::Rectangle<int>>& areas) const;
    void make (int width, int height, float physicalScale, const std::vector<juce::Rectangle<int>>& areas,
               const PaintLayers& paintLayers);

    juce::Image unlit, lit;
    std::vector<juce::Rectangle<int>> cachedAreas;
    int cachedWidth = 0, cachedHeight = 0;
    float cachedScale = 0.0f;
};
