#include "TesselEditor.h"
#include "EditorBackdrop.h"
#include "MessagePump.h"
#include "ParameterIds.h"
#include "TesselProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
// An editor on a prepared processor, at its design size.
class TesselEditorTest : public ::testing::Test
{
protected:
    TesselEditorTest() { processor.prepareToPlay (48000.0, 512); }

    TesselProcessor processor;
    std::unique_ptr<TesselEditor> editor = std::make_unique<TesselEditor> (processor);
};

juce::Rectangle<int> boundsOf (juce::Component& c) { return c.getBounds(); }

// Lets asynchronous notifications (the preset stepper's) arrive.
void deliverAsyncMessages() { messagepump::pumpFor (30); }
} // namespace

TEST_F (TesselEditorTest, OpensAtItsDesignSizeWithinTheShellsLimits)
{
    EXPECT_EQ (editor->getWidth(), 824);
    EXPECT_EQ (editor->getHeight(), 456);
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 494);
    EXPECT_EQ (constrainer->getMinimumHeight(), 274);
    EXPECT_EQ (constrainer->getMaximumWidth(), 2060);
    EXPECT_EQ (constrainer->getMaximumHeight(), 1140);
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 824.0 / 456.0);
}

TEST_F (TesselEditorTest, LayoutAdjustmentsMoveTheGridControlsAndGrowTheStrip)
{
    const auto result = TesselEditor::buildLayout();
    EXPECT_EQ (result.width, 824);
    EXPECT_EQ (result.height, 456);
    EXPECT_EQ (result.findCell ("wave")->h, 60.0f);
    EXPECT_EQ (result.findCell ("freq")->y, 145.0f + 8.0f);
    EXPECT_EQ (result.findCell ("lock")->y, 139.0f + 8.0f);
    EXPECT_EQ (result.findCell ("random")->y, 75.0f);
    for (const auto& caption : result.captions)
        EXPECT_EQ (caption.y, 131.0f + 8.0f) << caption.text;
    ASSERT_EQ (result.headers.size(), 9u);
    for (const auto& header : result.headers)
    {
        EXPECT_TRUE (header.title.isEmpty());
        EXPECT_TRUE (header.name.startsWith ("badge-"));
    }
}

TEST_F (TesselEditorTest, ControlsArePlacedAtTheirCellsAtEveryScale)
{
    struct Case
    {
        int width, height;
        float k;
    };
    for (const auto& c : { Case { 824, 456, 1.0f }, Case { 1648, 912, 2.0f }, Case { 1236, 684, 1.5f } })
    {
        editor->setSize (c.width, c.height);
        EXPECT_FLOAT_EQ (editor->getEditorLookAndFeel().scale, c.k);
        EXPECT_FLOAT_EQ (editor->getSliceStrip().scale, c.k);
        EXPECT_EQ (boundsOf (editor->getKnob (paramIds::random)),
                   juce::Rectangle<int> (24, 75, 112, 104)
                       .toFloat()
                       .transformedBy (juce::AffineTransform::scale (c.k))
                       .toNearestInt());
        EXPECT_EQ (editor->getVaryRateBox().getWidth(), juce::roundToInt (88.0f * c.k));
        EXPECT_EQ (editor->getSliceStrip().getHeight(), juce::roundToInt (60.0f * c.k));
        EXPECT_EQ (editor->getHoverLabel().getWidth(), juce::roundToInt (225.0f * c.k));
        EXPECT_FLOAT_EQ (editor->getHoverLabel().getFont().getHeight(), 11.0f * c.k);
    }
}

TEST_F (TesselEditorTest, KnobValueTexts)
{
    EXPECT_EQ (TesselEditor::percentText (0.5), "50 %");
    EXPECT_EQ (TesselEditor::percentText (0.125), "12 %");
    EXPECT_EQ (TesselEditor::millisecondsText (5.0), "5.0 ms");
    EXPECT_EQ (TesselEditor::millisecondsText (0.5), "0.5 ms");

    auto& smooth = editor->getKnob (paramIds::smooth).slider;
    EXPECT_TRUE (smooth.getTextFromValue (5.0).endsWith (" ms"));
    for (const juce::String id : { "random", "mix", "feedback", "tape_chance", "tape_amt" })
        EXPECT_TRUE (editor->getKnob (id).slider.getTextFromValue (0.5).endsWith (" %")) << id;
}

TEST_F (TesselEditorTest, KnobsFollowTheirParametersAndReturnToTheirDefaults)
{
    auto* random = processor.apvts.getParameter (paramIds::random);
    random->setValueNotifyingHost (0.9f);
    auto& slider = editor->getKnob (paramIds::random).slider;
    EXPECT_NEAR (slider.getValue(), 0.9, 1e-6);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_NEAR (slider.getDoubleClickReturnValue(), random->convertFrom0to1 (random->getDefaultValue()), 1e-6);
    EXPECT_TRUE (slider.isBound());

    // The chance knobs are medium knobs in 64 px cells, the intensity knobs small.
    for (int i = 0; i < numFx; ++i)
    {
        EXPECT_EQ (editor->getFxRow (i).chance.geometry.cellWidth, 64.0f);
        EXPECT_EQ (editor->getFxRow (i).chance.geometry.knobSize, 46.0f);
        EXPECT_EQ (editor->getFxRow (i).amount.geometry.knobSize, qv::knobGeometry (qv::KnobRole::small).knobSize);
    }
}

