#include "editor/SliceStrip.h"
#include "core/TesselProcessor.h"
#include "tests/toolkit/PaintTesting.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

namespace
{
// A strip on a prepared processor whose published window the test sets by
// hand, with peaks planted in the engine's peak history.
class SliceStripTest : public ::testing::Test
{
protected:
    SliceStripTest()
    {
        processor.prepareToPlay (44100.0, 512);
        strip.setSize (632, 60);
        strip.scale = 1.0f;
    }

    void publish (int count, int length, int start, int current = -1, float progress = 0.0f)
    {
        auto& engine = ProcessorProbe::engine (processor);
        EngineProbe::set (engine.uiSliceCount, count);
        EngineProbe::set (engine.uiSliceLength, length);
        EngineProbe::set (engine.uiCaptureStart, start);
        EngineProbe::set (engine.uiCurrentSlice, current);
        EngineProbe::set (engine.uiProgress, progress);
        strip.tick (0.0);
    }

    void plantPeak (int block, float value)
    {
        EngineProbe::peaks (ProcessorProbe::engine (processor))[block].store (value);
    }

    void plantEverywhere (float value)
    {
        for (int b = 0; b < EngineProbe::peakCount (ProcessorProbe::engine (processor)); ++b)
            plantPeak (b, value);
    }

    juce::Image render()
    {
        juce::Image image (juce::Image::ARGB, strip.getWidth(), strip.getHeight(), true);
        juce::Graphics g (image);
        strip.paintEntireComponent (g, false);
        return image;
    }

    static bool differs (const juce::Image& a, const juce::Image& b, int x, int y)
    {
        return a.getPixelAt (x, y) != b.getPixelAt (x, y);
    }

    TesselProcessor processor;
    SliceStrip strip { processor };
};
} // namespace

TEST_F (SliceStripTest, ColumnsFollowThePublishedSliceCount)
{
    struct Case
    {
        int published;
        size_t columns;
    };
    const Case cases[] = { { 8, 8 }, { 4, 4 }, { 16, 16 }, { 1, 1 }, { 0, 1 }, { -3, 1 }, { 1000, 16 } };
    for (const auto& c : cases)
    {
        publish (c.published, 0, 0);
        ASSERT_EQ (strip.getSlicePeaks().size(), c.columns) << c.published;
        for (const auto& column : strip.getSlicePeaks())
        {
            ASSERT_EQ (column.size(), (size_t) SliceStrip::peaksPerSlice);
            for (const auto value : column)
                EXPECT_EQ (value, 0.0f) << c.published;
        }
    }
}

TEST_F (SliceStripTest, ValuesAreTheLargestPeakUnderEachStretchOfTheSlice)
{
    // Slices of 64 peak blocks: value j covers blocks j and j + 1 of its slice.
    const auto length = 64 * CaptureStore::peakBlock;
    const auto peakCount = EngineProbe::peakCount (ProcessorProbe::engine (processor));

    struct Case
    {
        const char* what;
        int start;
        int block; // where the peak is planted
        float peak;
        int column;
        std::vector<int> lit; // values of that column that show it
        float shown;
    };
    const Case cases[] = {
        { "inside the first slice", 0, 10, 0.8f, 0, { 9, 10 }, 0.8f },
        { "in the third slice", 0, 2 * 64 + 30, 0.5f, 2, { 29, 30 }, 0.5f },
        { "a window that wraps the ring's end", (peakCount - 5) * CaptureStore::peakBlock, 0, 0.7f, 0, { 4, 5 }, 0.7f },
        { "a peak that is not a number never wins",
          0,
          20,
          std::numeric_limits<float>::quiet_NaN(),
          0,
          { 19, 20 },
          0.0f },
        { "a peak above 1 is kept as it is", 0, 40, 3.0f, 0, { 39, 40 }, 3.0f },
        { "an infinite peak never wins", 0, 20, std::numeric_limits<float>::infinity(), 0, { 19, 20 }, 0.0f },
        { "nor a negative infinite one", 0, 20, -std::numeric_limits<float>::infinity(), 0, { 19, 20 }, 0.0f },
    };

    for (const auto& c : cases)
    {
        plantEverywhere (0.0f);
        plantPeak (c.block, c.peak);
        publish (8, length, c.start);

        const auto& column = strip.getSlicePeaks()[(size_t) c.column];
        for (int j = 0; j < SliceStrip::peaksPerSlice; ++j)
        {
            const bool lit = std::find (c.lit.begin(), c.lit.end(), j) != c.lit.end();
            EXPECT_EQ (column[(size_t) j], lit ? c.shown : 0.0f) << c.what << ", value " << j;
        }
    }
}

