// Where the tool finds its bundle and demo folder, and the checks on the
// files it is asked to write.
#include "tools/host/OutputFiles.h"
#include "tools/host/PluginLocation.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
// The bundle's name, its path from the tool's folder in a build tree, and the path from the tool's
// folder up to the build tree; from build/tools/host, "../.." reaches build.
const pluginlocation::Layout layout { "Norvane Ondrel.vst3", "../../Ondrel_artefacts/Release/VST3/Norvane Ondrel.vst3",
                                      "../.." };

// A fresh folder of its own for each test.
struct ScratchTree
{
    // The process id keeps parallel test runs apart; deleting first clears anything left from an
    // earlier run.
    ScratchTree()
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("ondrel-tool-files-" + juce::String ((int) getpid()));
        root.deleteRecursively();
        root.createDirectory();
    }
    // Removes the whole tree, so each test leaves nothing behind.
    ~ScratchTree() { root.deleteRecursively(); }

    // Makes any missing parent folders first, then writes the text, "x" when none is given.
    juce::File file (const juce::String& path, const juce::String& text = "x") const
    {
        const auto result = root.getChildFile (path);
        result.getParentDirectory().createDirectory();
        result.replaceWithText (text);
        return result;
    }

    juce::File folder (const juce::String& path) const
    {
        const auto result = root.getChildFile (path);
        result.createDirectory();
        return result;
    }

    juce::File root;
};
} // namespace

TEST (PluginLocation, ABuildTreeFindsItsOwnBundleAndACopiedToolDoesNot)
{
    ScratchTree tree;
    const auto builtTool = tree.file ("build/tools/host/ondrel-host");
    // The cache file marks the build folder as a build tree, as the build-tree checks below
    // expect.
    tree.file ("build/CMakeCache.txt");
    const auto builtBundle = tree.folder ("build/Ondrel_artefacts/Release/VST3/Norvane Ondrel.vst3");

    ASSERT_TRUE (pluginlocation::findBundle (builtTool, layout).has_value());
    EXPECT_EQ (*pluginlocation::findBundle (builtTool, layout), builtBundle);
    EXPECT_EQ (pluginlocation::buildTreeOf (builtTool, layout), tree.root.getChildFile ("build"));
    // In a build tree the demo folder is inside it; a copied tool gets ondrel-demo under the
    // folder given instead.
    EXPECT_EQ (pluginlocation::defaultDemoFolder (builtTool, tree.root, layout), tree.root.getChildFile ("build/demo"));

    // Copied elsewhere, the tool looks beside itself and in the VST3 folders,
    // never in the tree it was built in.
    const auto copiedTool = tree.file ("bin/ondrel-host");
    // No candidate may point into the build folder once the tool sits elsewhere.
    for (const auto& candidate : pluginlocation::bundleCandidates (copiedTool, layout))
        EXPECT_FALSE (candidate.isAChildOf (tree.root.getChildFile ("build"))) << candidate.getFullPathName();
    EXPECT_FALSE (pluginlocation::buildTreeOf (copiedTool, layout).has_value());
    EXPECT_EQ (pluginlocation::defaultDemoFolder (copiedTool, tree.root.getChildFile ("work"), layout),
               tree.root.getChildFile ("work/ondrel-demo"));

    // A bundle beside the tool comes first, even inside a build tree.
    const auto besideBuilt = tree.folder ("build/tools/host/Norvane Ondrel.vst3");
    EXPECT_EQ (*pluginlocation::findBundle (builtTool, layout), besideBuilt);
    const auto besideCopy = tree.folder ("bin/Norvane Ondrel.vst3");
    EXPECT_EQ (*pluginlocation::findBundle (copiedTool, layout), besideCopy);
}

