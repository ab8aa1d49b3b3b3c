#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

// Headless painting for the toolkit's tests: paint into an ARGB image at a
// given scale and read pixels back.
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

// Colours within tolerance per channel (alpha included), printed as ARGB.
inline ::testing::AssertionResult near (juce::Colour actual, juce::Colour expected, int tolerance = 0)
{
    const auto off = [&] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > tolerance; };
    if (off (actual.getAlpha(), expected.getAlpha()) || off (actual.getRed(), expected.getRed())
        || off (actual.getGreen(), expected.getGreen()) || off (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionFailure() << "got " << actual.toDisplayString (true) << ", expected "
                                             << expected.toDisplayString (true) << " (tolerance " << tolerance << ")";
    return ::testing::AssertionSuccess();
}

// Where previews go: the folder named by ONDREL_PICTURES_DIR, none when
// it is not set.
inline juce::File previewFolder()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ONDREL_PICTURES_DIR", {});
    return folder.isEmpty() ? juce::File() : juce::File (folder);
}

inline void writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace painttest
