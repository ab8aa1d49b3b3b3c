#pragma once

#include "tests/toolkit/PaintTesting.h"

#include <gtest/gtest.h>

#include <functional>

// Painting the look-and-feel's methods into an image headless and reading
// pixels back.
namespace lafprobe
{
// The panel colour of the editor: the light surface the controls sit on.
inline const juce::Colour panel { 0xff1d1c1f };

inline juce::Image paint (int width, int height, const std::function<void (juce::Graphics&)>& painter,
                          juce::Colour base = panel)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (base);
    painter (g);
    return image;
}

// Whether a pixel is within tolerance of the expected colour; says which
// pixel and what it was when not.
inline ::testing::AssertionResult pixelNear (const juce::Image& image, int x, int y, juce::Colour expected,
                                             int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    const auto d = painttest::distance (actual, expected);
    if (d <= tolerance)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true) << " (off by " << d << ")";
}

// The number of pixels that differ from base.
inline int paintedPixels (const juce::Image& image, juce::Colour base = panel)
{
    return painttest::paintedOutside (image, {}, base);
}

using painttest::sameImages;

// A colour seen through antialiasing that covers a pixel by `coverage`.
inline juce::Colour covered (juce::Colour under, juce::Colour ink, float coverage)
{
    return under.overlaidWith (ink.withMultipliedAlpha (coverage));
}

// A vertical gradient's colour at pixel row y (its centre), as JUCE blends.
inline juce::Colour gradientAt (juce::Colour top, float y1, juce::Colour bottom, float y2, int y)
{
    const auto t = juce::jlimit (0.0f, 1.0f, ((float) y + 0.5f - y1) / (y2 - y1));
    return top.interpolatedWith (bottom, t);
}
} // namespace lafprobe
