#pragma once

#include <juce_graphics/juce_graphics.h>

// The editor's backdrop picture, decoded once per process and then cropped
// and resampled once per window pixel size into a small cache that every
// editor of every instance shares, so that a repaint only draws a ready image.
// Message thread only.
namespace editorBackdrop
{
// The named embedded picture cropped to the aspect ratio of width x height and
// scaled to exactly that many pixels; null when the resource is missing or
// cannot be decoded, or the size is empty. Holds at most 25 scaled pictures:
// a miss drops the oldest before it adds one while there are more than 24.
juce::Image scaledResourceImage (const char* resourceName, int width, int height);

// How many scaled pictures the cache holds now.
size_t cachedPictureCount();

inline constexpr size_t mostCachedBeforeInsertion = 24;
} // namespace editorBackdrop
