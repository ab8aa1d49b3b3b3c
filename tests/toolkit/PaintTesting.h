#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Headless painting for the toolkit's tests: paint into an ARGB image, at a
// given scale or over a known opaque base, then read pixels back and compare
// them with colours that JUCE itself blends.
namespace painttest
{
// An image of width x height design pixels at scale, cleared to background,
// with a graphics context that draws in design pixels.
struct Canvas
{
    Canvas (int width, int height, float scaleToUse = 1.0f, juce::Colour background = juce::Colours::transparentBlack) :
        image (juce::Image::ARGB, juce::roundToInt ((float) width * scaleToUse),
               juce::roundToInt ((float) height * scaleToUse), true),
        scale (scaleToUse)
    {
        image.clear (image.getBounds(), background);
        g.addTransform (juce::AffineTransform::scale (scale));
    }

    // The pixel under design point (x, y).
    juce::Colour at (float x, float y) const
    {
        return image.getPixelAt (juce::roundToInt (std::floor (x * scale)), juce::roundToInt (std::floor (y * scale)));
    }

    bool isBlank() const
    {
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;
        return true;
    }

    juce::Image image;
    float scale;
    juce::Graphics g { image };
};

// An image of the given size filled with base, with c painted at (x, y).
inline juce::Image paintComponent (juce::Component& c, int width, int height, juce::Colour base, int x = 0, int y = 0)
{
    juce::Image image (juce::Image::ARGB, std::max (1, width), std::max (1, height), true);
    juce::Graphics g (image);
    g.fillAll (base);
    g.setOrigin (x, y);
    c.paintEntireComponent (g, false);
    return image;
}

// The largest difference of one channel (alpha included) between two colours.
inline int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}

// Colours within tolerance per channel (alpha included), printed as ARGB.
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 0)
{
    if (distance (actual, expected) > tolerance)
        return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                             << expected.toDisplayString (true) << " (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

// How far a pixel lies from `from` towards `to` (0 = from, 1 = to), as
// antialiasing blends them, and how far it lies off that blend.
struct Blend
{
    float amount = 0.0f;
    int offLine = 0;
};

inline Blend blendOf (juce::Colour pixel, juce::Colour from, juce::Colour to)
{
    const float d[] = { (float) to.getRed() - from.getRed(), (float) to.getGreen() - from.getGreen(),
                        (float) to.getBlue() - from.getBlue() };
    const float p[] = { (float) pixel.getRed() - from.getRed(), (float) pixel.getGreen() - from.getGreen(),
                        (float) pixel.getBlue() - from.getBlue() };
    const auto length2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const auto t = length2 > 0.0f ? (p[0] * d[0] + p[1] * d[1] + p[2] * d[2]) / length2 : 0.0f;
    return { t, distance (pixel, from.interpolatedWith (to, std::clamp (t, 0.0f, 1.0f))) };
}

// What a region shows of one colour over a background: the strongest blend
// towards it, and the worst departure from the bg-to-colour line among the
// pixels that show some of it.
struct Ink
{
    float strongest = 0.0f;
    int worstOffLine = 0;
    int strongestX = -1, strongestY = -1;
};

inline Ink inkIn (const juce::Image& image, juce::Rectangle<int> region, juce::Colour background, juce::Colour ink)
{
    Ink result;
    region = region.getIntersection (image.getBounds());

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
        {
            const auto blend = blendOf (image.getPixelAt (x, y), background, ink);

            if (blend.amount > result.strongest)
            {
                result.strongest = blend.amount;
                result.strongestX = x;
                result.strongestY = y;
            }

            if (blend.amount > 0.15f)
                result.worstOffLine = std::max (result.worstOffLine, blend.offLine);
        }

    return result;
}

// The largest departure from `expected` of any pixel in the region.
inline int worstIn (const juce::Image& image, juce::Rectangle<int> region, juce::Colour expected)
{
    int worst = 0;
    region = region.getIntersection (image.getBounds());

    for (int y = region.getY(); y < region.getBottom(); ++y)
        for (int x = region.getX(); x < region.getRight(); ++x)
            worst = std::max (worst, distance (image.getPixelAt (x, y), expected));

    return worst;
}

// The number of pixels that differ from base, outside `inside` (pass an
// empty rectangle to count the whole image).
inline int paintedOutside (const juce::Image& image, juce::Rectangle<int> inside, juce::Colour base)
{
    int count = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! inside.contains (x, y) && image.getPixelAt (x, y) != base)
                ++count;

    return count;
}
// The largest difference of one channel (alpha included) between the pixels
// of two pictures at the same place; 256 for pictures of different sizes.
inline int largestDifference (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return 256;

    int largest = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            largest = std::max (largest, distance (a.getPixelAt (x, y), b.getPixelAt (x, y)));
    return largest;
}

inline bool sameImages (const juce::Image& a, const juce::Image& b) { return largestDifference (a, b) == 0; }
} // namespace painttest
