#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Files that only this user can reach, for the slice export: a folder of the
// user's own inside a folder that other users may share (the temporary
// folder), and files created in it under names nobody else can have planted.
//
// On POSIX systems the folder is created private (0700), an existing one is
// used only when it is a real folder (not a link) owned by this user that
// nobody else may write to, and each file is created exclusively (0600, no
// following of links) and written through the descriptor that created it, so
// that an existing file or link is never opened, truncated or appended to.
// On Windows, whose temporary folder is the user's own, the folder and files
// are plain juce::File ones.
namespace privatefiles
{
// What a written file turned out to be, filled in when its stream is
// destroyed: whether every write, the final flush and the close succeeded,
// and the file's size on disk then.
struct WriteReport
{
    bool ok = false;
    juce::int64 finalSize = -1;
};

enum class Outcome
{
    created,
    nameTaken, // something of that name exists: a file, a folder, a link (even a dangling one)
    failed
};

struct NewFile
{
    Outcome outcome = Outcome::failed;
    std::unique_ptr<juce::OutputStream> stream; // only when created
};

class PrivateFolder
{
public:
    // The folder `name` inside parent, created when missing (with parent).
    PrivateFolder (const juce::File& parent, const juce::String& name);
    ~PrivateFolder();

    // False when the folder could not be made or is not safe to write into.
    bool isUsable() const noexcept { return usable; }
    const juce::File& getFile() const noexcept { return folder; }

    // Creates the file fileName (a plain name, no separators) in the folder,
    // only when nothing of that name exists. The stream buffers 32 KiB, fails
    // every write after the first one that failed, and fills in report when
    // it is destroyed; report must outlive it.
    NewFile createFile (const juce::String& fileName, WriteReport& report);

    // Removes a file that createFile made.
    void removeFile (const juce::String& fileName);

private:
    juce::File folder;
    bool usable = false;
    [[maybe_unused]] int descriptor = -1; // the open folder, on POSIX systems only

    JUCE_DECLARE_NON_COPYABLE (PrivateFolder)
};
} // namespace privatefiles
