#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <vector>

// The body of every knob: the dark cap with its metallic rim, its shadows and
// its highlight, drawn over the knob's well. The picture comes from a cache of
// body images, one per physical pixel size, scaled from embedded body art or,
// where no art decodes, rendered procedurally. Message thread only.
namespace qv
{
// Body images by pixel size, made on demand from two pieces of body art: the
// small one serves sizes up to 96 pixels, the large one the rest; where the
// art a size needs is not a valid image, the body is rendered procedurally.
// Bounded by clearing it whole: a size it does not hold, asked for while it
// holds more than 48, first empties it, so it never holds more than 49.
class KnobBodyCache
{
public:
    KnobBodyCache (juce::Image smallArt, juce::Image largeArt);

    // The body image of side size, clamped to minSize..maxSize. The reference
    // stays valid until a later call empties the cache.
    const juce::Image& imageFor (int size);

    size_t numSizes() const noexcept { return images.size(); }

    // Empties the cache, as a 50th size would; the next paint of every size
    // makes its image again.
    void clear() noexcept { images.clear(); }

    static constexpr int minSize = 8;
    static constexpr int maxSize = 1024;
    static constexpr int largestFromSmallArt = 96;
    static constexpr size_t sizesBeforeClearing = 48;

private:
    juce::Image makeImage (int size) const;

    juce::Image smallArt, largeArt;
    std::map<int, juce::Image> images;

    JUCE_DECLARE_NON_COPYABLE (KnobBodyCache)
};

// The sizes body art of sourceWidth x sourceHeight passes through on its way
// to size x size: it is halved while it is at least twice as wide as the
// size, then rescaled to the size unless it already has its width. Each
// halving keeps the picture sharp, which one large reduction would not.
std::vector<juce::Point<int>> bodyArtScalingSteps (int sourceWidth, int sourceHeight, int size);

// Body art scaled to size x size along bodyArtScalingSteps, high quality.
juce::Image scaleBodyArt (const juce::Image& art, int size);

// Decodes embedded body art (PNG); an invalid image when data is null or does
// not decode.
juce::Image decodeKnobBodyArt (const void* data, int numBytes);

// The cache every knob draws from, made on first use with the body art found
// among the toolkit's resources.
KnobBodyCache& sharedKnobBodyCache();

// sharedKnobBodyCache().imageFor (size).
const juce::Image& knobBodyImage (int size);

// A body rendered procedurally into a new size x size ARGB image (size
// clamped as the cache clamps it): the body disc fills the middle three
// quarters, with its shadow, top highlight, cap and cap rim.
juce::Image renderKnobBody (int size);

// Draws the body for knob unit u (1 for a large knob at its natural size)
// centred on centre: contact shadow, body image, rim rings, groove shading,
// rim highlight and cap; a faint sheen on the cap when highlighted. Nothing
// for a unit that is not positive or not finite.
void drawKnobBody (juce::Graphics& g, juce::Point<float> centre, float u, bool highlighted);
} // namespace qv
