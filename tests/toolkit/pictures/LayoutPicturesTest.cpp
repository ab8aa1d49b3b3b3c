#include "PartPictures.h"

// The sheet's editor layout in a shell, to look at: header, panels, titles,
// chips, captions and separators, the controls in their cells, the dice of
// every section and the help strip describing one of them. Written as
// layout@<k>x.png into the folder named by ONDREL_PICTURES_DIR, at scales 1
// and 2.
TEST (LayoutPictures, WriteSheets)
{
    const auto folder = sheet::previewFolder();
    if (folder == juce::File())
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the pictures";

    writePartPictures (folder, sheet::editorLayout(), "layout");
}
