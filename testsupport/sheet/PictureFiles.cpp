#include "PictureFiles.h"

namespace sheet
{
juce::File previewFolder()
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("ONDREL_PICTURES_DIR", {});
    return folder.isEmpty() ? juce::File() : juce::File::getCurrentWorkingDirectory().getChildFile (folder);
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    file.getParentDirectory().createDirectory();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace sheet
