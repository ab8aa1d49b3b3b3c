#include "core/TesselProcessor.h"
#include "editor/TesselEditor.h"
#include "tests/toolkit/PaintTesting.h"
#include "testsupport/EditorProbe.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"
#include "testsupport/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
using ondrel::test::RepaintRecorder;

// The editor in a parent window that records its repaints, painted into a
// picture of the display's pixels as a window's peer paints: everything, or
// only the areas asked for, each rounded outwards to whole device pixels,
// painted into a picture of their bounds at that offset and copied in.
class EditorRepaintTest : public ::testing::Test
{
protected:
    EditorRepaintTest()
    {
        processor.prepareToPlay (48000.0, 512);
        window.addAndMakeVisible (*editor);
        window.setVisible (true);
        window.setCachedComponentImage (recorder); // owned by the window from here
    }

    ~EditorRepaintTest() override
    {
        window.setCachedComponentImage (nullptr);
        window.removeChildComponent (editor.get());
    }

    void show (juce::Point<int> size, float physicalScale)
    {
        editor->setSize (size.x, size.y);
        window.setSize (size.x, size.y);
        scale = physicalScale;
        recorder->clear();
    }

    void showFlags (int flags)
    {
        EngineProbe::set (ProcessorProbe::engine (processor).uiFxFlags, flags);
        EditorProbe::refresh (*editor);
    }

