#include "PartPictures.h"

// The sheet's controls of the look-and-feels in each of their states, on the
// light panel and on the dark header colour: written as lookandfeel@<k>x.png
// into the folder named by ONDREL_PICTURES_DIR, at scales 1 and 2.
TEST (LookAndFeelPictures, WriteSheets)
{
    const auto folder = sheet::previewFolder();
    if (folder == juce::File())
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the pictures";

    writePartPictures (folder, sheet::lookAndFeelControls(), "lookandfeel");
}
