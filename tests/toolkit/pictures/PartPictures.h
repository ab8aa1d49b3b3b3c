#pragma once

#include "PictureFiles.h"
#include "ToolkitSheet.h"

#include <gtest/gtest.h>

// Writes one part of the picture sheet alone, as <name>@1x.png and
// <name>@2x.png, into folder, for a person to look at.
inline void writePartPictures (const juce::File& folder, const sheet::Part& part, const juce::String& name)
{
    for (const auto k : { 1, 2 })
    {
        const auto file = folder.getChildFile (name + "@" + juce::String (k) + "x.png");
        EXPECT_TRUE (sheet::writePng (sheet::paintPart (part, (float) k).image, file)) << file.getFullPathName();
    }
}
