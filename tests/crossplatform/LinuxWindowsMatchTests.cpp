// The Linux build and the Windows build (ondrel-host.exe and its bundle, run
// under Wine) are one plug-in: the same input and settings render the same
// samples, and a state saved by either loads in the other and saves again to
// the same bytes. Both tools run as a musician runs them, in a folder of the
// test's own and with file names relative to it, so that no path has to be
// translated between the two systems.
//
// Run by the Windows tree's ctest, which names that tree in
// ONDREL_WINDOWS_TREE and runs inside an X session for Wine.
#include "tests/hostcli/ToolRun.h"

#include "tools/signals/Signals.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdlib>

using namespace toolrun;

namespace
{
juce::File windowsTree()
{
    const auto* tree = std::getenv ("ONDREL_WINDOWS_TREE");
    return tree != nullptr && *tree != '\0' ? juce::File (tree) : juce::File();
}

// Runs the Windows ondrel-host.exe through tests/windows/wine.sh in `folder`.
Result runOnWindows (const juce::File& folder, const juce::StringArray& arguments)
{
    juce::StringArray command { ONDREL_WINE_RUNNER, windowsTree().getFullPathName(),
                                windowsTree().getChildFile ("tools/host/ondrel-host.exe").getFullPathName() };
    command.addArray (arguments);
    return run (folder, command, juce::File ("/bin/bash"));
}

class LinuxAndWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (windowsTree() == juce::File())
            GTEST_SKIP() << "ONDREL_WINDOWS_TREE names no Windows build tree";
        ASSERT_TRUE (windowsTree().getChildFile ("tools/host/ondrel-host.exe").existsAsFile());
    }
};

// Windows' console writes CR LF: the text without the CRs.
juce::String plain (const juce::String& output) { return output.removeCharacters ("\r"); }

juce::AudioBuffer<float> drumLoop (double sampleRate, double bpm, double seconds)
{
    const auto signal = signalgen::makeDrumLoop ((int) (seconds * sampleRate), sampleRate, bpm);
    juce::AudioBuffer<float> buffer (2, signal.numFrames());
    for (int i = 0; i < signal.numFrames(); ++i)
    {
        buffer.setSample (0, i, signal.left[(size_t) i]);
        buffer.setSample (1, i, signal.right[(size_t) i]);
    }
    return buffer;
}

float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (ch, i) - b.getSample (ch, i)));
    return largest;
}

// Settings under which a render is the same in every run: slices in order
// (random 0) and only effects whose settings are not rolled at random, at
// chance 0 or 1 (pan, filter and flutter draw their direction, type or phase).
struct RenderCase
{
    const char* name;
    double sampleRate;
    double bpm;
    int block;
    juce::StringArray settings;
};

const RenderCase renderCases[] = {
    { "in order, no effects", 44100.0, 120.0, 512, { "-p", "0", "--set", "random=0" } },
    { "every steady effect, feedback and a dry part", 48000.0, 96.0, 128, { "-p",    "0",
                                                                            "--set", "random=0",
                                                                            "--set", "double_chance=1",
                                                                            "--set", "stretch_chance=1",
                                                                            "--set", "reverse_chance=1",
                                                                            "--set", "reverb_chance=1",
                                                                            "--set", "tape_chance=1",
                                                                            "--set", "crush_chance=1",
                                                                            "--set", "feedback=0.5",
                                                                            "--set", "mix=0.7" } },
    { "a factory program with its chances at 0 or 1, odd blocks",
      96000.0,
      140.0,
      1000,
      { "-p",    "Breakbeat Cut",    "--set", "random=0",        "--set", "double_chance=1",
        "--set", "stretch_chance=0", "--set", "pan_chance=0",    "--set", "reverse_chance=0",
        "--set", "reverb_chance=0",  "--set", "filter_chance=0", "--set", "flutter_chance=0",
        "--set", "tape_chance=1",    "--set", "crush_chance=0" } },
};
} // namespace

TEST_F (LinuxAndWindows, RenderTheSameSamples)
{
    for (const auto& rendering : renderCases)
    {
        SCOPED_TRACE (rendering.name);
        Folder work ("match-render");
        write (work / "in.wav", drumLoop (rendering.sampleRate, rendering.bpm, 6.0), rendering.sampleRate);

        juce::StringArray arguments { "--tempo", juce::String (rendering.bpm),
                                      "--block", juce::String (rendering.block),
                                      "--tail",  "1" };
        arguments.addArray (rendering.settings);
        const auto render = [&] (const juce::String& output, bool onWindows)
        {
            juce::StringArray command { "render", "in.wav", output };
            command.addArray (arguments);
            return onWindows ? runOnWindows (work.root, command) : run (work.root, command);
        };

        const auto fromLinux = render ("linux.wav", false);
        ASSERT_EQ (fromLinux.exitCode, 0) << fromLinux.output;
        const auto again = render ("linux-again.wav", false);
        ASSERT_EQ (again.exitCode, 0) << again.output;
        const auto fromWindows = render ("windows.wav", true);
        ASSERT_EQ (fromWindows.exitCode, 0) << fromWindows.output;

        const auto expected = read (work / "linux.wav");
        // The settings make a render steady, else comparing the two builds says nothing.
        ASSERT_EQ (largestDifference (expected.samples, read (work / "linux-again.wav").samples), 0.0f);
        // And the plug-in did its work: the input does not come out as it went in.
        ASSERT_GT (expected.samples.getMagnitude (0, expected.samples.getNumSamples()), 0.1f);

        const auto actual = read (work / "windows.wav");
        EXPECT_EQ (actual.sampleRate, expected.sampleRate);
        ASSERT_EQ (actual.samples.getNumChannels(), expected.samples.getNumChannels());
        ASSERT_EQ (actual.samples.getNumSamples(), expected.samples.getNumSamples());
        EXPECT_LE (largestDifference (expected.samples, actual.samples), 1.0e-6f);
    }
}

