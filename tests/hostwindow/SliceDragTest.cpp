#include "tests/ExpectedEditorLayout.h"
#include "tests/hostwindow/DropTargetProcess.h"
#include "tests/hostwindow/HostWindowSupport.h"
#include "tests/window/WindowTestSupport.h"
#include "tools/host/SliceExportClient.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

// Dragging a slice out of the plug-in's strip as a user does into a DAW: the
// built bundle's editor in a real window, the mouse driven by xdotool, and a
// drop target in a process of its own that takes the file through XDND. The
// plug-in's drag runs on its own JUCE, which the host's message loop turns,
// so the loop keeps turning while the mouse moves.
namespace
{
using messageloop::pumpFor;
using messageloop::pumpUntil;

bool moveMouseTo (juce::Point<int> onScreen)
{
    return windowtest::xdotool ({ "mousemove", "--sync", juce::String (onScreen.x), juce::String (onScreen.y) }) == 0;
}

// The left button, held from press to release and let go on every path, so
// a failed test leaves no button down for the next.
class LeftButton
{
public:
    ~LeftButton()
    {
        if (down)
            release();
    }

    bool press()
    {
        // Taken as down even when xdotool fails, since it may have pressed.
        down = true;
        return windowtest::xdotool ({ "mousedown", "1" }) == 0;
    }