    juce::Image paintEverything() const
    {
        const auto device = (window.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer();
        juce::Image picture (juce::Image::ARGB, device.getWidth(), device.getHeight(), true);
        juce::RectangleList<int> all (device);
        paintOver (picture, all);
        return picture;
    }

    // Paints the areas the editor asked for over the picture; returns the
    // device pixels painted.
    int64_t paintAskedFor (juce::Image& picture)
    {
        juce::RectangleList<int> device;
        if (recorder->everything)
            device.add ((window.getLocalBounds().toFloat() * scale).getSmallestIntegerContainer());
        else
            for (const auto& area : recorder->areas)
                device.add ((area.toFloat() * scale).getSmallestIntegerContainer());
        recorder->clear();
        device.clipTo (picture.getBounds());
        paintOver (picture, device);

        int64_t pixels = 0;
        for (const auto& r : device)
            pixels += (int64_t) r.getWidth() * r.getHeight();
        return pixels;
    }

    void paintOver (juce::Image& picture, const juce::RectangleList<int>& device) const
    {
        const auto total = device.getBounds();
        if (total.isEmpty())
            return;

        juce::Image part (juce::Image::ARGB, total.getWidth(), total.getHeight(), true);
        {
            auto clip = device;
            clip.offsetAll (-total.getPosition());
            juce::LowLevelGraphicsSoftwareRenderer context (part, -total.getPosition(), clip);
            context.addTransform (juce::AffineTransform::scale (scale));
            juce::Graphics g (context);
            editor->paintEntireComponent (g, true);
        }

        // Copied in as a peer puts its picture on the screen: pixel for pixel.
        const juce::Image::BitmapData from (part, juce::Image::BitmapData::readOnly);
        juce::Image::BitmapData to (picture, juce::Image::BitmapData::writeOnly);
        for (const auto& r : device)
            for (int y = r.getY(); y < r.getBottom(); ++y)
                std::memcpy (to.getPixelPointer (r.getX(), y),
                             from.getPixelPointer (r.getX() - total.getX(), y - total.getY()),
                             (size_t) (r.getWidth() * to.pixelStride));
    }

    TesselProcessor processor;
    std::unique_ptr<TesselEditor> editor = std::make_unique<TesselEditor> (processor);
    juce::Component window;
    RepaintRecorder* recorder = new RepaintRecorder();
    float scale = 1.0f;
};

// A change of the lit badges repaints their chips alone, and what that leaves
// on the screen is, pixel for pixel, what a repaint of the whole window
// shows: at the design size and twice it, on displays of whole and of
// fractional pixel scales, for badges that light, go out, and both at once.
TEST_F (EditorRepaintTest, ABadgeChangeRepaintsOnlyItsChipsAndLeavesTheFullPicture)
{
    struct Display
    {
        juce::Point<int> size;
        float physicalScale;
    };
    const Display displays[] = {
        { { 824, 456 }, 1.0f }, { { 1648, 912 }, 1.0f }, { { 824, 456 }, 2.0f }, { { 1001, 554 }, 1.25f }
    };
    struct Change
    {
        int from, to;
    };
    const Change changes[] = { { 0, fxFlag (fxPan) | fxFlag (fxCrush) },
                               { fxFlag (fxPan) | fxFlag (fxCrush), fxFlag (fxCrush) | fxFlag (fxDouble) },
                               { -1, 0 },
                               { 0x155, 0x0aa },
                               { fxFlag (fxDouble), 0 } };

    for (const auto& display : displays)
    {
        show (display.size, display.physicalScale);
        for (const auto& change : changes)
        {
            SCOPED_TRACE (display.size.toString() + " x" + juce::String (display.physicalScale) + ", flags "
                          + juce::String (change.from) + " to " + juce::String (change.to));
            showFlags (change.from);
            auto picture = paintEverything();
            recorder->clear();

            showFlags (change.to);
            ASSERT_FALSE (recorder->everything);
            ASSERT_FALSE (recorder->areas.isEmpty());
            const auto asked = recorder->areas.getBounds();
            EXPECT_LE (asked.getHeight(), juce::roundToInt (0.1f * (float) display.size.y)) << asked.toString();

            const auto painted = paintAskedFor (picture);
            EXPECT_LT ((double) painted, 0.05 * picture.getWidth() * picture.getHeight());
            EXPECT_EQ (painttest::largestDifference (picture, paintEverything()), 0);
        }
    }
}

// The strip's frames leave its opaque middle to the strip alone: the window
// behind it is not painted there. Whatever the screen held under the strip,
// a repaint of the strip leaves what a repaint of the whole window shows.
TEST_F (EditorRepaintTest, AStripFrameLeavesTheFullPictureWhateverLayBelowIt)
{
    auto& engine = ProcessorProbe::engine (processor);
    for (int b = 0; b < EngineProbe::peakCount (engine); ++b)
        EngineProbe::peaks (engine)[b].store (0.2f + 0.6f * (float) (b % 7) / 7.0f);
    EngineProbe::publishWindow (engine, 0, 48000, 8);
    EngineProbe::set (engine.uiCurrentSlice, 3);

    const std::pair<juce::Point<int>, float> displays[] = {
        { { 824, 456 }, 1.0f }, { { 824, 456 }, 2.0f }, { { 1648, 912 }, 1.0f }, { { 1001, 554 }, 1.25f }
    };
    for (const auto& [size, physicalScale] : displays)
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y) + " at " + juce::String (physicalScale));
        show (size, physicalScale);
        auto& strip = EditorProbe::sliceStrip (*editor);
        strip.tick (0.0);
        auto picture = paintEverything();
        EXPECT_EQ (strip.opaqueAreaFor (physicalScale).isEmpty(), physicalScale != std::round (physicalScale));

        // What the screen held under the strip: a colour the window never shows.
        const auto under = (strip.getBoundsInParent().toFloat() * physicalScale).getSmallestIntegerContainer();
        {
            juce::Graphics g (picture);
            g.reduceClipRegion (under);
            g.fillAll (juce::Colours::magenta);
        }

        EngineProbe::set (engine.uiProgress, 0.5f);
        recorder->clear();
        strip.repaint();
        paintAskedFor (picture);
        EXPECT_EQ (painttest::largestDifference (picture, paintEverything()), 0);
    }
}