TEST_F (SliceStripTest, BarsSpanThePeakHeightAroundTheCentreLine)
{
    // At unit 1 the wave is 48 px tall around y 30; a full bar reaches
    // 0.46 x 48 = 22.08 px either side, the minimum bar 0.5 px.
    const auto length = 64 * CaptureStore::peakBlock;
    publish (8, length, 0);
    const auto flat = render();

    plantEverywhere (1.0f);
    publish (8, length, 0);
    EXPECT_FALSE (strip.hasCachedWaveform()); // new peaks drop the cached picture
    const auto full = render();
    EXPECT_TRUE (strip.hasCachedWaveform());

    const int barX = 4 + 3 * 78 + 1; // the first bar of column 3, away from the side shades
    for (int y = 9; y <= 50; ++y)
        EXPECT_TRUE (differs (flat, full, barX, y)) << y;
    for (const int y : { 5, 6, 54, 55 })
        EXPECT_FALSE (differs (flat, full, barX, y)) << y;

    // Negative peaks draw the minimum bar, like silence.
    plantEverywhere (-1.0f);
    publish (8, length, 0);
    const auto negative = render();
    for (int y = 0; y < 60; ++y)
        EXPECT_FALSE (differs (flat, negative, barX, y)) << y;

    // An unchanged state keeps the cached picture.
    publish (8, length, 0);
    EXPECT_TRUE (strip.hasCachedWaveform());
}

TEST_F (SliceStripTest, PeaksThatAreNotFiniteDrawAsSilenceAndNothingOutsideTheStrip)
{
    const auto length = 64 * CaptureStore::peakBlock;
    const auto renderFramed = [this]
    {
        juce::Image image (juce::Image::ARGB, strip.getWidth() + 40, strip.getHeight() + 40, true);
        juce::Graphics g (image);
        g.setOrigin (20, 20);
        strip.paintEntireComponent (g, false);
        return image;
    };

    publish (8, length, 0, 3, 0.5f);
    const auto silent = renderFramed();

    for (int b = 0; b < EngineProbe::peakCount (ProcessorProbe::engine (processor)); ++b)
        plantPeak (b, b % 3 == 0   ? std::numeric_limits<float>::infinity()
                      : b % 3 == 1 ? std::numeric_limits<float>::quiet_NaN()
                                   : -std::numeric_limits<float>::infinity());
    publish (8, length, 0, 3, 0.5f);
    for (const auto& column : strip.getSlicePeaks())
        for (const auto value : column)
            ASSERT_EQ (value, 0.0f);

    const auto image = renderFramed();
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            ASSERT_EQ (image.getPixelAt (x, y), silent.getPixelAt (x, y)) << x << ", " << y;
    for (int y = 0; y < image.getHeight(); ++y)
        for (const int x : { 0, 19, image.getWidth() - 20, image.getWidth() - 1 })
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
}

TEST_F (SliceStripTest, PlayingSliceGetsItsGlowAndAMarkerAtItsProgress)
{
    publish (8, 0, 0, -1);
    const auto idle = render();

    // Slice 2 at half way: the marker box is 4 px wide around x = 4 + 2 x 78 + 39.
    publish (8, 0, 0, 2, 0.5f);
    const auto playing = render();
    const int markerX = 4 + 2 * 78 + 39;
    EXPECT_TRUE (differs (idle, playing, markerX - 2, 30));
    EXPECT_TRUE (differs (idle, playing, markerX + 1, 30));
    EXPECT_TRUE (differs (idle, playing, 4 + 2 * 78 + 5, 30)); // the glow over the column
    EXPECT_FALSE (differs (idle, playing, 4 + 1 * 78 + 40, 30)); // the neighbour stays dark

    struct Case
    {
        const char* what;
        int slice;
        float progress;
        float expectedMarker;
    };
    const Case cases[] = {
        { "start of the first slice", 0, 0.0f, 5.0f }, // never nearer than u to the inner edge
        { "end of the last slice", 7, 1.0f, 624.0f + 3.0f },
        { "progress past 1", 3, 7.0f, 4.0f + 4.0f * 78.0f },
        { "progress below 0", 3, -2.0f, 4.0f + 3.0f * 78.0f },
        { "progress that is not a number", 3, std::numeric_limits<float>::quiet_NaN(), 4.0f + 3.0f * 78.0f },
    };
    for (const auto& c : cases)
    {
        publish (8, 0, 0, c.slice, c.progress);
        const auto image = render();
        // The marker's bright core covers the pixel left of its centre line.
        const auto x = (int) std::floor (c.expectedMarker - 0.5f);
        EXPECT_GT (image.getPixelAt (x, 30).getBrightness(), idle.getPixelAt (x, 30).getBrightness() + 0.2f) << c.what;
        EXPECT_LT (
            std::abs (image.getPixelAt (x + 4, 30).getBrightness() - idle.getPixelAt (x + 4, 30).getBrightness()), 0.2f)
            << c.what;
    }
}