TEST_F (LinuxAndWindows, AStateSavedByEitherLoadsInTheOtherAndSavesTheSameBytes)
{
    struct StateCase
    {
        const char* name;
        bool savedOnWindows;
        juce::StringArray settings;
    };
    const StateCase cases[] = {
        { "saved on Linux", false, { "--program", "Dusty Loop", "--set", "mix=0.5", "--set", "slices=12" } },
        { "saved on Windows", true, { "--program", "3", "--set", "feedback=0.25", "--set", "smooth=12ms" } },
    };

    for (const auto& saved : cases)
    {
        SCOPED_TRACE (saved.name);
        Folder work ("match-state");
        const auto save = [&] (bool onWindows, const juce::StringArray& arguments)
        { return onWindows ? runOnWindows (work.root, arguments) : run (work.root, arguments); };

        juce::StringArray first { "state", "save", "first.state" };
        first.addArray (saved.settings);
        const auto made = save (saved.savedOnWindows, first);
        ASSERT_EQ (made.exitCode, 0) << made.output;

        const auto loaded = save (! saved.savedOnWindows, { "state", "save", "again.state", "--state", "first.state" });
        ASSERT_EQ (loaded.exitCode, 0) << loaded.output;

        juce::MemoryBlock before, after;
        ASSERT_TRUE ((work / "first.state").loadFileAsData (before));
        ASSERT_TRUE ((work / "again.state").loadFileAsData (after));
        EXPECT_GT (before.getSize(), 0u);
        EXPECT_TRUE (before == after) << before.getSize() << " bytes saved, " << after.getSize() << " after a re-save";

        // Both read the file as the same program and settings (the lines naming
        // the bundle and the file give their own paths).
        const auto shownHere = run (work.root, { "state", "show", "first.state" });
        const auto shownThere = runOnWindows (work.root, { "state", "show", "first.state" });
        ASSERT_EQ (shownHere.exitCode, 0) << shownHere.output;
        ASSERT_EQ (shownThere.exitCode, 0) << shownThere.output;
        const auto withoutPaths = [] (const juce::String& output)
        {
            juce::StringArray lines;
            lines.addLines (plain (output));
            for (int i = lines.size(); --i >= 0;)
                if (lines[i].startsWith ("Bundle:") || lines[i].startsWith ("State:"))
                    lines.remove (i);
            return lines.joinIntoString ("\n");
        };
        EXPECT_EQ (withoutPaths (shownHere.output), withoutPaths (shownThere.output));
    }
}

TEST_F (LinuxAndWindows, TheEditorOpensAndIsCapturedAtTheSameSize)
{
    Folder work ("match-screenshot");
    const juce::StringArray arguments { "--program", "Everyday Chop", "--seconds", "2" };

    juce::StringArray linuxCommand { "screenshot", "linux.png" }, windowsCommand { "screenshot", "windows.png" };
    linuxCommand.addArray (arguments);
    windowsCommand.addArray (arguments);
    const auto fromLinux = run (work.root, linuxCommand);
    ASSERT_EQ (fromLinux.exitCode, 0) << fromLinux.output;
    const auto fromWindows = runOnWindows (work.root, windowsCommand);
    ASSERT_EQ (fromWindows.exitCode, 0) << fromWindows.output;

    const auto expected = juce::ImageFileFormat::loadFrom (work / "linux.png");
    const auto actual = juce::ImageFileFormat::loadFrom (work / "windows.png");
    ASSERT_TRUE (actual.isValid());
    EXPECT_EQ (actual.getBounds(), expected.getBounds());

    // The window shows the editor as Linux shows it: nearly every sampled
    // pixel is within 24 levels, summed over its channels, of the Linux
    // picture's (text of the same size included; the slice strip shows each
    // take's own capture).
    int near = 0, total = 0;
    for (int y = 0; y < actual.getHeight() && y < expected.getHeight(); y += 4)
        for (int x = 0; x < actual.getWidth() && x < expected.getWidth(); x += 4, ++total)
        {
            const auto a = actual.getPixelAt (x, y), e = expected.getPixelAt (x, y);
            near += std::abs (a.getRed() - e.getRed()) + std::abs (a.getGreen() - e.getGreen())
                                + std::abs (a.getBlue() - e.getBlue())
                            <= 24
                        ? 1
                        : 0;
        }
    EXPECT_GT (near, total * 98 / 100) << near << " of " << total << " sampled pixels near the Linux picture";

    // Kept for a person to look at.
    if (const auto* folder = std::getenv ("ONDREL_PICTURES_DIR"))
    {
        const juce::File pictures (folder);
        pictures.createDirectory();
        (work / "linux.png").copyFileTo (pictures.getChildFile ("screenshot-linux.png"));
        (work / "windows.png").copyFileTo (pictures.getChildFile ("screenshot-windows.png"));
    }
}
