// The built ondrel-host run as a musician runs it, through the built bundle:
// the demo, where it finds the bundle, what it says about levels, tails and
// takes, and what it refuses.
#include "tests/hostcli/ToolRun.h"

#include <cmath>
#include <regex>

using namespace toolrun;

namespace
{
// Seconds of noise at 44.1 kHz, two channels, the same every time.
juce::AudioBuffer<float> noise (double seconds, float level = 0.3f)
{
    juce::Random random (11);
    juce::AudioBuffer<float> buffer (2, (int) (seconds * 44100.0));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, level * (random.nextFloat() * 2.0f - 1.0f));
    return buffer;
}

// A full-scale square wave, which the pan's +3 dB law takes above 0 dBFS.
juce::AudioBuffer<float> fullScaleSquare (double seconds)
{
    juce::AudioBuffer<float> buffer (2, (int) (seconds * 44100.0));
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (ch, i, (i / 220) % 2 == 0 ? 1.0f : -1.0f);
    return buffer;
}

juce::String lineStartingWith (const juce::String& output, const juce::String& start)
{
    juce::StringArray lines;
    lines.addLines (output);
    for (const auto& line : lines)
        if (line.startsWith (start))
            return line;
    return {};
}

juce::int64 clippedCount (const juce::String& output)
{
    std::smatch match;
    const auto text = output.toStdString();
    return std::regex_search (text, match, std::regex ("warning: ([0-9]+) samples clipped"))
               ? std::stoll (match[1].str())
               : 0;
}
} // namespace

