#include "PartPictures.h"

// Writes the sheet's knobs of every role and state at scales 1 and 2 for a
// person to look at, when ONDREL_PICTURES_DIR names a folder.
TEST (KnobPreview, WritesASheetOfKnobsForAPersonToLookAt)
{
    const auto folder = sheet::previewFolder();
    if (folder == juce::File())
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the sheet";

    writePartPictures (folder, sheet::knobStates(), "knobs");
}