// Where the window hands the strip its layers, each frame of the strip is its
// picture put down over them once and copied. After every change the screen
// shows, pixel for pixel, what a full repaint with the window painted below
// the strip and the strip drawn over it shows: at whole display scales and
// window sizes of fractional drawing units, and at 1.25, where the strip
// takes no backdrop.
TEST_F (EditorRepaintTest, TheStripOverTheWindowsLayersShowsWhatPaintingThemInTurnWould)
{
    auto& engine = ProcessorProbe::engine (processor);
    const auto plantPeaks = [&] (int period)
    {
        for (int b = 0; b < EngineProbe::peakCount (engine); ++b)
            EngineProbe::peaks (engine)[b].store (0.2f + 0.6f * (float) (b % period) / (float) period);
    };
    auto& strip = EditorProbe::sliceStrip (*editor);
    const auto paintedInTurn = [&]
    {
        strip.paintsOverBackdrop = false;
        auto picture = paintEverything();
        strip.paintsOverBackdrop = true;
        return picture;
    };

    const std::pair<juce::Point<int>, float> displays[] = {
        { { 824, 456 }, 1.0f },  { { 1648, 912 }, 1.0f }, { { 824, 456 }, 2.0f },   { { 1236, 684 }, 1.0f },
        { { 1030, 570 }, 2.0f }, { { 824, 456 }, 3.0f },  { { 1001, 554 }, 1.25f },
    };
    for (const auto& [size, physicalScale] : displays)
    {
        SCOPED_TRACE (juce::String (size.x) + " x " + juce::String (size.y) + " at " + juce::String (physicalScale));
        plantPeaks (7);
        EngineProbe::publishWindow (engine, 0, 48000, 8);
        EngineProbe::set (engine.uiCurrentSlice, 3);
        EngineProbe::set (engine.uiProgress, 0.25f);
        show (size, physicalScale);
        strip.tick (0.0);
        auto picture = paintEverything();
        const bool whole = physicalScale == std::round (physicalScale);
        EXPECT_EQ (strip.opaqueAreaFor (physicalScale) == strip.getLocalBounds(), whole);
        EXPECT_EQ (strip.hasPictureOverBackdrop(), whole);
        EXPECT_EQ (painttest::largestDifference (picture, paintedInTurn()), 0) << "a full repaint";

        const auto expectTheSamePicture = [&] (const char* after)
        {
            paintAskedFor (picture);
            EXPECT_EQ (painttest::largestDifference (picture, paintedInTurn()), 0) << after;
        };
        EngineProbe::set (engine.uiProgress, 0.6f);
        strip.tick (0.0);
        expectTheSamePicture ("the marker moved");
        EngineProbe::set (engine.uiCurrentSlice, 5);
        strip.tick (0.0);
        expectTheSamePicture ("a new slice");
        plantPeaks (5);
        strip.tick (0.0);
        expectTheSamePicture ("new peaks");
        EngineProbe::set (engine.uiCurrentSlice, -1);
        strip.tick (0.0);
        expectTheSamePicture ("no slice");

        // The strip keeps its size and place; the window's layers behind it
        // are painted again for the new height.
        EngineProbe::set (engine.uiCurrentSlice, 1);
        const auto stripBounds = strip.getBounds();
        editor->setSize (size.x, size.y + 40);
        window.setSize (size.x, size.y + 40);
        ASSERT_EQ (strip.getBounds(), stripBounds);
        strip.tick (0.0);
        picture = paintEverything(); // a new size: the peer's picture is made again
        EXPECT_EQ (painttest::largestDifference (picture, paintedInTurn()), 0) << "a taller window";
        EngineProbe::set (engine.uiProgress, 0.9f);
        strip.tick (0.0);
        expectTheSamePicture ("the marker moved in the taller window");
    }
}

// Flags that stay as they are repaint nothing.
TEST_F (EditorRepaintTest, UnchangedFlagsRepaintNothing)
{
    show ({ 824, 456 }, 1.0f);
    showFlags (fxFlag (fxTape));
    recorder->clear();
    for (int i = 0; i < 3; ++i)
        EditorProbe::refresh (*editor);
    EXPECT_FALSE (recorder->everything);
    EXPECT_TRUE (recorder->areas.isEmpty()) << recorder->areas.getBounds().toString();
}
} // namespace
