#include "PartPictures.h"

// The sheet's help strips and every icon in every look, to look at: written
// as help-strip@<k>x.png and icons@<k>x.png into the folder named by
// ONDREL_PICTURES_DIR, at scales 1 and 2.
TEST (HelpIconPictures, WriteSheets)
{
    const auto folder = sheet::previewFolder();
    if (folder == juce::File())
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the pictures";

    writePartPictures (folder, sheet::helpStrips(), "help-strip");
    writePartPictures (folder, sheet::iconStates(), "icons");
}
