#include "core/SliceExport.h"
#include "tests/core/SliceExportRig.h"

#include <juce_core/juce_core.h>

// The export's defences in a temporary folder that other users share: on
// POSIX systems only, where that folder is shared.
#if ! JUCE_WINDOWS

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace exporttest;

constexpr int exportedIndex = 1;
const char* const firstName = "Tessel Slice 2.wav";

// Everything under a folder by relative path: each entry's kind, mode and
// owner, a file's content and a link's target. Links are never followed.
using Snapshot = std::map<std::string, std::string>;

void addEntries (const std::string& root, const std::string& relative, Snapshot& entries)
{
    auto* directory = ::opendir ((root + relative).c_str());
    if (directory == nullptr)
        return;

    while (const auto* entry = ::readdir (directory))
    {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;

        const auto path = relative + "/" + name;
        struct stat info
        {
        };
        if (::lstat ((root + path).c_str(), &info) != 0)
            continue;

        auto description = std::to_string (info.st_mode & 07777) + " uid " + std::to_string (info.st_uid) + " ";
        if (S_ISLNK (info.st_mode))
        {
            char target[4096] = {};
            const auto length = ::readlink ((root + path).c_str(), target, sizeof (target) - 1);
            description += "link to " + std::string (target, (size_t) std::max<ssize_t> (0, length));
        }
        else if (S_ISDIR (info.st_mode))
        {
            description += "folder";
            addEntries (root, path, entries);
        }
        else if (S_ISREG (info.st_mode))
        {
            description += "file: " + juce::File (root + path).loadFileAsString().toStdString();
        }
        else
        {
            description += "other";
        }

        entries[path] = description;
    }

    ::closedir (directory);
}

Snapshot snapshotOf (const juce::File& folder)
{
    Snapshot entries;
    addEntries (folder.getFullPathName().toStdString(), {}, entries);
    return entries;
}

// A shared temporary folder ("shared", sticky and writable by all, as /tmp
// is) beside a folder of someone else's ("elsewhere") that holds a file and
// an empty folder for links to aim at.
struct Scene
{
    Scene()
    {
        shared.createDirectory();
        ::chmod (shared.getFullPathName().toRawUTF8(), 01777);
        elsewhere.getChildFile ("target").createDirectory();
        elsewhere.getChildFile ("victim.wav").replaceWithText ("someone else's audio");
    }

    ~Scene()
    {
        if (mounted)
            ::umount2 (shared.getFullPathName().toRawUTF8(), MNT_DETACH);
    }

    juce::File ours() const { return shared.getChildFile (sliceexport::folderName); }
    std::string oursPath() const { return ours().getFullPathName().toStdString(); }
    std::string elsewherePath (const char* name) const
    {
        return elsewhere.getChildFile (name).getFullPathName().toStdString();
    }

    bool makeOurs (mode_t mode) const
    {
        return ::mkdir (oursPath().c_str(), 0700) == 0 && ::chmod (oursPath().c_str(), mode) == 0;
    }

    bool link (const std::string& target, const std::string& path) const
    {
        return ::symlink (target.c_str(), path.c_str()) == 0;
    }

    std::string inOurs (const char* name) const { return oursPath() + "/" + name; }

    TempFolder root;
    juce::File shared = root.get().getChildFile ("shared");
    juce::File elsewhere = root.get().getChildFile ("elsewhere");
    bool mounted = false;
    long fileSizeLimit = -1; // bytes a file may grow to during the export; -1 for no limit
};

// Lets no file of this process grow beyond a size while it lives, as a full
// disk would: the write past it fails (with SIGXFSZ ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit (long bytes)
    {
        if (bytes < 0)
            return;

        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        ::getrlimit (RLIMIT_FSIZE, &previous);
        auto limited = previous;
        limited.rlim_cur = (rlim_t) bytes;
        active = ::setrlimit (RLIMIT_FSIZE, &limited) == 0;
    }

    ~FileSizeLimit()
    {
        if (active)
            ::setrlimit (RLIMIT_FSIZE, &previous);
        if (previousHandler != SIG_ERR)
            std::signal (SIGXFSZ, previousHandler);
    }

    bool isActive() const noexcept { return active; }

private:
    rlimit previous {};
    void (*previousHandler) (int) = SIG_ERR;
    bool active = false;
};

struct UnsafeCase
{
    std::string what;
    std::function<bool (Scene&)> arrange; // false: cannot be set up on this machine
    std::string written; // the name the slice is written under; empty: nothing is written
};
} // namespace