TEST_F (TesselEditorTest, PresetStepperWrapsAndStepsFromTheProcessorsProgram)
{
    struct Case
    {
        int current, delta, expected;
    };
    const Case cases[] = { { 0, -1, 8 }, { 8, +1, 0 }, { 3, +1, 4 }, { 3, -1, 2 } };
    for (const auto& c : cases)
    {
        processor.setCurrentProgram (c.current);
        editor->refresh();
        (c.delta < 0 ? editor->getPreviousPresetButton() : editor->getNextPresetButton()).triggerClick();
        deliverAsyncMessages();
        EXPECT_EQ (processor.getCurrentProgram(), c.expected) << c.current << " " << c.delta;
        EXPECT_EQ (editor->getPresetBox().getSelectedId(), c.expected + 1);
    }

    // The host changes the program behind the box's back: the box follows on
    // the next refresh, and the next step starts from the host's program.
    processor.setCurrentProgram (5);
    editor->refresh();
    EXPECT_EQ (editor->getPresetBox().getSelectedId(), 6);
    editor->getNextPresetButton().triggerClick();
    deliverAsyncMessages();
    EXPECT_EQ (processor.getCurrentProgram(), 6);
}

TEST_F (TesselEditorTest, RefreshFollowsLockVaryRateAndProgram)
{
    auto* lock = processor.apvts.getParameter (paramIds::lock);
    lock->setValueNotifyingHost (1.0f);
    editor->refresh();
    EXPECT_FALSE (editor->getLengthBox().isEnabled());
    lock->setValueNotifyingHost (0.0f);
    editor->refresh();
    EXPECT_TRUE (editor->getLengthBox().isEnabled());

    processor.vary.rateIndex.store (5);
    editor->refresh();
    EXPECT_EQ (editor->getVaryRateBox().getSelectedId(), 6);

    editor->getVaryRateBox().setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.vary.rateIndex.load(), 0);
    editor->getVaryRateBox().setSelectedId (17, juce::sendNotificationSync);
    EXPECT_EQ (processor.vary.rateIndex.load(), 16);
}

TEST_F (TesselEditorTest, BadgesFollowTheEnginesEffectFlags)
{
    EXPECT_EQ (editor->getBadgeMask(), processor.engine.uiFxFlags.load());
    processor.engine.uiFxFlags.store (fxFlag (fxTape) | fxFlag (fxPan));
    editor->refresh();
    EXPECT_EQ (editor->getBadgeMask(), fxFlag (fxTape) | fxFlag (fxPan));
    processor.engine.uiFxFlags.store (0);
    editor->refresh();
    EXPECT_EQ (editor->getBadgeMask(), 0);
}

TEST_F (TesselEditorTest, HoverReadoutShowsTheFocusedIntensityKnob)
{
    editor->refresh();
    EXPECT_TRUE (editor->getHoverLabel().getText().isEmpty());

    processor.apvts.getParameter (fxAmountId (fxTape))->setValueNotifyingHost (0.4567f);
    juce::Component window;
    window.setSize (900, 500);
    window.addToDesktop (0);
    window.addAndMakeVisible (*editor);
    auto& tape = editor->getFxRow (fxTape).amount.slider;
    tape.setWantsKeyboardFocus (true);
    tape.grabKeyboardFocus();
    editor->refresh();
    if (tape.hasKeyboardFocus (false))
    {
        EXPECT_EQ (editor->getHoverLabel().getText(), "Tape Drive Intensity  45.67 %");
    }
    window.removeChildComponent (editor.get());
}

TEST (EditorBackdrop, CacheHoldsAtMost25ScaledPicturesFirstInFirstOut)
{
    for (int i = 0; i < 30; ++i)
        editorBackdrop::scaledResourceImage ("backdrop_jpg", 100 + i, 60 + i);
    EXPECT_EQ (editorBackdrop::cachedPictureCount(), 25u);

    const auto first = editorBackdrop::scaledResourceImage ("backdrop_jpg", 100, 60);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getWidth(), 100);
    EXPECT_EQ (first.getHeight(), 60);
    EXPECT_EQ (editorBackdrop::cachedPictureCount(), 25u);

    // The same size again is the same picture, shared.
    const auto again = editorBackdrop::scaledResourceImage ("backdrop_jpg", 100, 60);
    EXPECT_EQ (again.getPixelData(), first.getPixelData());

    for (const auto size : { juce::Point<int> (0, 100), juce::Point<int> (100, 0), juce::Point<int> (-5, 10) })
        EXPECT_FALSE (editorBackdrop::scaledResourceImage ("backdrop_jpg", size.x, size.y).isValid());
    EXPECT_FALSE (editorBackdrop::scaledResourceImage ("no_such_picture", 100, 60).isValid());
}

// A picture of the whole window to look at, written as editor@<k>x.png into
// the folder named by ONDREL_PICTURES_DIR.
TEST_F (TesselEditorTest, Pictures)
{
    const auto* folder = std::getenv ("ONDREL_PICTURES_DIR");
    if (folder == nullptr)
        GTEST_SKIP() << "set ONDREL_PICTURES_DIR to write the pictures";

    processor.engine.uiFxFlags.store (fxFlag (fxStretch) | fxFlag (fxTape));
    processor.engine.uiCurrentSlice.store (2);
    processor.engine.uiProgress.store (0.4f);
    editor->refresh();

    for (const int k : { 1, 2 })
    {
        editor->setSize (824 * k, 456 * k);
        editor->getSliceStrip().tick (0.0);
        const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        juce::File file (juce::File (folder).getChildFile ("editor@" + juce::String (k) + "x.png"));
        file.getParentDirectory().createDirectory();
        file.deleteFile();
        juce::FileOutputStream stream (file);
        ASSERT_TRUE (stream.openedOk());
        juce::PNGImageFormat().writeImageToStream (image, stream);
    }
}
