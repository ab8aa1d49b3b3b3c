#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Compares a painted picture with its committed reference, forgiving the
// small differences another machine's font rasterising and antialiasing
// make, but not a moved, missing or recoloured element.
namespace picturecheck
{
// A pixel differs when one of its channels (alpha included) is more than
// `channel` levels off. Differing pixels are allowed only thinly spread: at
// most `fraction` of the whole picture, and at most `perBlock` in any square
// block of blockSize pixels. An edge that moves by one pixel, or an outline
// drawn in another colour, fills the blocks it crosses; rasteriser noise
// stays under the channel tolerance or leaves a pixel here and there.
struct Tolerance
{
    int channel = 6;
    double fraction = 0.0005;
    int blockSize = 16;
    int perBlock = 8;
};

// A block that holds more differing pixels than the tolerance allows.
struct Hotspot
{
    juce::Rectangle<int> block;
    int pixels = 0;
    int worstChannel = 0;
};

struct Comparison
{
    bool sameSize = false;
    int64_t pixels = 0;
    int64_t differing = 0; // beyond the channel tolerance
    int64_t allowed = 0; // differing pixels the fraction allows
    int worstChannel = 0;
    juce::Rectangle<int> differingBounds;
    std::vector<Hotspot> hotspots;

    bool matches() const noexcept { return sameSize && differing <= allowed && hotspots.empty(); }
};

Comparison compare (const juce::Image& actual, const juce::Image& reference, const Tolerance& tolerance);

// Where the pictures differ, to look at: the reference darkened to grey,
// pixels beyond the tolerance in red and smaller differences in dim amber.
// As large as actual; where the reference has no pixel it shows red.
juce::Image differenceImage (const juce::Image& actual, const juce::Image& reference, const Tolerance& tolerance);
} // namespace picturecheck