// The cached picture drawn in pieces, its opaque middle copied and its edges
// blended, leaves the same pixels as the picture drawn whole, over a ground
// and over nothing, at whole pixel scales (where the pieces are used) and at
// one between them (where they are not).
TEST_F (SliceStripTest, ThePictureInPiecesDrawsTheSamePixelsAsWhole)
{
    struct Case
    {
        juce::Point<int> size;
        float unit, physicalScale;
    };
    const Case cases[] = {
        { { 632, 60 }, 1.0f, 1.0f }, { { 1264, 120 }, 2.0f, 1.0f }, { { 632, 60 }, 1.0f, 2.0f },
        { { 950, 90 }, 1.5f, 1.0f }, { { 632, 60 }, 1.0f, 1.5f },
    };
    plantEverywhere (0.7f);
    for (const auto& c : cases)
        for (const auto ground : { juce::Colour (0xff30343a), juce::Colours::transparentBlack })
        {
            SCOPED_TRACE (c.size.toString() + " unit " + juce::String (c.unit) + " x" + juce::String (c.physicalScale)
                          + " over " + ground.toDisplayString (true));
            strip.setSize (c.size.x, c.size.y);
            strip.scale = c.unit;
            publish (8, 64 * CaptureStore::peakBlock, 0, 3, 0.4f);

            const auto paint = [&] (bool inPieces)
            {
                strip.drawsInPieces = inPieces;
                juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.size.x * c.physicalScale),
                                   juce::roundToInt ((float) c.size.y * c.physicalScale), true);
                image.clear (image.getBounds(), ground);
                juce::Graphics g (image);
                g.addTransform (juce::AffineTransform::scale (c.physicalScale));
                strip.paintEntireComponent (g, false);
                return image;
            };
            const auto whole = paint (false);
            EXPECT_TRUE (strip.hasCachedWaveform());
            EXPECT_EQ (painttest::largestDifference (paint (true), whole), 0);
        }
    strip.drawsInPieces = true;
}

namespace
{
// A window that hands the strip what it paints behind it: a picture of its
// own and the strip's place in it, at one physical scale.
class PlantedBackdrop final : public BackdropSource
{
public:
    Backdrop backdropBehind (const juce::Component&, float physicalScale) const override
    {
        return physicalScale == scale ? backdrop : Backdrop {};
    }

    Backdrop backdrop;
    float scale = 1.0f;
};

// An opaque picture whose every pixel differs from its neighbours, so that a
// pixel taken from the wrong place or an old picture shows.
juce::Image scatteredPicture (int width, int height, int seed)
{
    juce::Image picture (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
    juce::Random random (seed);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u));
    return picture;
}
} // namespace

