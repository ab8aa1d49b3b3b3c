#include "tests/toolkit/pictures/PictureComparison.h"
#include "testsupport/sheet/PictureFiles.h"
#include "testsupport/sheet/ToolkitSheet.h"

#include <gtest/gtest.h>

#include <iostream>
#include <map>

// The toolkit's picture sheet at scales 1 and 2, written on every run as
// pictures/sheet@<k>x.png in the test's build folder and compared with the
// committed reference of the same name in reference/ next to this file. When
// they differ, sheet@<k>x.diff.png shows where, and the failure names the
// parts of the sheet that changed. ONDREL_UPDATE_REFERENCE=1 writes the
// sheet as the new reference instead (see DEVELOPERS.md, Tests).
namespace
{
const juce::File referenceFolder { ONDREL_SHEET_REFERENCE_DIR };
const juce::File outputFolder { ONDREL_SHEET_OUTPUT_DIR };

// Rasteriser noise (another FreeType, another compiler's rounding) moves an
// antialiased edge pixel by a few levels; a moved, missing or recoloured
// element moves every pixel along its edges by far more.
const picturecheck::Tolerance tolerance {};

bool updatingReference() { return juce::SystemStats::getEnvironmentVariable ("ONDREL_UPDATE_REFERENCE", {}) == "1"; }

// Each changed part of the sheet once, with the box around its hotspots.
juce::String whereTheyDiffer (const sheet::Picture& sheet, const picturecheck::Comparison& comparison)
{
    std::map<juce::String, std::pair<juce::Rectangle<int>, int>> parts;
    for (const auto& spot : comparison.hotspots)
    {
        auto name = sheet.nameAt (spot.block.getCentre());
        if (name.isEmpty())
            name = "the background";
        auto [found, added] = parts.try_emplace (name, spot.block, spot.pixels);
        if (! added)
        {
            found->second.first = found->second.first.getUnion (spot.block);
            found->second.second += spot.pixels;
        }
    }

    juce::String text;
    for (const auto& [name, place] : parts)
        text << "\n  " << name << ": " << place.second << " pixels in " << place.first.toString();
    return text;
}

class ToolkitSheet : public ::testing::TestWithParam<int>
{
};

TEST_P (ToolkitSheet, MatchesTheCommittedReference)
{
    const auto k = GetParam();
    const auto name = "sheet@" + juce::String (k) + "x";
    const auto sheet = sheet::paintSheet ((float) k);
    // The sheet is opaque: written without alpha, its files are a quarter smaller.
    const auto opaque = sheet.image.convertedToFormat (juce::Image::RGB);
    const auto written = outputFolder.getChildFile (name + ".png");
    const auto diffFile = outputFolder.getChildFile (name + ".diff.png");
    const auto referenceFile = referenceFolder.getChildFile (name + ".png");
    diffFile.deleteFile();
    ASSERT_TRUE (sheet::writePng (opaque, written)) << written.getFullPathName();

    if (updatingReference())
    {
        ASSERT_TRUE (sheet::writePng (opaque, referenceFile)) << referenceFile.getFullPathName();
        std::cout << "wrote the reference " << referenceFile.getFullPathName() << "\n";
        return;
    }

    const auto reference = juce::ImageFileFormat::loadFrom (referenceFile);
    ASSERT_TRUE (reference.isValid()) << "no reference picture at " << referenceFile.getFullPathName()
                                      << "; ONDREL_UPDATE_REFERENCE=1 writes it from " << written.getFullPathName();

    const auto comparison = picturecheck::compare (opaque, reference, tolerance);
    if (comparison.matches())
        return;

    sheet::writePng (picturecheck::differenceImage (opaque, reference, tolerance), diffFile);
    if (! comparison.sameSize)
    {
        ADD_FAILURE() << "the sheet is " << sheet.image.getWidth() << " x " << sheet.image.getHeight()
                      << " pixels, its reference " << reference.getWidth() << " x " << reference.getHeight()
                      << ": a part grew or shrank. Compare " << written.getFullPathName() << " with "
                      << referenceFile.getFullPathName();
        return;
    }

    ADD_FAILURE() << comparison.differing << " pixels differ by more than " << tolerance.channel << " levels (at most "
                  << comparison.allowed << " may, thinly spread), worst by " << comparison.worstChannel << ", within "
                  << comparison.differingBounds.toString() << whereTheyDiffer (sheet, comparison) << "\nLook at "
                  << diffFile.getFullPathName() << " (red: changed) and " << written.getFullPathName()
                  << "; if the change is meant, ONDREL_UPDATE_REFERENCE=1 makes it the reference.";
}

std::string scaleName (const ::testing::TestParamInfo<int>& scale) { return "at" + std::to_string (scale.param) + "x"; }

INSTANTIATE_TEST_SUITE_P (BothScales, ToolkitSheet, ::testing::Values (1, 2), scaleName);
} // namespace
