/*
 * Checks output paths before anything is written. isSameFile compares file identity, by device and
 * inode where stat exists and by full name on Windows. prepareFolderFor makes sure the parent
 * folder exists, creating it only on request and reporting each refusal in error.
 */
#include "tools/host/OutputFiles.h"

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#endif

namespace outputfiles
{
bool isSameFile (const juce::File& a, const juce::File& b)
{
#if JUCE_WINDOWS
    // No inode numbers there: the full names stand in for the identity.
    return a.exists() && a == b;
#else
    // stat follows links: both names lead to the same device and inode.
    struct stat first
    {
    }, second {};
    // Both stat calls must succeed, so a missing file on either side gives false.
    return stat (a.getFullPathName().toRawUTF8(), &first) == 0 && stat (b.getFullPathName().toRawUTF8(), &second) == 0
           && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
#endif
}

bool prepareFolderFor (const juce::File& file, bool createMissing, bool& created, juce::String& error)
{
    created = false;
    const auto folder = file.getParentDirectory();

    if (folder.isDirectory())
        return true;

    // Something at the folder's path that is not a folder is refused rather than replaced.
    if (folder.exists())
    {
        error = "not a folder: " + folder.getFullPathName() + " (for " + file.getFullPathName() + ")";
        return false;
    }

    if (! createMissing)
    {
        error = "no folder " + folder.getFullPathName() + " (for " + file.getFullPathName()
                + "): create it first, or add --mkdir";
        return false;
    }

    if (const auto result = folder.createDirectory(); result.failed())
    {
        error = "cannot create the folder " + folder.getFullPathName() + ": " + result.getErrorMessage();
        return false;
    }

    created = true;
    return true;
}
} // namespace outputfiles