// Over the backdrop its window hands it, the strip puts its picture and the
// playing slice's glow down once and copies them: after every change the
// frame shows what the strip painted over those pixels of the window shows,
// wherever the screen held something else, at whole pixel scales and drawing
// units of their own.
TEST_F (SliceStripTest, OverItsBackdropAFrameShowsTheStripPaintedOverThoseWindowPixels)
{
    struct Case
    {
        juce::Point<int> size;
        float unit;
        int physicalScale;
    };
    const Case cases[] = {
        { { 632, 60 }, 1.0f, 1 }, { { 1264, 120 }, 2.0f, 1 }, { { 632, 60 }, 1.0f, 2 },
        { { 950, 90 }, 1.5f, 1 }, { { 790, 75 }, 1.25f, 2 },  { { 632, 60 }, 1.0f, 3 },
    };
    const auto length = 64 * CaptureStore::peakBlock;
    PlantedBackdrop window;
    strip.setBackdropSource (&window);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.size.toString() + " unit " + juce::String (c.unit) + " x" + juce::String (c.physicalScale));
        const auto p = c.physicalScale;
        strip.setSize (c.size.x, c.size.y);
        strip.scale = c.unit;
        window.scale = (float) p;
        window.backdrop = { scatteredPicture ((c.size.x + 20) * p, (c.size.y + 12) * p, 1),
                            { 7 * p, 5 * p, c.size.x * p, c.size.y * p } };

        const auto paintAt = [&] (juce::Image& screen)
        {
            juce::Graphics g (screen);
            g.addTransform (juce::AffineTransform::scale ((float) p));
            strip.paintEntireComponent (g, false);
        };
        const auto expectTheWindowsPixelsUnderTheStrip = [&] (const char* after)
        {
            // What the screen held there: a colour the window never shows.
            juce::Image screen (juce::Image::ARGB, c.size.x * p, c.size.y * p, true);
            screen.clear (screen.getBounds(), juce::Colours::magenta);
            paintAt (screen);
            EXPECT_TRUE (strip.hasPictureOverBackdrop()) << after;

            juce::Image layered (juce::Image::ARGB, c.size.x * p, c.size.y * p, true);
            {
                juce::Graphics g (layered);
                g.drawImageAt (window.backdrop.picture.getClippedImage (window.backdrop.area), 0, 0);
            }
            strip.paintsOverBackdrop = false;
            paintAt (layered);
            strip.paintsOverBackdrop = true;

            EXPECT_EQ (painttest::largestDifference (screen, layered), 0) << after;
        };

        plantEverywhere (0.7f);
        publish (8, length, 0, 3, 0.4f);
        EXPECT_EQ (strip.opaqueAreaFor ((float) p), strip.getLocalBounds());
        expectTheWindowsPixelsUnderTheStrip ("the first frame");
        publish (8, length, 0, 3, 0.8f);
        expectTheWindowsPixelsUnderTheStrip ("the marker moved");
        publish (8, length, 0, 6, 0.1f);
        expectTheWindowsPixelsUnderTheStrip ("a new slice");
        publish (8, length, 0, -1, 0.1f);
        expectTheWindowsPixelsUnderTheStrip ("no slice");
        plantEverywhere (0.3f);
        publish (4, length, 0, 2, 0.5f);
        expectTheWindowsPixelsUnderTheStrip ("new peaks in other columns");
        window.backdrop.picture =
            scatteredPicture (window.backdrop.picture.getWidth(), window.backdrop.picture.getHeight(), 2);
        expectTheWindowsPixelsUnderTheStrip ("a new picture of the window");
        window.backdrop.area.translate (p, 2 * p);
        expectTheWindowsPixelsUnderTheStrip ("the strip elsewhere in the window");
        strip.scale = c.unit * 1.2f; // the waveform is kept at an unchanged pixel size, the glow is not
        expectTheWindowsPixelsUnderTheStrip ("a new drawing unit");
    }

    // At a scale between whole ones the strip draws its own picture, whatever
    // the window offers, and leaves the window to paint below it.
    strip.setSize (632, 60);
    strip.scale = 1.0f;
    window.scale = 1.5f;
    window.backdrop = { scatteredPicture (948, 90, 3), { 0, 0, 948, 90 } };
    EXPECT_TRUE (strip.opaqueAreaFor (1.5f).isEmpty());
    juce::Image screen (juce::Image::ARGB, 948, 90, true);
    {
        juce::Graphics g (screen);
        g.addTransform (juce::AffineTransform::scale (1.5f));
        strip.paintEntireComponent (g, false);
    }
    EXPECT_FALSE (strip.hasPictureOverBackdrop());
    strip.setBackdropSource (nullptr);
}