TEST (SliceExportSafety, NeverWritesOutsideItsOwnPrivateFolder)
{
    // A slice of one second, long enough to need several writes.
    SliceEngine engine;
    ASSERT_TRUE (engine.prepare (44100.0, 512));
    fillRing (engine, 31);
    publishWindow (engine, 1000, 44100, 2);

    juce::int64 wholeFile = 0;
    {
        TempFolder reference;
        wholeFile = juce::File (sliceexport::exportSlice (engine, exportedIndex, reference.get())).getSize();
        ASSERT_GT (wholeFile, 44100 * 6);
    }

    std::vector<UnsafeCase> cases {
        { "our folder is a link to a folder elsewhere",
          [] (Scene& s) { return s.link (s.elsewherePath ("target"), s.oursPath()); },
          {} },
        { "our folder is a dangling link",
          [] (Scene& s) { return s.link (s.elsewherePath ("missing"), s.oursPath()); },
          {} },
        { "our folder is a file", [] (Scene& s) { return s.ours().replaceWithText ("not a folder"); }, {} },
        { "our folder belongs to another user",
          [] (Scene& s) { return s.makeOurs (0700) && ::chown (s.oursPath().c_str(), 65534, 65534) == 0; },
          {} },
        { "our folder is writable by others", [] (Scene& s) { return s.makeOurs (0777); }, {} },
        { "our folder is writable by its group", [] (Scene& s) { return s.makeOurs (0770); }, {} },
        { "our folder is shared as the temporary folder is (sticky, writable by all)",
          [] (Scene& s) { return s.makeOurs (01777); },
          {} },
        { "the first name is a dangling link out of the folder",
          [] (Scene& s) { return s.makeOurs (0700) && s.link (s.elsewherePath ("planted.wav"), s.inOurs (firstName)); },
          "Tessel Slice 2(2).wav" },
        { "the first name is a link to someone else's file",
          [] (Scene& s) { return s.makeOurs (0700) && s.link (s.elsewherePath ("victim.wav"), s.inOurs (firstName)); },
          "Tessel Slice 2(2).wav" },
        { "the first name is an earlier export",
          [] (Scene& s)
          { return s.makeOurs (0700) && s.ours().getChildFile (firstName).replaceWithText ("an earlier export"); },
          "Tessel Slice 2(2).wav" },
        { "the first name is a FIFO",
          [] (Scene& s) { return s.makeOurs (0700) && ::mkfifo (s.inOurs (firstName).c_str(), 0600) == 0; },
          "Tessel Slice 2(2).wav" },
        { "the first names are a file, a folder and a dangling link",
          [] (Scene& s)
          {
              return s.makeOurs (0700) && s.ours().getChildFile (firstName).replaceWithText ("an earlier export")
                     && ::mkdir (s.inOurs ("Tessel Slice 2(2).wav").c_str(), 0700) == 0
                     && s.link (s.elsewherePath ("planted.wav"), s.inOurs ("Tessel Slice 2(3).wav"));
          },
          "Tessel Slice 2(4).wav" },
        { "the disk is full (a 64 KiB tmpfs)",
          [] (Scene& s)
          {
              s.mounted =
                  ::mount ("tmpfs", s.shared.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=64k,mode=1777") == 0;
              return s.mounted && s.makeOurs (0700);
          },
          {} },
    };

    // A disk that fills up at each stage of the file: before the header is
    // out, within it, right after it, at the first buffer, within the audio
    // and at the very last byte.
    for (const long limit : { 0L, 60L, 104L, 32768L, 100000L, (long) wholeFile - 1 })
        cases.push_back ({ "the disk is full after " + std::to_string (limit) + " bytes",
                           [limit] (Scene& s)
                           {
                               s.fileSizeLimit = limit;
                               return s.makeOurs (0700);
                           },
                           {} });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Scene scene;
        if (! c.arrange (scene))
        {
            std::cout << "[ SKIPPED  ] " << c.what << ": cannot be set up here (" << std::strerror (errno) << ")\n";
            continue;
        }

        const auto before = snapshotOf (scene.root.get());
        juce::String path;
        {
            const FileSizeLimit limit (scene.fileSizeLimit);
            ASSERT_EQ (limit.isActive(), scene.fileSizeLimit >= 0);
            path = sliceexport::exportSlice (engine, exportedIndex, scene.shared);
        }
        auto after = snapshotOf (scene.root.get());

        if (c.written.empty())
        {
            EXPECT_TRUE (path.isEmpty()) << path;
        }
        else
        {
            EXPECT_EQ (path, scene.ours().getChildFile (c.written).getFullPathName());
            const auto key = "/shared/" + std::string (sliceexport::folderName) + "/" + c.written;
            const auto added = after.find (key);
            ASSERT_NE (added, after.end());
            EXPECT_EQ (
                added->second.rfind (std::to_string (0600) + " uid " + std::to_string (::geteuid()) + " file: RIFF", 0),
                0u)
                << "a file of our own, mode 0600";
            EXPECT_EQ (juce::File (path).getSize(), wholeFile);
            after.erase (added);
        }

        // Nothing else changed: no file left behind, none written or
        // truncated elsewhere, no link followed.
        EXPECT_EQ (after, before);
    }
}

#endif
