/*
 * Decodes each named embedded picture once into a map keyed by name, then crops and scales it per
 * requested size into a list that scaledResourceImage searches one entry at a time. Both caches
 * are function-local statics shared by every caller. The list is kept oldest first, so eviction
 * pops its front.
 */
#include "editor/EditorBackdrop.h"

#include "editor/EditorLimits.h"

#include <BinaryData.h>

#include <list>
#include <map>

namespace editorBackdrop
{
namespace
{
struct BackdropEntry
{
    juce::String name;
    int width = 0, height = 0;
    juce::Image image;
};

std::map<juce::String, juce::Image>& backdropSources()
{
    static std::map<juce::String, juce::Image> sources;
    return sources;
}

std::list<BackdropEntry>& scaledBackdrops()
{
    static std::list<BackdropEntry> entries;
    return entries;
}

// The decoded resource, or a null image for one that is missing or cannot be
// decoded; either is kept, so a failure is not tried again.
const juce::Image& sourceImage (const char* resourceName)
{
    auto& sources = backdropSources();
    const juce::String name (resourceName);
    if (const auto found = sources.find (name); found != sources.end())
        return found->second;

    int size = 0;
    const auto* data = BinaryData::getNamedResource (resourceName, size);
    juce::Image decoded;
    if (data != nullptr && size > 4)
        decoded = juce::ImageFileFormat::loadFrom (data, (size_t) size);
    return sources.emplace (name, decoded).first->second;
}

juce::Image cropAndScale (const juce::Image& source, int width, int height)
{
    const auto sourceWidth = source.getWidth(), sourceHeight = source.getHeight();
    // The larger of the two ratios covers the whole target, so only one axis is trimmed: a
    // 2000x1000 source drawn at 400x400 gives a scale of 0.4 and a crop of 1000x1000.
    const auto scale = juce::jmax ((float) height / (float) sourceHeight, (float) width / (float) sourceWidth);
    const auto cropWidth = juce::jlimit (1, sourceWidth, juce::roundToInt ((float) width / scale));
    const auto cropHeight = juce::jlimit (1, sourceHeight, juce::roundToInt ((float) height / scale));

    // Centred crop: half of the trimmed pixels go off each side.
    auto image = source.getClippedImage (
        { (sourceWidth - cropWidth) / 2, (sourceHeight - cropHeight) / 2, cropWidth, cropHeight });

    // Halving step by step keeps a large reduction sharp and cheap.
    while (image.getWidth() >= 2 * width && image.getWidth() >= 2 && image.getHeight() >= 2)
        image = image.rescaled (image.getWidth() / 2, image.getHeight() / 2, juce::Graphics::highResamplingQuality);

    return image.rescaled (width, height, juce::Graphics::highResamplingQuality);
}
} // namespace

juce::Image scaledResourceImage (const char* resourceName, int width, int height)
{
    auto& entries = scaledBackdrops();
    for (const auto& entry : entries)
        if (entry.name == resourceName && entry.width == width && entry.height == height)
            return entry.image;

    // Pops before inserting while more than 24 are held, so the list tops out at 25; a hit does
    // not move its entry.
    if (entries.size() > mostCachedBeforeInsertion)
        entries.pop_front();

    const auto& source = sourceImage (resourceName);
    juce::Image result;
    if (source.isValid() && width > 0 && height > 0 && width <= editorLimits::largestSide
        && height <= editorLimits::largestSide)
        result = cropAndScale (source, width, height);

    // A null result is cached too, so a bad size or resource is not tried again for that key.
    entries.push_back ({ resourceName, width, height, result });
    return result;
}

size_t cachedPictureCount() { return scaledBackdrops().size(); }
} // namespace editorBackdrop
