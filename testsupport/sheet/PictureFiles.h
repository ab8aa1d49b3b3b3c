#pragma once

#include <juce_graphics/juce_graphics.h>

// Pictures written as files: the sheet, its difference pictures and the
// pictures that ondrel_pictures writes for a person to look at.
namespace sheet
{
// Writes image as a PNG file, replacing any file of that name and making
// its folder; false when the file cannot be written.
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace sheet
