/*
 * Compares two images pixel by pixel within a tolerance. A pixel differs when its largest channel
 * difference exceeds the channel limit. compare counts those pixels and bounds them, works out how
 * many may differ, and walks the image in square blocks, keeping any block with more than perBlock
 * differing pixels as a hotspot. differenceImage draws the same judgement as a picture: dim grey
 * for matching pixels, orange-tinted for small differences and red for differences beyond the
 * limit. Both read pixels through Pixels, which holds one BitmapData per image for the whole pass.
 */
#include "tests/toolkit/pictures/PictureComparison.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace picturecheck
{
namespace
{
// Reads pixels through one BitmapData per image: Image::getPixelAt makes a
// new one for every pixel, far too slow for a whole sheet.
class Pixels
{
public:
    // The bitmap data is read-only and held for the wrapper's lifetime, so the image must outlive
    // it.
    explicit Pixels (const juce::Image& image) : data (image, juce::Image::BitmapData::readOnly) {}

    int width() const noexcept { return data.width; }
    int height() const noexcept { return data.height; }
    bool contains (int x, int y) const noexcept { return x >= 0 && y >= 0 && x < data.width && y < data.height; }
    juce::Colour at (int x, int y) const noexcept { return data.getPixelColour (x, y); }

private:
    juce::Image::BitmapData data;
};

// Returns the largest absolute difference over R, G, B and alpha, in 0..255. For example, (10, 20,
// 30, 255) against (12, 20, 25, 255) gives 5.
int channelDistance (juce::Colour a, juce::Colour b) noexcept
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()), std::abs (a.getAlpha() - b.getAlpha()) });
}
} // namespace

Comparison compare (const juce::Image& actual, const juce::Image& reference, const Tolerance& tolerance)
{
    Comparison result;
    // An invalid image or a size mismatch returns at once with every count left at zero.
    result.sameSize = actual.isValid() && reference.isValid() && actual.getBounds() == reference.getBounds();
    if (! result.sameSize)
        return result;

    const Pixels a (actual), r (reference);
    const auto w = a.width(), h = a.height();
    // A block size below 1 is raised to 1 so the block loops always advance.
    const auto block = std::max (1, tolerance.blockSize);
    result.pixels = (int64_t) w * h;
    // A negative fraction counts as 0. For example, 100×50 pixels with fraction 0.001 gives
    // floor(5.0) = 5 allowed.
    result.allowed = (int64_t) std::floor ((double) result.pixels * std::max (0.0, tolerance.fraction));

    for (int by = 0; by < h; by += block)
        for (int bx = 0; bx < w; bx += block)
        {
            Hotspot spot;
            // Blocks at the right and bottom edges are clipped. With a width of 100 and blocks of
            // 16, the last block starts at x 96 and is 4 wide.
            spot.block = juce::Rectangle<int> (bx, by, block, block).getIntersection ({ 0, 0, w, h });

            for (int y = spot.block.getY(); y < spot.block.getBottom(); ++y)
                for (int x = spot.block.getX(); x < spot.block.getRight(); ++x)
                {
                    const auto d = channelDistance (a.at (x, y), r.at (x, y));
                    if (d <= tolerance.channel)
                        continue;

                    ++spot.pixels;
                    spot.worstChannel = std::max (spot.worstChannel, d);
                    const juce::Rectangle<int> pixel (x, y, 1, 1);
                    // The first differing pixel seeds the bounds; every later one is unioned in.
                    result.differingBounds = result.differing == 0 ? pixel : result.differingBounds.getUnion (pixel);
                    ++result.differing;
                }

            // The overall worst value includes blocks that did not become hotspots.
            result.worstChannel = std::max (result.worstChannel, spot.worstChannel);
            if (spot.pixels > tolerance.perBlock)
                result.hotspots.push_back (spot);
        }

    return result;
}

juce::Image differenceImage (const juce::Image& actual, const juce::Image& reference, const Tolerance& tolerance)
{
    // The output is at least 1×1 and starts cleared to transparent, which is what an invalid
    // actual image gets back.
    juce::Image out (juce::Image::ARGB, std::max (1, actual.getWidth()), std::max (1, actual.getHeight()), true);
    if (! actual.isValid())
        return out;

    const Pixels a (actual);
    const auto hasReference = reference.isValid();
    // Without a reference, r wraps the actual image only so that it can be constructed; every
    // pixel is then painted red.
    const Pixels r (hasReference ? reference : actual);
    juce::Image::BitmapData target (out, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
        {
            // Pixels beyond a smaller reference are marked red as well.
            if (! hasReference || ! r.contains (x, y))
            {
                target.setPixelColour (x, y, juce::Colours::red);
                continue;
            }

            const auto was = r.at (x, y);
            const auto d = channelDistance (a.at (x, y), was);
            // Matching pixels show the reference dimmed to 0.3 of its perceived brightness: white
            // becomes grey level 76.
            const auto grey = (juce::uint8) (0.3f * was.getPerceivedBrightness() * 255.0f);
            auto pixel = juce::Colour::greyLevel ((float) grey / 255.0f);
            if (d > tolerance.channel)
                pixel = juce::Colours::red;
            else if (d > 0)
                pixel = pixel.interpolatedWith (juce::Colours::orange, 0.5f);
            target.setPixelColour (x, y, pixel);
        }

    return out;
}
} // namespace picturecheck