TEST_F (SliceStripTest, SlicesOutsideTheShownColumnsAreNotHighlighted)
{
    publish (4, 0, 0, -1);
    const auto idle = render();
    for (const int slice : { 4, 7, 16, -5 })
    {
        publish (4, 0, 0, slice, 0.5f);
        const auto image = render();
        for (int x = 0; x < 632; x += 3)
            ASSERT_FALSE (differs (idle, image, x, 30)) << slice << " at " << x;
    }
}

TEST_F (SliceStripTest, PressPicksTheSliceUnderThePointerWhateverItsHeight)
{
    publish (8, 0, 0);
    struct Case
    {
        float x, y;
        int slice;
    };
    const Case cases[] = {
        { 0.0f, 30.0f, 0 },
        { 3.0f, -50.0f, 0 },
        { 4.0f + 78.0f * 2.5f, 30.0f, 2 },
        { 4.0f + 78.0f * 3.0f, 900.0f, 3 },
        { 631.0f, 30.0f, 7 },
        { 5000.0f, 30.0f, 7 },
        { std::numeric_limits<float>::quiet_NaN(), 30.0f, 0 },
    };
    for (const auto& c : cases)
    {
        const auto now = juce::Time::getCurrentTime();
        strip.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { c.x, c.y }, {}, 1.0f,
                                           0.0f, 0.0f, 0.0f, 0.0f, &strip, &strip, now, { c.x, c.y }, now, 1, false));
        EXPECT_EQ (strip.getPressedSlice(), c.slice) << c.x << ", " << c.y;
    }
}

TEST_F (SliceStripTest, StripsTooSmallOrAbsurdDrawNothing)
{
    publish (8, 64 * CaptureStore::peakBlock, 0, 3, 0.5f);
    struct Case
    {
        int width, height;
        float scale;
    };
    const Case cases[] = {
        { 7, 60, 1.0f }, { 632, 7, 1.0f }, { 0, 0, 1.0f }, { 632, 60, 1000.0f }, { -5, 60, 1.0f }, { 40000, 60, 1.0f },
    };
    for (const auto& c : cases)
    {
        strip.setSize (c.width, c.height);
        strip.scale = c.scale;
        juce::Image image (juce::Image::ARGB, 640, 64, true);
        juce::Graphics g (image);
        strip.paintEntireComponent (g, false);
        bool nothing = true;
        for (int y = 0; y < 64 && nothing; ++y)
            for (int x = 0; x < 640 && nothing; ++x)
                nothing = image.getPixelAt (x, y).getAlpha() == 0;
        EXPECT_TRUE (nothing) << c.width << " x " << c.height << " at " << c.scale;
    }
}

namespace
{
// A press at x and moves from it, as JUCE delivers them to the strip.
juce::MouseEvent pointerAt (SliceStrip& strip, juce::Point<float> position, juce::Point<float> pressedAt)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &strip, &strip, now, pressedAt, now, 1, position != pressedAt);
}
} // namespace

TEST_F (SliceStripTest, DragOutExportsThePressedSliceOncePastFivePixels)
{
    publish (8, 64 * CaptureStore::peakBlock, 0);
    const auto file = juce::File::createTempFile (".wav");
    file.replaceWithText ("a slice");

    std::vector<int> exported;
    std::vector<juce::String> dragged;
    strip.exportSlice = [&] (int slice)
    {
        exported.push_back (slice);
        return file.getFullPathName();
    };
    strip.startExternalDrag = [&] (const juce::String& path) { dragged.push_back (path); };

    const juce::Point<float> press { 4.0f + 78.0f * 2.5f, 30.0f };
    strip.mouseDown (pointerAt (strip, press, press));

    // Slow movement counts from the press: 3, then 5 px do nothing, 6 px export.
    for (const auto dx : { 3.0f, 5.0f, 5.4f })
        strip.mouseDrag (pointerAt (strip, press + juce::Point<float> (dx, 0.0f), press));
    EXPECT_TRUE (exported.empty());
    strip.mouseDrag (pointerAt (strip, press + juce::Point<float> (0.0f, 6.0f), press));
    EXPECT_EQ (exported, std::vector<int> { 2 });
    EXPECT_EQ (dragged, std::vector<juce::String> { file.getFullPathName() });

    // Back within 5 px and out again: the press is used up.
    strip.mouseDrag (pointerAt (strip, press, press));
    strip.mouseDrag (pointerAt (strip, press + juce::Point<float> (40.0f, 0.0f), press));
    EXPECT_EQ (exported.size(), 1u);

    // A new press starts over; a press in the margin takes the last slice.
    const juce::Point<float> margin { 631.0f, 10.0f };
    strip.mouseDown (pointerAt (strip, margin, margin));
    strip.mouseDrag (pointerAt (strip, margin - juce::Point<float> (20.0f, 0.0f), margin));
    EXPECT_EQ (exported, (std::vector<int> { 2, 7 }));
    file.deleteFile();
}

