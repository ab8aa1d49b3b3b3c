#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures written as files: the sheet and its parts, and whatever else a
// test paints for a person to look at.
namespace sheet
{
// Where pictures for a person to look at go: the folder named by
// ONDREL_PICTURES_DIR (relative to the working directory), none when it is
// not set.
juce::File previewFolder();

// Writes image as a PNG file, replacing any file of that name and making
// its folder; false when the file cannot be written.
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace sheet
