#include "tests/hostwindow/HostWindowSupport.h"

#include <cmath>
#include <cstdlib>

// The plug-in's editor as a DAW uses it: the built bundle loaded through
// JUCE's VST3 hosting, its editor in a real top-level window on the X display
// that tests/window/with-display.sh starts.
namespace
{
using hostwindow::AudioThread;
using hostwindow::newInstance;
bool showsSomething (const juce::Image& picture) { return hasContent (picture); }

constexpr int naturalWidth = 824, naturalHeight = 456;

// The demo loop played for a fixed number of blocks with the transport
// running, so the strip and badges have something to show and show the same
// each run.
void playDemo (juce::AudioProcessor& processor, int numBlocks = 344)
{
    hostwindow::playBlocks (processor, hostwindow::demoInput (numBlocks * hostwindow::blockSize), numBlocks);
}

TEST (HostedEditorWindow, OpensInARealWindowAtItsOwnSize)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());

    EditorWindow window (*instance);
    ASSERT_TRUE (window.isOpen());
    EXPECT_TRUE (window.isShowing());
    EXPECT_TRUE (window.waitUntilPainted()) << "the window shows only the host's background";
    EXPECT_EQ (window.getEditor()->getLocalBounds(), juce::Rectangle<int> (naturalWidth, naturalHeight));

    juce::String error;
    const auto picture = window.capture (error);
    ASSERT_TRUE (picture.isValid()) << error;
    EXPECT_EQ (picture.getBounds(), juce::Rectangle<int> (naturalWidth, naturalHeight));
    EXPECT_TRUE (showsSomething (picture)) << "the window shows only the host's background";
}

// A host's resize: any size it asks for ends within the editor's limits
// (0.6 to 2.5 times its own size) and on its aspect ratio.
TEST (HostedEditorWindow, AResizeIsHeldToTheLimitsAndTheAspectRatio)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    EditorWindow window (*instance);
    ASSERT_TRUE (window.isOpen());

    struct Case
    {
        int width, height;
        int expectedWidth; // -1: anything within the limits
    };
    const Case cases[] = {
        { 1236, 684, 1236 }, // 1.5 times, on the ratio
        { 100, 60, 494 }, // below the smallest (its height rounds up, so 496 x 274)
        { 1, 1, 494 },       { 6000, 4000, 2060 }, // above the largest
        { 1648, 456, -1 }, // too wide for its height
        { 824, 1200, -1 }, // too tall for its width
        { 824, 456, 824 },
    };

    for (const auto& c : cases)
    {
        const auto size = window.resizeEditor (c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height) + " became "
                      + juce::String (size.getWidth()) + " x " + juce::String (size.getHeight()));

        EXPECT_GE (size.getWidth(), 494);
        EXPECT_LE (size.getWidth(), 2060);
        EXPECT_NEAR (size.getHeight(), size.getWidth() * (double) naturalHeight / naturalWidth, 1.0);
        if (c.expectedWidth > 0)
        {
            EXPECT_NEAR (size.getWidth(), c.expectedWidth, 2);
        }

        // The window follows its editor, and the plug-in paints all of it.
        EXPECT_EQ (window.getContentComponent()->getLocalBounds(), size);
        EXPECT_TRUE (window.waitUntilPainted());
        juce::String error;
        const auto picture = window.capture (error);
        ASSERT_TRUE (picture.isValid()) << error;
        EXPECT_EQ (picture.getBounds(), size);
        EXPECT_TRUE (showsSomething (picture));
    }
}

TEST (HostedEditorWindow, RepaintsWhileAudioPlaysOnAnotherThread)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    EditorWindow window (*instance);
    ASSERT_TRUE (window.isOpen());
    ASSERT_TRUE (window.waitUntilPainted());

    juce::String error;
    const auto before = window.capture (error);
    ASSERT_TRUE (before.isValid()) << error;

    const auto input = hostwindow::demoInput (400 * hostwindow::blockSize);
    AudioThread audio (*instance, input, 1);
    audio.startThread();

    // The strip fills with the slices as they are captured.
    auto changed = false;
    for (int attempt = 0; attempt < 20 && ! changed; ++attempt)
    {
        EditorWindow::settle (100);
        const auto now = window.capture (error);
        ASSERT_TRUE (now.isValid()) << error;
        changed = hostwindow::compare (now, before, 8).shareDiffering > 0.001;
    }

    audio.stop();
    EXPECT_GT (audio.blocksDone(), 0);
    EXPECT_TRUE (changed) << "the window did not change while audio played";
}

// Opening and closing the window while the audio thread plays changes
// nothing in what the processor plays.
TEST (HostedEditorWindow, ClosesAndReopensWhileAudioPlaysWithTheAudioUnchanged)
{
    constexpr int cycles = 30;
    const auto input = hostwindow::demoInput (3000 * hostwindow::blockSize);

    // No effect rolls: their amounts are random, so two instances would differ without any window.
    auto withWindow = newInstance ("Everyday Chop", {});
    ASSERT_NE (withWindow, nullptr);
    AudioThread audio (*withWindow, input, 1);
    audio.startThread();

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        EditorWindow window (*withWindow, { 40 + 10 * (cycle % 5), 40 });
        ASSERT_TRUE (window.isOpen()) << "cycle " << cycle;
        EditorWindow::settle (20);
    }

    audio.stop();
    const auto played = audio.output();
    const auto blocks = played.getNumSamples() / hostwindow::blockSize;
    EXPECT_GT (blocks, cycles) << "the audio thread hardly played while the window opened and closed";

    auto without = newInstance ("Everyday Chop", {});
    ASSERT_NE (without, nullptr);
    const auto reference = hostwindow::playBlocks (*without, input, blocks);

    ASSERT_EQ (played.getNumChannels(), reference.getNumChannels());
    for (int ch = 0; ch < played.getNumChannels(); ++ch)
        for (int i = 0; i < played.getNumSamples(); ++i)
            ASSERT_EQ (played.getSample (ch, i), reference.getSample (ch, i)) << "channel " << ch << ", sample " << i;
}