    bool release()
    {
        down = false;
        return windowtest::xdotool ({ "mouseup", "1" }) == 0;
    }

private:
    bool down = false;
};

// TMPDIR pointed at a fresh folder while it lives, so the plug-in's exports
// land there and go with it; the folder also holds the drop target's logs.
// Its name is unique, as other test runs on the machine may do the same.
class ScratchTempFolder
{
public:
    ScratchTempFolder() :
        root (juce::File::getSpecialLocation (juce::File::tempDirectory)
                  .getChildFile ("ondrel-drag-" + juce::Uuid().toString()))
    {
        if (const auto* previous = std::getenv ("TMPDIR"))
            previousTmpDir = previous;
        root.getChildFile ("tmp").createDirectory();
        setenv ("TMPDIR", root.getChildFile ("tmp").getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchTempFolder()
    {
        if (previousTmpDir)
            setenv ("TMPDIR", previousTmpDir->c_str(), 1);
        else
            unsetenv ("TMPDIR");
        root.deleteRecursively();
    }

    // Where the plug-in writes its slices.
    juce::File exports() const { return root.getChildFile ("tmp").getChildFile ("Tessel"); }
    const juce::File root;

private:
    std::optional<std::string> previousTmpDir;
};

// The path a file URI names: what follows "file://", with its %XX escapes
// decoded as UTF-8 ('+' stays as it is, unlike in a query). Empty for any
// other URI.
juce::String pathOfFileUri (const juce::String& uri)
{
    if (! uri.startsWith ("file:///"))
        return {};

    juce::MemoryOutputStream bytes;
    const auto text = uri.substring (7).toStdString();
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit ((unsigned char) text[i + 1])
            && std::isxdigit ((unsigned char) text[i + 2]))
        {
            bytes.writeByte ((char) std::stoi (text.substr (i + 1, 2), nullptr, 16));
            i += 2;
        }
        else
            bytes.writeByte (text[i]);
    }
    return bytes.toUTF8();
}

struct WavFile
{
    bool readable = false;
    unsigned int bitsPerSample = 0, channels = 0;
    bool floatingPoint = true;
    double sampleRate = 0.0;
    juce::AudioBuffer<float> samples;
};

WavFile readWavFile (const juce::File& file)
{
    WavFile result;
    std::unique_ptr<juce::AudioFormatReader> reader (
        juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr || reader->lengthInSamples <= 0 || reader->lengthInSamples > (1 << 26))
        return result;

    result.bitsPerSample = reader->bitsPerSample;
    result.channels = reader->numChannels;
    result.floatingPoint = reader->usesFloatingPointData;
    result.sampleRate = reader->sampleRate;
    result.samples.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    result.readable =
        reader->read (&result.samples, 0, (int) reader->lengthInSamples, 0, true, reader->numChannels > 1);
    return result;
}

// The number of slices the strip shows: the instance's "slices" choice.
int sliceCountOf (juce::AudioPluginInstance& instance)
{
    auto* parameter = hostedparams::find (instance, "slices");
    return parameter != nullptr ? parameter->getCurrentValueAsText().getIntValue() : 0;
}

// A point of the strip, in the hosted editor's pixels at scale 1.
juce::Point<int> stripPoint (int x)
{
    return { x, expectedlayout::sliceStrip.y + expectedlayout::sliceStrip.height / 2 };
}

juce::Point<int> middleOfColumn (int index, int columns)
{
    const auto inner = expectedlayout::sliceStrip.width - 2 * expectedlayout::stripColumnInset;
    const auto left = expectedlayout::sliceStrip.x + expectedlayout::stripColumnInset;
    return stripPoint (left + juce::roundToInt ((index + 0.5) * inner / columns));
}

juce::Point<int> rightMargin()
{
    return stripPoint (expectedlayout::sliceStrip.x + expectedlayout::sliceStrip.width - 2);
}

juce::Point<int> towards (juce::Point<int> from, juce::Point<int> to, double distance)
{
    const auto length = from.getDistanceFrom (to);
    if (length <= distance)
        return to;
    return from + ((to - from).toDouble() * (distance / length)).roundToInt();
}

class SliceDragOut : public ::testing::Test
{
protected:
    ScratchTempFolder temp;
};

// Two drags, one after the other in the same window: each arrives at the
// target as its slice's file, and the second shows that the first drag's end
// left the plug-in ready for another.
TEST_F (SliceDragOut, ASliceDroppedOnATargetArrivesAsTheWavFileOfThatSlice)
{
    // Slices in order and no effects, as newInstance sets them, on the demo
    // loop played to its end with the window open; then the transport stops,
    // so the capture holds still for the drags and for the exports to compare.
    auto instance = hostwindow::newInstance ("Everyday Chop", {});
    ASSERT_NE (instance, nullptr);
    EditorWindow window (*instance, { 40, 40 });
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (window.waitUntilPainted());
    ASSERT_EQ (window.getEditor()->getLocalBounds(), juce::Rectangle<int> (824, 456));
    // Screen points of the editor are read below: only once the window
    // manager has moved the window into its frame.
    const auto placed = windowtest::waitUntilPlaced (window);
    ASSERT_TRUE (placed.isEmpty()) << placed;

    constexpr int blocks = 344;
    const auto input = hostwindow::demoInput (blocks * hostwindow::blockSize);
    {
        hostwindow::AudioThread audio (*instance, input, 1);
        audio.startThread();
        ASSERT_TRUE (pumpUntil ([&audio] { return audio.blocksDone() == blocks; }, 30000))
            << "the audio thread played " << audio.blocksDone() << " of " << blocks << " blocks";
    }
    EditorWindow::settle (200);

    const auto columns = sliceCountOf (*instance);
    ASSERT_GE (columns, 3);
    ASSERT_LE (columns, 16);

    struct Case
    {
        const char* where;
        juce::Point<int> press; // in the editor, at scale 1
        int slice;
    };
    const Case cases[] = {
        { "the middle of the third column", middleOfColumn (2, columns), 2 },
        { "the right margin, beyond the last column", rightMargin(), columns - 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        const auto logFile = temp.root.getChildFile ("target-" + juce::String (c.slice) + ".log");
        // The target's window goes to the right of the editor's.
        hostwindow::DropTargetProcess target (logFile, { 1000, 80, 320, 240 }, 60);
        ASSERT_TRUE (target.waitUntilReady (10000)) << target.describe();
        const auto targetCentre = target.screenBounds().getCentre();

        const auto dragged = temp.exports().getChildFile ("Tessel Slice " + juce::String (c.slice + 1) + ".wav");
        ASSERT_FALSE (dragged.exists());

        const auto press = windowtest::screenPointOf (*window.getEditor(), c.press);
        // The server delivers the press, and then each motion, to the window
        // under the pointer in that order, whenever the plug-in reads them.
        LeftButton button;
        ASSERT_TRUE (moveMouseTo (press));
        ASSERT_TRUE (button.press());

        // The strip exports once the press has moved more than 5 pixels.
        for (const auto distance : { 2, 4, 6, 8, 10 })
        {
            ASSERT_TRUE (moveMouseTo (towards (press, targetCentre, distance)));
            pumpFor (20);
        }
        ASSERT_TRUE (pumpUntil ([&dragged] { return dragged.existsAsFile(); }, 5000))
            << "no " << dragged.getFullPathName() << " after a drag of 10 pixels";

        // On to the target in steps: the drag source finds the window under
        // the pointer, and tells it where the pointer is, on motion only.
        for (auto distance = 30.0; distance < press.getDistanceFrom (targetCentre); distance += 30.0)
        {
            ASSERT_TRUE (moveMouseTo (towards (press, targetCentre, distance)));
            pumpFor (10);
        }

        // Over the target, small moves until it has accepted a position: its
        // answer is then with the source before the release is.
        const auto accepted = [&target]
        {
            for (const auto& line : target.linesStartingWith ("position"))
                if (line.endsWith (" 1"))
                    return true;
            return false;
        };
        for (int step = 0; step < 20 && ! accepted(); ++step)
        {
            ASSERT_TRUE (moveMouseTo (targetCentre + juce::Point<int> (step % 2 == 0 ? 3 : -3, 0)));
            pumpUntil (accepted, 250);
        }
        ASSERT_TRUE (accepted()) << "the target accepted no position:\n" << target.describe();

        ASSERT_TRUE (button.release());
        ASSERT_EQ (target.waitForExit (10000), 0) << target.describe();

        // The protocol as the target saw it: the version both speak, the
        // file list offered, a copy asked for at every position (the strip
        // never lets the host move its file), and one URI delivered.
        const auto log = target.describe();
        const auto enters = target.linesStartingWith ("enter");
        ASSERT_FALSE (enters.isEmpty()) << log;
        EXPECT_TRUE (enters[enters.size() - 1].startsWith ("enter 3 ")) << log;
        EXPECT_TRUE (enters[enters.size() - 1].contains ("text/uri-list")) << log;
        for (const auto& position : target.linesStartingWith ("position"))
            EXPECT_TRUE (position.contains (" XdndActionCopy ")) << position;
        EXPECT_TRUE (target.linesStartingWith ("error").isEmpty()) << log;
        EXPECT_TRUE (target.linesStartingWith ("x-error").isEmpty()) << log;
        EXPECT_EQ (target.linesStartingWith ("finished").size(), 1) << log;
        EXPECT_TRUE (target.linesStartingWith ("data")[0].startsWith ("data text/uri-list ")) << log;

        const auto uris = target.linesStartingWith ("uri");
        ASSERT_EQ (uris.size(), 1) << log;
        const auto uri = uris[0].fromFirstOccurrenceOf ("uri ", false, false);
        EXPECT_EQ (pathOfFileUri (uri), dragged.getFullPathName()) << uri;
        EXPECT_FALSE (uri.containsChar (' ')) << "a blank in a URI must be escaped: " << uri;

        // The dropped file is that slice as the plug-in's own export writes
        // it: 24-bit stereo PCM at the session's rate, the same frames.
        juce::String error;
        const auto exported = exportSliceThrough (*instance, c.slice, error);
        ASSERT_TRUE (exported.isNotEmpty()) << error;
        ASSERT_EQ (juce::File (exported).getFileName(), "Tessel Slice " + juce::String (c.slice + 1) + "(2).wav");

        const auto drop = readWavFile (dragged), reference = readWavFile (juce::File (exported));
        ASSERT_TRUE (drop.readable) << dragged.getFullPathName();
        ASSERT_TRUE (reference.readable) << exported;
        EXPECT_EQ (drop.bitsPerSample, 24u);
        EXPECT_FALSE (drop.floatingPoint);
        EXPECT_EQ (drop.channels, 2u);
        EXPECT_EQ (drop.sampleRate, hostwindow::sampleRate);
        ASSERT_EQ (drop.samples.getNumSamples(), reference.samples.getNumSamples());
        ASSERT_EQ (drop.samples.getNumChannels(), reference.samples.getNumChannels());
        EXPECT_GT (drop.samples.getRMSLevel (0, 0, drop.samples.getNumSamples()), 0.01f) << "a silent slice";

        constexpr auto oneStep = 1.0f / 8388608.0f;
        for (int ch = 0; ch < drop.samples.getNumChannels(); ++ch)
            for (int i = 0; i < drop.samples.getNumSamples(); ++i)
                ASSERT_NEAR (drop.samples.getSample (ch, i), reference.samples.getSample (ch, i), oneStep)
                    << "channel " << ch << ", frame " << i;

        EXPECT_TRUE (dragged.deleteFile());
        EXPECT_TRUE (juce::File (exported).deleteFile());
    }
}
} // namespace
