/*
 * Saves an image as a PNG, first deleting any old file and creating the parent folder.
 */
#include "testsupport/sheet/PictureFiles.h"

namespace sheet
{
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace sheet