TEST (PluginLocation, TheUsersAndTheSystemsVst3FoldersFollowInThatOrder)
{
    const auto candidates = pluginlocation::bundleCandidates (juce::File ("/opt/tools/ondrel-host"), layout);
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    // Five candidates in order: beside the tool, the build path taken from the tool's folder, the
    // user's VST3 folder, then /usr/local/lib/vst3 and /usr/lib/vst3.
    ASSERT_EQ (candidates.size(), 5);
    EXPECT_EQ (candidates[0], juce::File ("/opt/tools/Norvane Ondrel.vst3"));
    // "../.." from /opt/tools climbs to the root, so the build path starts there.
    EXPECT_EQ (candidates[1], juce::File ("/Ondrel_artefacts/Release/VST3/Norvane Ondrel.vst3"));
    EXPECT_EQ (candidates[2], home.getChildFile (".vst3/Norvane Ondrel.vst3"));
    EXPECT_EQ (candidates[3], juce::File ("/usr/local/lib/vst3/Norvane Ondrel.vst3"));
    EXPECT_EQ (candidates[4], juce::File ("/usr/lib/vst3/Norvane Ondrel.vst3"));
}

TEST (OutputFiles, TheSameFileIsKnownByIdentityNotByName)
{
    ScratchTree tree;
    const auto input = tree.file ("in.wav", "audio");
    // Equal bytes do not make the same file; only the file's identity does.
    const auto twin = tree.file ("twin.wav", "audio"); // the same bytes, another file
    const auto symbolic = tree.root.getChildFile ("link.wav");
    ASSERT_TRUE (input.createSymbolicLink (symbolic, true));
    const auto hard = tree.root.getChildFile ("hard.wav");
    // A POSIX hard link: a second name for the very same file.
    ASSERT_EQ (::link (input.getFullPathName().toRawUTF8(), hard.getFullPathName().toRawUTF8()), 0);
    // The ".." goes through sub and back, naming in.wav by another path.
    const auto viaDots = tree.folder ("sub").getChildFile ("../in.wav");

    struct Case
    {
        const char* name;
        juce::File other;
        bool same;
    };
    const Case cases[] = {
        { "the same name", input, true },
        { "through a symbolic link", symbolic, true },
        { "a hard link", hard, true },
        { "a path through another folder", viaDots, true },
        { "another file of the same bytes", twin, false },
        { "a file that does not exist", tree.root.getChildFile ("new.wav"), false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Checked both ways round, as the answer must not depend on the order.
        EXPECT_EQ (outputfiles::isSameFile (c.other, input), c.same);
        EXPECT_EQ (outputfiles::isSameFile (input, c.other), c.same);
    }
}

TEST (OutputFiles, AMissingFolderIsMadeOnlyWhenAsked)
{
    ScratchTree tree;
    // Starts true, so the call must be seen to set it false.
    bool created = true;
    juce::String error;

    // The root folder exists, so nothing is made and the call succeeds.
    EXPECT_TRUE (outputfiles::prepareFolderFor (tree.root.getChildFile ("out.wav"), false, created, error));
    EXPECT_FALSE (created);

    const auto nested = tree.root.getChildFile ("new/deeper/out.wav");
    // Two missing levels without permission fail, name the --mkdir option and create nothing.
    EXPECT_FALSE (outputfiles::prepareFolderFor (nested, false, created, error));
    EXPECT_TRUE (error.contains ("--mkdir")) << error;
    EXPECT_FALSE (tree.root.getChildFile ("new").exists());

    // With permission both missing levels are made at once and created reports it.
    EXPECT_TRUE (outputfiles::prepareFolderFor (nested, true, created, error)) << error;
    EXPECT_TRUE (created);
    EXPECT_TRUE (nested.getParentDirectory().isDirectory());

    // A file in the place of the folder cannot be made into one.
    const auto plain = tree.file ("plain");
    error = {};
    // A plain file where the folder should be fails even with permission, with a "not a folder"
    // message.
    EXPECT_FALSE (outputfiles::prepareFolderFor (plain.getChildFile ("out.wav"), true, created, error));
    EXPECT_TRUE (error.contains ("not a folder")) << error;
}