// The host answers a configure event of the plug-in's own window through
// the message queue. A window closed between the turn of the loop that read
// the event and the one that delivers the answer must leave nothing in the
// queue that reaches into it: the next turns of the loop, and a window opened
// after it, run as usual. (Without that, the answer calls into freed memory:
// a crash, or a sanitizer report in the address-sanitizer tree.)
TEST (HostedEditorWindow, ClosesWithAnAnswerToThePluginWindowStillQueued)
{
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);

    for (int cycle = 0; cycle < 3; ++cycle)
    {
        {
            EditorWindow window (*instance);
            ASSERT_TRUE (window.isOpen());
            // The host takes the plug-in's window as the one to follow only when it
            // next reads its X connection, which a resize makes sure of.
            window.resizeEditor (naturalWidth * 3 / 2, naturalHeight * 3 / 2);
            ASSERT_TRUE (window.waitUntilPainted());

            juce::String error;
            ASSERT_TRUE (hostwindow::sendConfigureNotifyToPluginWindow (*window.getEditor(), error)) << error;
            // One turn reads the event and queues the host's answer for the next turn.
            juce::dispatchNextMessageOnSystemQueue (true);
        }
        EditorWindow::settle (50);
    }

    EditorWindow window (*instance);
    ASSERT_TRUE (window.isOpen());
    EXPECT_TRUE (window.waitUntilPainted());
}

TEST (HostedEditorWindow, TwoInstancesEachWithItsWindowOpen)
{
    auto first = newInstance(), second = newInstance();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (second, nullptr);

    EditorWindow one (*first, { 20, 20 }), two (*second, { 20, 560 });
    ASSERT_TRUE (one.isOpen());
    ASSERT_TRUE (two.isOpen());
    EXPECT_TRUE (one.waitUntilPainted());
    EXPECT_TRUE (two.waitUntilPainted());

    // Resizing one leaves the other as it was.
    two.resizeEditor (1236, 684);
    EXPECT_EQ (one.getEditor()->getLocalBounds(), juce::Rectangle<int> (naturalWidth, naturalHeight));
    EXPECT_EQ (two.getEditor()->getLocalBounds(), juce::Rectangle<int> (1236, 684));

    juce::String error;
    const auto pictureOne = one.capture (error);
    ASSERT_TRUE (pictureOne.isValid()) << error;
    const auto pictureTwo = two.capture (error);
    ASSERT_TRUE (pictureTwo.isValid()) << error;
    EXPECT_TRUE (showsSomething (pictureOne));
    EXPECT_TRUE (showsSomething (pictureTwo));
}

// The window at a scale, as the host tool's screenshot makes it, against a
// committed picture. ONDREL_UPDATE_REFERENCE=1 writes the pictures anew.
class HostedEditorScreenshot : public ::testing::TestWithParam<int>
{
};

TEST_P (HostedEditorScreenshot, MatchesTheReferencePicture)
{
    // Rendering may differ by a rounding step here and there (text edges,
    // gradients); a layout or painting fault moves far more than 0.5 %.
    constexpr int channelTolerance = 12;
    constexpr double shareAllowed = 0.005;

    const auto scale = GetParam();
    auto instance = newInstance();
    ASSERT_NE (instance, nullptr);
    playDemo (*instance);

    juce::String error;
    const auto picture = screenshotEditor (*instance, scale, error);
    ASSERT_TRUE (picture.isValid()) << error;

    const auto name = "editor-scale" + juce::String (scale) + ".png";
    const auto reference = juce::File (ONDREL_HOSTWINDOW_REFERENCE_DIR).getChildFile (name);

    if (juce::String (std::getenv ("ONDREL_UPDATE_REFERENCE")) == "1")
    {
        ASSERT_TRUE (hostwindow::writePng (picture, reference)) << reference.getFullPathName();
        GTEST_SKIP() << "wrote " << reference.getFullPathName();
    }

    const auto expected = juce::ImageFileFormat::loadFrom (reference);
    ASSERT_TRUE (expected.isValid()) << "no reference picture " << reference.getFullPathName()
                                     << " (ONDREL_UPDATE_REFERENCE=1 writes it)";

    const auto difference = hostwindow::compare (picture, expected, channelTolerance);
    if (! difference.sameSize || difference.shareDiffering > shareAllowed)
    {
        const auto folder = juce::File::getCurrentWorkingDirectory();
        hostwindow::writePng (picture, folder.getChildFile ("actual-" + name));
        if (difference.map.isValid())
            hostwindow::writePng (difference.map, folder.getChildFile ("difference-" + name));
        ADD_FAILURE() << name << ": " << picture.getWidth() << " x " << picture.getHeight() << " against "
                      << expected.getWidth() << " x " << expected.getHeight() << ", "
                      << difference.shareDiffering * 100.0 << " % of pixels differ (largest channel step "
                      << difference.largestChannelDifference << "); actual and difference pictures in "
                      << folder.getFullPathName();
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, HostedEditorScreenshot, ::testing::Values (1, 2),
                          [] (const auto& scaleInfo) { return "Scale" + std::to_string (scaleInfo.param); });
} // namespace