TEST (HostToolDemo, RendersTheLoopThroughSeveralProgramsAndSaysWhatEachFileIs)
{
    Folder work ("demo");
    const auto result = run (work.root, { "demo", "out" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Bundle:   " + bundle().getFullPathName())) << result.output;

    const auto loop = read (work / "out/demo-loop.wav");
    EXPECT_EQ (loop.samples.getNumSamples(), 8 * 88200); // eight bars at 120 bpm
    EXPECT_TRUE (result.output.contains ("demo-loop.wav")) << result.output;
    EXPECT_TRUE (result.output.contains ("8 bars of drums and bass at 120 bpm")) << result.output;

    struct Expected
    {
        const char* file;
        const char* program;
        const char* slicing; // the program's own, as the line gives it
        double listeningSeconds; // the first window, at 120 bpm
    };
    const Expected files[] = {
        { "everyday-chop.wav", "\"Everyday Chop\"", "1/8 steps, 8 slices; listens during the first bar", 2.0 },
        { "stutter.wav", "\"Stutter\"", "1/16 steps, 4 slices; listens during the first beat", 0.5 },
        { "breakbeat-cut.wav", "\"Breakbeat Cut\"", "1/16 steps, 16 slices; listens during the first bar", 2.0 },
        { "dusty-loop.wav", "\"Dusty Loop\"", "1/4 steps, 4 slices; listens during the first bar", 2.0 },
        { "echo-trail.wav", "\"Echo Trail\"", "1/8 steps, 8 slices; listens during the first bar", 2.0 },
    };

    for (const auto& expected : files)
    {
        SCOPED_TRACE (expected.file);

        // One line names the file, its program and how long it listens.
        const auto line = lineStartingWith (result.output, juce::String ("  ") + expected.file);
        EXPECT_TRUE (line.contains (expected.program)) << line;
        EXPECT_TRUE (line.contains (expected.slicing)) << line;

        // The loop and the plug-in's tail of 3 s.
        const auto sliced = read (work / ("out/" + juce::String (expected.file)));
        EXPECT_EQ (sliced.samples.getNumSamples(), 8 * 88200 + 3 * 44100);

        // Quiet for the most part while it listens, then the loop chopped
        // up. The window's last slice fades out over what was recorded after
        // it, which in the first window is the song's first milliseconds: when
        // the random order plays that slice early, a few milliseconds of sound
        // come in, and a reverb rolled for it draws a tail from them at about
        // -30 dBFS. How many the listening part has is the take's chance; two
        // raise the RMS of a window of 0.35 s to a fifth of the chopping's.
        const auto chopping = rmsBetween (sliced, expected.listeningSeconds + 0.05, 16.0);
        EXPECT_GT (chopping, 0.1f);
        if (juce::String (expected.file) != "echo-trail.wav") // 80 % wet: the dry part sounds on
        {
            EXPECT_GE (quietShareBetween (sliced, 0.1, expected.listeningSeconds - 0.05, 0.05f), 0.75);
        }
    }

    EXPECT_TRUE (result.output.contains ("listening")) << result.output;
    EXPECT_TRUE (result.output.contains ("new take")) << result.output;
}

TEST (HostToolBundle, ACopiedToolLoadsTheBundleBesideItAndPluginOverridesIt)
{
    Folder work ("copied");
    const auto copy = work / "bin/ondrel-host";
    ASSERT_TRUE (copy.getParentDirectory().createDirectory());
    ASSERT_TRUE (tool().copyFileTo (copy));
    ASSERT_TRUE (copy.setExecutePermission (true));

    // Nothing beside it, and an empty home: nothing to load, and it says how
    // to name one (unless this machine has the bundle installed for everyone).
    const juce::StringArray emptyHome { "HOME=" + (work / "home").getFullPathName() };
    const auto installed = juce::File ("/usr/lib/vst3/Norvane Ondrel.vst3").exists()
                           || juce::File ("/usr/local/lib/vst3/Norvane Ondrel.vst3").exists();
    if (! installed)
    {
        const auto none = run (work.root, { "info" }, copy, emptyHome);
        EXPECT_EQ (none.exitCode, 1) << none.output;
        EXPECT_TRUE (none.output.contains ("--plugin")) << none.output;
        EXPECT_FALSE (none.output.contains (bundle().getFullPathName())) << none.output;
    }

    const auto beside = work / "bin/Norvane Ondrel.vst3";
    ASSERT_TRUE (bundle().createSymbolicLink (beside, true));

    const auto found = run (work.root, { "info" }, copy, emptyHome);
    ASSERT_EQ (found.exitCode, 0) << found.output;
    EXPECT_TRUE (found.output.contains ("Bundle:      " + beside.getFullPathName())) << found.output;

    const auto chosen = run (work.root, { "info", "--plugin", bundle().getFullPathName() }, copy, emptyHome);
    ASSERT_EQ (chosen.exitCode, 0) << chosen.output;
    EXPECT_TRUE (chosen.output.contains ("Bundle:      " + bundle().getFullPathName())) << chosen.output;

    // Its demo goes into the working folder, not into the build tree.
    const auto demo = run (work.root, { "demo" }, copy, emptyHome);
    ASSERT_EQ (demo.exitCode, 0) << demo.output;
    EXPECT_TRUE (demo.output.contains ("Folder:   " + (work / "ondrel-demo").getFullPathName())) << demo.output;
    EXPECT_TRUE ((work / "ondrel-demo/everyday-chop.wav").existsAsFile());
}

TEST (HostToolRender, AnIntegerOutputThatClipsIsReportedAndAFloatOutputKeepsThePeak)
{
    Folder work ("clip");
    write (work / "loud.wav", fullScaleSquare (6.0));
    const juce::StringArray panEverySlice { "--program", "Init",  "--set",    "pan_chance=1", "--set",
                                            "pan_amt=1", "--set", "random=0", "--tail",       "0" };

    auto integerArgs = juce::StringArray { "render", "loud.wav", "out24.wav", "--format", "24" };
    integerArgs.addArray (panEverySlice);
    const auto integer = run (work.root, integerArgs);
    ASSERT_EQ (integer.exitCode, 0) << integer.output;
    EXPECT_GT (clippedCount (integer.output), 10000) << integer.output;
    EXPECT_TRUE (integer.output.contains ("the peak is +3.0 dBFS")) << integer.output;
    EXPECT_LE (read (work / "out24.wav").samples.getMagnitude (0, 6 * 44100), 1.0f);

    auto floatArgs = juce::StringArray { "render", "loud.wav", "out.wav" };
    floatArgs.addArray (panEverySlice);
    const auto floating = run (work.root, floatArgs);
    ASSERT_EQ (floating.exitCode, 0) << floating.output;
    EXPECT_FALSE (floating.output.contains ("clipped")) << floating.output;
    EXPECT_TRUE (floating.output.contains ("32-bit float")) << floating.output;
    const auto kept = read (work / "out.wav");
    EXPECT_NEAR (kept.samples.getMagnitude (0, kept.samples.getNumSamples()), std::sqrt (2.0f), 0.02f);
}

TEST (HostToolRender, TheTailIsRenderedForAsLongAsAsked)
{
    Folder work ("tail");
    write (work / "in.wav", noise (2.0));

    struct Case
    {
        const char* tail; // nullptr: the plug-in's own
        double seconds;
    };
    for (const auto& c : { Case { nullptr, 3.0 }, Case { "0.5", 0.5 }, Case { "0", 0.0 } })
    {
        SCOPED_TRACE (c.tail != nullptr ? c.tail : "default");
        juce::StringArray args { "render", "in.wav", "out.wav", "--program", "Init" };
        if (c.tail != nullptr)
            args.addArray ({ "--tail", c.tail });

        const auto result = run (work.root, args);
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_TRUE (result.output.contains ("a " + juce::String (c.seconds, 2) + " s tail")) << result.output;

        const auto out = read (work / "out.wav");
        EXPECT_EQ (out.samples.getNumSamples(), 2 * 44100 + (int) std::lround (c.seconds * 44100.0));
        if (c.seconds >= 0.5)
        {
            // The slicer goes on replaying what it recorded last.
            EXPECT_GT (rmsBetween (out, 2.0, 2.5), 0.02f);
        }
    }
}

TEST (HostToolRender, AnOutputThatIsTheInputIsRefusedByIdentity)
{
    Folder work ("same");
    write (work / "in.wav", noise (1.0));
    juce::MemoryBlock before;
    ASSERT_TRUE ((work / "in.wav").loadFileAsData (before));

    ASSERT_TRUE ((work / "in.wav").createSymbolicLink (work / "link.wav", true));
    ASSERT_TRUE (work.root.getChildFile ("sub").createDirectory());
    ASSERT_EQ (
        ::link ((work / "in.wav").getFullPathName().toRawUTF8(), (work / "hard.wav").getFullPathName().toRawUTF8()), 0);

    for (const auto* output : { "in.wav", "./in.wav", "sub/../in.wav", "link.wav", "hard.wav" })
    {
        SCOPED_TRACE (output);
        const auto result = run (work.root, { "render", "in.wav", output });
        EXPECT_EQ (result.exitCode, 1) << result.output;
        EXPECT_TRUE (result.output.contains ("is the input file")) << result.output;

        juce::MemoryBlock after;
        ASSERT_TRUE ((work / "in.wav").loadFileAsData (after));
        EXPECT_TRUE (after == before);
    }

    // Nothing was left behind but the files made here.
    EXPECT_EQ (work.root.findChildFiles (juce::File::findFiles, false).size(), 3);
}

TEST (HostToolSettings, ChoicesAreTakenByTextOrByPositionAndShownWithUnits)
{
    Folder work ("choices");

    struct Case
    {
        const char* set;
        const char* shown;
    };
    const Case cases[] = {
        { "slices=8", "slices 8," }, { "slices=4", "slices 4," }, { "slices=#3", "slices 6," },
        { "freq=1/4", "freq 1/4," }, { "freq=#3", "freq 1/8," },  { "smooth=12ms", "smooth 12.0 ms" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.set);
        const auto saved = run (work.root, { "state", "save", "s.state", "--set", c.set });
        ASSERT_EQ (saved.exitCode, 0) << saved.output;

        const auto shown = run (work.root, { "state", "show", "s.state" });
        ASSERT_EQ (shown.exitCode, 0) << shown.output;
        EXPECT_TRUE (shown.output.contains (c.shown)) << shown.output;
        EXPECT_FALSE (shown.output.contains ("0000")) << shown.output; // no raw floats
        EXPECT_TRUE (shown.output.contains ("Smooth")) << shown.output; // the table of every parameter
    }

    const auto refused = run (work.root, { "state", "save", "s.state", "--set", "slices=5" });
    EXPECT_EQ (refused.exitCode, 1);
    EXPECT_TRUE (refused.output.contains ("2, 3, 4, 6, 8, 12, 16") && refused.output.contains ("#0 to #6"))
        << refused.output;

    // info shows both forms.
    const auto info = run (work.root, { "info" });
    EXPECT_TRUE (info.output.contains ("slices: 2 (#0), 3 (#1), 4 (#2), 6 (#3), 8 (#4), 12 (#5), 16 (#6)"))
        << info.output;
    EXPECT_TRUE (info.output.contains ("5.0 ms")) << info.output;
}

TEST (HostToolCommandLine, ShortOptionsWorkAndMistakesAreNamed)
{
    Folder work ("options");
    write (work / "in.wav", noise (1.0));

    const auto shortForms =
        run (work.root, { "render", "in.wav", "out.wav", "-t", "90", "-p", "2", "-s", "mix=0.5", "-f", "24" });
    ASSERT_EQ (shortForms.exitCode, 0) << shortForms.output;
    EXPECT_TRUE (shortForms.output.contains ("Program:  2 \"Stutter\"")) << shortForms.output;
    // The program's own values, which the plug-in reports after the choice,
    // with the value set after it.
    EXPECT_TRUE (
        shortForms.output.contains ("Slicer:   freq 1/16, lock On, length 1/16, slices 4, random 0.40, mix 0.50"))
        << shortForms.output;
    EXPECT_TRUE (shortForms.output.contains ("double 0.60/0.70")) << shortForms.output;
    EXPECT_TRUE (shortForms.output.contains ("24-bit")) << shortForms.output;
    EXPECT_TRUE (shortForms.output.contains ("Takes:")) << shortForms.output; // Stutter rolls its effects

    struct Case
    {
        juce::StringArray args;
        const char* message;
    };
    const Case mistakes[] = {
        { { "render", "in.wav", "out.wav", "-tempo", "120" }, "two dashes, --tempo" },
        { { "render", "in.wav", "out.wav", "-x" }, "unknown option -x" },
        { { "render", "in.wav", "no/such/folder/out.wav" }, "--mkdir" },
        { { "render", "in.wav", "out.wav", "--format", "8" }, "float, 24 or 16" },
        { { "render", "in.wav", "out.wav", "--tail", "-1" }, "--tail must be" },
    };
    for (const auto& c : mistakes)
    {
        SCOPED_TRACE (c.args.joinIntoString (" "));
        const auto result = run (work.root, c.args);
        EXPECT_EQ (result.exitCode, 1);
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
    }
    EXPECT_FALSE ((work / "no").exists());

    const auto made = run (work.root, { "render", "in.wav", "new/out.wav", "--mkdir", "--tail", "0" });
    ASSERT_EQ (made.exitCode, 0) << made.output;
    EXPECT_TRUE ((work / "new/out.wav").existsAsFile());
}

TEST (HostToolSliceExport, TheSliceOfTheLastCaptureIsExportedAndItsPathPrintedLast)
{
    Folder work ("export");
    write (work / "in.wav", noise (3.0));

    const auto result = run (work.root, { "export-slice", "in.wav", "2", "--program", "Init" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_TRUE (result.output.contains ("Bundle:   " + bundle().getFullPathName())) << result.output;

    juce::StringArray lines;
    lines.addLines (result.output.trimEnd());
    const juce::File exported (lines[lines.size() - 1]);
    ASSERT_TRUE (exported.existsAsFile()) << result.output;

    // No tail by default: the last capture holds the input, not silence.
    const auto slice = read (exported);
    EXPECT_GT (slice.samples.getRMSLevel (0, 0, slice.samples.getNumSamples()), 0.05f);
    exported.deleteFile();
}