TEST_F (SliceStripTest, NoFileMeansNoDragAndUsesUpThePress)
{
    publish (8, 0, 0); // before the first capture
    int exports = 0, drags = 0;
    const auto folder = juce::File::createTempFile ("");
    folder.createDirectory();
    struct Case
    {
        const char* what;
        juce::String path;
    };
    const Case cases[] = {
        { "nothing exported", {} },
        { "a path to nothing", folder.getChildFile ("gone.wav").getFullPathName() },
        { "a folder", folder.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        strip.exportSlice = [&] (int)
        {
            ++exports;
            return c.path;
        };
        strip.startExternalDrag = [&] (const juce::String&) { ++drags; };
        const juce::Point<float> press { 100.0f, 30.0f };
        strip.mouseDown (pointerAt (strip, press, press));
        strip.mouseDrag (pointerAt (strip, press + juce::Point<float> (10.0f, 0.0f), press));
        strip.mouseDrag (pointerAt (strip, press + juce::Point<float> (30.0f, 0.0f), press));
    }
    EXPECT_EQ (exports, 3);
    EXPECT_EQ (drags, 0);
    folder.deleteRecursively();
}

TEST_F (SliceStripTest, DraggingASliceOutTwiceWritesTwoFilesInTheTemporaryFolder)
{
    // The real export through the processor, into a temporary folder of the test's own.
    const auto temporary = juce::File::createTempFile ("");
    temporary.createDirectory();
    ::setenv ("TMPDIR", temporary.getFullPathName().toRawUTF8(), 1);

    juce::AudioBuffer<float> block (2, 512);
    juce::MidiBuffer midi;
    for (int n = 0; n < 400; ++n)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                block.setSample (ch, i, 0.25f * std::sin ((float) (n * 512 + i) * 0.01f));
        processor.processBlock (block, midi);
    }
    strip.tick (0.0);

    std::vector<juce::String> dragged;
    strip.startExternalDrag = [&] (const juce::String& path) { dragged.push_back (path); };
    for (int round = 0; round < 2; ++round)
    {
        const juce::Point<float> press { 4.0f + 78.0f * 2.5f, 30.0f };
        strip.mouseDown (pointerAt (strip, press, press));
        strip.mouseDrag (pointerAt (strip, press + juce::Point<float> (8.0f, 0.0f), press));
    }
    ::unsetenv ("TMPDIR");

    EXPECT_GT (processor.getEngine().uiSliceLength.load(), 0);
    ASSERT_EQ (dragged.size(), 2u);
    EXPECT_EQ (juce::File (dragged[0]).getFileName(), "Tessel Slice 3.wav");
    EXPECT_EQ (juce::File (dragged[1]).getFileName(), "Tessel Slice 3(2).wav");
    EXPECT_TRUE (juce::File (dragged[0]).isAChildOf (temporary));
    temporary.deleteRecursively();
}

// The file a drag hands over: on X11 a file URI with every character that a
// URI cannot hold escaped, naming the same file; elsewhere the path itself.
TEST (SliceStripDragItem, IsTheFilesEscapedUriOnX11AndThePathElsewhere)
{
    const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("Tessel")
                          .getChildFile (juce::CharPointer_UTF8 ("Tessel Slice 3(2) \xc3\xa9#%.wav"));
    const auto item = SliceStrip::externalDragItem (file.getFullPathName());
#if JUCE_LINUX || JUCE_BSD
    ASSERT_TRUE (item.startsWith ("file:///")) << item;
    EXPECT_TRUE (item.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~:/%()!$&'*+,;="))
        << item;
    EXPECT_TRUE (item.endsWith ("/Tessel/Tessel%20Slice%203(2)%20%C3%A9%23%25.wav")) << item;
    EXPECT_EQ (juce::URL (item).getLocalFile(), file);
#else
    EXPECT_EQ (item, file.getFullPathName());
#endif
}
