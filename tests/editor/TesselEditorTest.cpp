#include "editor/TesselEditor.h"
#include "common/messageloop/MessageLoop.h"
#include "core/ParameterIds.h"
#include "core/TesselProcessor.h"
#include "editor/EditorBackdrop.h"
#include "tests/ExpectedEditorLayout.h"
#include "tests/ExpectedPresets.h"
#include "tests/toolkit/PaintTesting.h"
#include "testsupport/EditorProbe.h"
#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"
#include "toolkit/layout/LayoutPlacement.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Fonts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <set>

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
void deliverAsyncMessages() { messageloop::pumpFor (30); }

// The editor's child laid out at a cell: the one tagged with it, or the strip
// at "wave".
juce::Component* controlAt (TesselEditor& editor, const juce::String& cell)
{
    if (cell == "wave")
        return &EditorProbe::sliceStrip (editor);
    for (auto* child : editor.getChildren())
        if (child->getProperties()[qv::property::layoutCell].toString() == cell)
            return child;
    return nullptr;
}

// The editor painted with its children into a picture of its own size.
juce::Image paintWindow (TesselEditor& editor)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, editor.getWidth()), juce::jmax (1, editor.getHeight()), true);
    juce::Graphics g (image);
    editor.paintEntireComponent (g, false);
    return image;
}

bool near (juce::Colour a, juce::Colour b, int tolerance)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
           && std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

// Pixels of a colour within an area of a picture.
int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance)
{
    int count = 0;
    area = area.getIntersection (image.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            count += near (image.getPixelAt (x, y), colour, tolerance) ? 1 : 0;
    return count;
}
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

// The window's changes to its solved layout: the strip is where the window
// tests press on it, the grid's controls and their captions sit below it
// inside their section, and the chips carry no titles, since the editor
// draws the effect labels over them.
TEST_F (TesselEditorTest, AdjustedLayoutMakesRoomForTheStrip)
{
    const auto result = TesselEditor::buildLayout();
    EXPECT_EQ (result.width, expectedlayout::editorWidth);
    EXPECT_EQ (result.height, expectedlayout::editorHeight);

    constexpr auto expectedStrip = expectedlayout::sliceStrip;
    const auto strip = result.findCell ("wave")->bounds();
    EXPECT_EQ (
        strip,
        juce::Rectangle<int> (expectedStrip.x, expectedStrip.y, expectedStrip.width, expectedStrip.height).toFloat());

    const auto* grid = result.findSection ("grid");
    ASSERT_NE (grid, nullptr);
    const juce::Rectangle<float> gridArea { grid->x, grid->y, grid->w, grid->h };
    EXPECT_EQ (grid->cells, juce::StringArray ({ "wave", "freq", "slices", "length", "lock" }));
    for (const auto& name : grid->cells)
    {
        const auto bounds = result.findCell (name)->bounds();
        EXPECT_TRUE (gridArea.contains (bounds)) << name;
        if (name != "wave")
        {
            EXPECT_GE (bounds.getY(), strip.getBottom()) << name;
        }
    }

    ASSERT_EQ (result.captions.size(), 3u);
    for (const auto& caption : result.captions)
    {
        const auto* box = result.findCell (caption.text.toLowerCase());
        ASSERT_NE (box, nullptr) << caption.text;
        EXPECT_GE (caption.y, strip.getBottom()) << caption.text;
        EXPECT_EQ (caption.y + caption.h, box->y) << caption.text;
    }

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
        EXPECT_FLOAT_EQ (EditorProbe::lookAndFeel (*editor).scale, c.k);
        EXPECT_FLOAT_EQ (EditorProbe::sliceStrip (*editor).scale, c.k);
        EXPECT_EQ (boundsOf (EditorProbe::knob (*editor, paramIds::random)),
                   juce::Rectangle<int> (24, 75, 112, 104)
                       .toFloat()
                       .transformedBy (juce::AffineTransform::scale (c.k))
                       .toNearestInt());
        EXPECT_EQ (EditorProbe::varyRateBox (*editor).getWidth(), juce::roundToInt (88.0f * c.k));
        EXPECT_EQ (EditorProbe::sliceStrip (*editor).getHeight(), juce::roundToInt (60.0f * c.k));
        constexpr auto strip = expectedlayout::sliceStrip;
        EXPECT_EQ (boundsOf (EditorProbe::sliceStrip (*editor)),
                   juce::Rectangle<int> (strip.x, strip.y, strip.width, strip.height)
                       .toFloat()
                       .transformedBy (juce::AffineTransform::scale (c.k))
                       .toNearestInt());
        EXPECT_EQ (EditorProbe::hoverLabel (*editor).getWidth(), juce::roundToInt (225.0f * c.k));
        EXPECT_FLOAT_EQ (EditorProbe::hoverLabel (*editor).getFont().getHeight(), 11.0f * c.k);
    }
}

// The header's controls where the window tests click them through the
// bundle, for every program the name can show.
TEST_F (TesselEditorTest, HeaderControlsAreWhereTheWindowTestsClickThem)
{
    const auto box = [] (const expectedlayout::Box& b) { return juce::Rectangle<int> (b.x, b.y, b.width, b.height); };
    EXPECT_EQ (boundsOf (EditorProbe::varyRateBox (*editor)), box (expectedlayout::varyRateBox));

    juce::Rectangle<int> badges;
    for (const auto& header : editor->getLayout().headers)
        badges = badges.getUnion (juce::Rectangle<float> (header.x, header.y, header.w, header.h).toNearestInt());
    EXPECT_EQ (badges, box (expectedlayout::fxBadges));

    const auto presetArea = box (expectedlayout::presetBox);
    for (int program = 0; program < processor.getNumPrograms(); ++program)
    {
        SCOPED_TRACE (processor.getProgramName (program));
        processor.setCurrentProgram (program);
        EditorProbe::refresh (*editor);
        EXPECT_EQ (boundsOf (EditorProbe::nextPresetButton (*editor)),
                   box (expectedlayout::nextPresetButtons[program]));
        EXPECT_TRUE (EditorProbe::presetBox (*editor).getBounds().contains (presetArea.getCentre()));
        EXPECT_TRUE (presetArea.contains (EditorProbe::previousPresetButton (*editor).getBounds()));
        EXPECT_TRUE (presetArea.contains (EditorProbe::nextPresetButton (*editor).getBounds()));
    }
}

// The knob whose vary range the window tests set with an Alt+drag.
TEST_F (TesselEditorTest, TheRandomKnobsDialIsWhereTheWindowTestsDragIt)
{
    auto& slider = EditorProbe::knob (*editor, paramIds::random).slider;
    constexpr auto dial = expectedlayout::randomKnobDial;
    EXPECT_EQ (editor->getLocalArea (&slider, slider.getLocalBounds()),
               juce::Rectangle<int> (dial.x, dial.y, dial.width, dial.height));
}

TEST_F (TesselEditorTest, EveryControlSitsInItsCellAtTheDesignSizeAndAtTheResizeLimits)
{
    const auto& cells = TesselEditor::buildLayout().cells;
    const auto isControlCell = [this] (const juce::String& name)
    { return name == "wave" || processor.apvts.getParameter (name) != nullptr; };
    EXPECT_EQ (std::count_if (cells.begin(), cells.end(), [&] (const auto& c) { return isControlCell (c.name); }),
               9 * 2 + 8 + 1); // nine effect columns, the other knobs, boxes and lock, the strip

    for (const auto size : { juce::Point<int> (824, 456), juce::Point<int> (494, 274), juce::Point<int> (2060, 1140) })
    {
        editor->setSize (size.x, size.y);
        const auto k = (float) size.x / 824.0f;
        std::set<juce::Component*> placed;
        for (const auto& cell : cells)
        {
            auto* control = controlAt (*editor, cell.name);
            if (isControlCell (cell.name))
            {
                ASSERT_NE (control, nullptr) << cell.name;
            }
            if (control == nullptr)
                continue;
            EXPECT_TRUE (placed.insert (control).second) << cell.name << " shares its control";
            const auto expected = juce::Rectangle<int>::leftTopRightBottom (
                juce::roundToInt (cell.x * k), juce::roundToInt (cell.y * k), juce::roundToInt ((cell.x + cell.w) * k),
                juce::roundToInt ((cell.y + cell.h) * k));
            EXPECT_EQ (control->getBounds(), expected) << cell.name << " at " << size.x << " x " << size.y;
            EXPECT_TRUE (editor->getLocalBounds().contains (control->getBounds())) << cell.name;
            EXPECT_TRUE (control->isVisible()) << cell.name;
        }
    }
}

// Tab goes through the window's controls row by row across the sections,
// as JUCE orders the children of one parent by their position: the sections
// show their controls in the window itself, so the lock button comes before
// the boxes beside it and the Output knobs between the effect matrix's rows.
TEST_F (TesselEditorTest, TabGoesRowByRowAcrossTheSections)
{
    processor.apvts.getParameter (paramIds::lock)->setValueNotifyingHost (0.0f);
    EditorProbe::refresh (*editor); // the length box takes the focus while the length is free

    const auto describe = [this] (juce::Component* c)
    {
        if (c == &EditorProbe::presetBox (*editor))
            return juce::String ("preset");
        if (c == &EditorProbe::varyRateBox (*editor))
            return juce::String ("vary rate");
        for (auto* a = c; a != nullptr && a != editor.get(); a = a->getParentComponent())
            if (const auto cell = a->getProperties()[qv::property::layoutCell].toString(); cell.isNotEmpty())
                return cell;
        return c->getName();
    };
    juce::StringArray visited;
    for (auto* c : editor->createKeyboardFocusTraverser()->getAllComponents (editor.get()))
        visited.add (describe (c));

    juce::StringArray expected;
    expected.addArray ({ "Previous preset", "preset", "Next preset", "vary rate" }); // the header
    expected.addArray ({ "order$dice", "grid$dice", "random", "lock", "freq", "slices", "length" }); // band 1
    expected.addArray ({ "fx$dice", "output-section$dice", "feedback", "smooth" }); // band 2's dice, Output's first row
    for (int i = 0; i < numFx; ++i)
        expected.add (fxChanceId (i));
    expected.add ("mix");
    for (int i = 0; i < numFx; ++i)
        expected.add (fxAmountId (i));
    EXPECT_EQ (visited.joinIntoString (", "), expected.joinIntoString (", "));
}

TEST_F (TesselEditorTest, HoverTextOfEachIntensityKnob)
{
    struct Case
    {
        int fx;
        float value;
        const char* text;
    };
    const Case cases[] = {
        { fxDouble, 0.0f, "Double Intensity  0.00 %" },     { fxStretch, 1.0f, "Stretch Intensity  100.00 %" },
        { fxPan, 0.5f, "Pan Intensity  50.00 %" },          { fxReverse, 0.125f, "Reverse Intensity  12.50 %" },
        { fxReverb, 0.3333f, "Reverb Intensity  33.33 %" }, { fxFilter, 0.999f, "Filter Intensity  99.90 %" },
        { fxFlutter, 0.01f, "Flutter Intensity  1.00 %" },  { fxTape, 0.4567f, "Tape Drive Intensity  45.67 %" },
        { fxCrush, 0.75f, "Bitcrush Intensity  75.00 %" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (FxSection::hoverText (c.fx, c.value), c.text);

    // What the readout reads is the knob's value, which follows its parameter
    // (in whole percent steps).
    for (int i = 0; i < numFx; ++i)
    {
        processor.apvts.getParameter (fxAmountId (i))->setValueNotifyingHost ((float) (i + 1) / 10.0f);
        EXPECT_EQ (FxSection::hoverText (i, EditorProbe::fxRow (*editor, i).amount.slider.getValue()),
                   juce::String (fxLabels[(size_t) i]) + " Intensity  " + juce::String ((i + 1) * 10) + ".00 %");
    }
}

TEST_F (TesselEditorTest, HostProgramChangeIsShownAtTheNextRefreshWithoutApplyingThePresetAgain)
{
    processor.setCurrentProgram (3);
    ASSERT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NE (EditorProbe::presetBox (*editor).getSelectedId(), 4); // not yet refreshed

    // A parameter changed after the host's program change: applying the preset
    // a second time would set it back.
    auto* mix = processor.apvts.getParameter (paramIds::mix);
    mix->setValueNotifyingHost (0.37f);
    processor.vary.setRateIndex (7);

    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), 4);
    deliverAsyncMessages();
    EditorProbe::refresh (*editor);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_NEAR (mix->getValue(), 0.37f, 1e-6f);
    EXPECT_EQ (processor.vary.rateIndex.load(), 7);
    EXPECT_EQ (EditorProbe::presetBox (*editor).getText(), processor.getProgramName (3));
}

TEST_F (TesselEditorTest, EffectLabelsAreLitInTheirColoursFromTheStatusFlags)
{
    const juce::uint32 lit[] = { 0xffbcb1e0, 0xff9bbeca, 0xffaccaaa, 0xffefbf8c, 0xffe5a8a6,
                                 0xffddd0a8, 0xffbcb1e0, 0xff9bbeca, 0xffaccaaa };
    const juce::Colour unlit { 0xffbaac98 };
    editor->setSize (1648, 912); // labels 22 px tall: their strokes hold the pure colour
    const auto& headers = TesselEditor::buildLayout().headers;
    ASSERT_EQ (headers.size(), (size_t) numFx);

    for (const int mask : { -1, 0, fxFlag (fxPan) | fxFlag (fxCrush), fxFlag (fxDouble) })
    {
        EngineProbe::set (ProcessorProbe::engine (processor).uiFxFlags, mask);
        EditorProbe::refresh (*editor);
        ASSERT_EQ (EditorProbe::badgeMask (*editor), mask);
        const auto image = paintWindow (*editor);
        for (int i = 0; i < numFx; ++i)
        {
            const auto& h = headers[(size_t) i];
            const auto area = juce::Rectangle<float> (h.x, h.y, h.w, h.h) * 2.0f;
            const bool on = (mask & fxFlag (i)) != 0;
            const auto colour = on ? juce::Colour (lit[i]) : unlit;
            EXPECT_GT (countNear (image, area.toNearestInt(), colour, 2), 10) << fxLabels[(size_t) i] << " " << mask;
            if (! on)
            {
                EXPECT_EQ (countNear (image, area.toNearestInt(), juce::Colour (lit[i]), 2), 0) << fxLabels[(size_t) i];
            }
        }
    }
}

// The window's own layers drawn from their cached pictures against the same
// layers painted one by one, for badge masks that light every chip, none,
// neighbours and every other one, at several sizes and at pixel scales whole
// and not. The slice strip is hidden: where it shows, it paints the window's
// layers under it itself.
TEST_F (TesselEditorTest, CachedLayersMatchALayerByLayerPaintForEveryBadgeMask)
{
    EditorProbe::sliceStrip (*editor).setVisible (false);
    const int masks[] = {
        -1, 0, fxFlag (fxDouble), fxFlag (fxCrush), fxFlag (fxPan) | fxFlag (fxReverse), 0x155, 0x0aa
    };
    struct Display
    {
        juce::Point<int> size;
        float physicalScale;
    };
    const Display displays[] = { { { 824, 456 }, 1.0f },   { { 824, 456 }, 1.25f }, { { 824, 456 }, 1.5f },
                                 { { 824, 456 }, 2.0f },   { { 494, 274 }, 1.0f },  { { 494, 274 }, 1.75f },
                                 { { 1001, 554 }, 1.25f }, { { 1648, 912 }, 1.0f }, { { 2060, 1140 }, 1.0f } };
    for (const auto& display : displays)
    {
        const auto size = display.size;
        const auto physicalScale = display.physicalScale;
        editor->setSize (size.x, size.y);
        for (const int mask : masks)
        {
            SCOPED_TRACE (size.toString() + " x" + juce::String (physicalScale) + " mask " + juce::String (mask));
            EngineProbe::set (ProcessorProbe::engine (processor).uiFxFlags, mask);
            EditorProbe::refresh (*editor);

            const auto width = juce::roundToInt ((float) size.x * physicalScale);
            const auto height = juce::roundToInt ((float) size.y * physicalScale);
            juce::Image cached (juce::Image::ARGB, width, height, true),
                direct (juce::Image::ARGB, width, height, true);
            {
                juce::Graphics g (cached);
                g.addTransform (juce::AffineTransform::scale (physicalScale));
                editor->paint (g);
            }
            {
                juce::Graphics g (direct);
                g.addTransform (juce::AffineTransform::scale (physicalScale));
                EditorProbe::paintWithoutCache (*editor, g);
            }

            EXPECT_LE (painttest::largestDifference (cached, direct), 1);
        }
    }
}

// The help strip draws the window's grip; the resize corner over it takes
// the drag but draws nothing of its own.
TEST_F (TesselEditorTest, TheResizeCornerLeavesTheHelpStripsGripAsItIs)
{
    for (const auto size : { juce::Point<int> (824, 456), juce::Point<int> (2060, 1140) })
    {
        editor->setSize (size.x, size.y);
        juce::ResizableCornerComponent* corner = nullptr;
        for (auto* child : editor->getChildren())
            if (auto* c = dynamic_cast<juce::ResizableCornerComponent*> (child))
                corner = c;
        ASSERT_NE (corner, nullptr);
        ASSERT_TRUE (corner->isVisible());
        EXPECT_EQ (corner->getBounds().getBottomRight(), editor->getLocalBounds().getBottomRight());

        const auto withCorner = paintWindow (*editor);
        corner->setVisible (false);
        const auto withoutCorner = paintWindow (*editor);
        corner->setVisible (true);

        const auto area = corner->getBounds();
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                ASSERT_EQ (withCorner.getPixelAt (x, y), withoutCorner.getPixelAt (x, y)) << x << ", " << y;
    }
}

TEST_F (TesselEditorTest, KnobValueTexts)
{
    EXPECT_EQ (EditorSection::percentText (0.5), "50 %");
    EXPECT_EQ (EditorSection::percentText (0.125), "12 %");
    EXPECT_EQ (EditorSection::millisecondsText (5.0), "5.0 ms");
    EXPECT_EQ (EditorSection::millisecondsText (0.5), "0.5 ms");

    auto& smooth = EditorProbe::knob (*editor, paramIds::smooth).slider;
    EXPECT_TRUE (smooth.getTextFromValue (5.0).endsWith (" ms"));
    for (const juce::String id : { "random", "mix", "feedback", "tape_chance", "tape_amt" })
        EXPECT_TRUE (EditorProbe::knob (*editor, id).slider.getTextFromValue (0.5).endsWith (" %")) << id;
}

TEST_F (TesselEditorTest, KnobsFollowTheirParametersAndReturnToTheirDefaults)
{
    auto* random = processor.apvts.getParameter (paramIds::random);
    random->setValueNotifyingHost (0.9f);
    auto& slider = EditorProbe::knob (*editor, paramIds::random).slider;
    EXPECT_NEAR (slider.getValue(), 0.9, 1e-6);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_NEAR (slider.getDoubleClickReturnValue(), random->convertFrom0to1 (random->getDefaultValue()), 1e-6);
    EXPECT_TRUE (slider.isBound());

    // The chance knobs are medium knobs in 64 px cells, the intensity knobs small.
    for (int i = 0; i < numFx; ++i)
    {
        EXPECT_EQ (EditorProbe::fxRow (*editor, i).chance.geometry.cellWidth, 64.0f);
        EXPECT_EQ (EditorProbe::fxRow (*editor, i).chance.geometry.knobSize, 46.0f);
        EXPECT_EQ (EditorProbe::fxRow (*editor, i).amount.geometry.knobSize,
                   qv::knobGeometry (qv::KnobRole::small).knobSize);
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
        EditorProbe::refresh (*editor);
        (c.delta < 0 ? EditorProbe::previousPresetButton (*editor) : EditorProbe::nextPresetButton (*editor))
            .triggerClick();
        deliverAsyncMessages();
        EXPECT_EQ (processor.getCurrentProgram(), c.expected) << c.current << " " << c.delta;
        EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), c.expected + 1);
    }

    // The host changes the program behind the box's back: the box follows on
    // the next refresh, and the next step starts from the host's program.
    processor.setCurrentProgram (5);
    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), 6);
    EditorProbe::nextPresetButton (*editor).triggerClick();
    deliverAsyncMessages();
    EXPECT_EQ (processor.getCurrentProgram(), 6);
}

namespace
{
// Counts the presets applied: each application tells the host that the
// program changed.
struct ProgramApplications : juce::AudioProcessorListener
{
    explicit ProgramApplications (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~ProgramApplications() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        count += details.programChanged ? 1 : 0;
    }

    juce::AudioProcessor& processor;
    int count = 0;
};

// A click on a button, handled now, as a mouse click is: the button's own
// triggerClick would wait for the message loop, which would deliver whatever
// the click posts in turn (a combo box's notification) along with it.
void clickNow (juce::Button& button)
{
    ASSERT_TRUE (button.onClick != nullptr);
    button.onClick();
}
} // namespace

// A choice in the window holds when the refresh runs after the click and
// before JUCE's asynchronous notification of it (a combo box's popup and a
// selection with sendNotificationAsync both notify so): the preset is applied
// once, and an edited parameter keeps its value across a choice that changes
// nothing else.
TEST_F (TesselEditorTest, AChoiceHoldsWhenTheRefreshComesBeforeItsNotification)
{
    const struct
    {
        const char* what;
        std::function<void (TesselEditor&)> choose;
        int program, rateIndex;
    } cases[] = {
        { "next preset", [] (TesselEditor& e) { clickNow (EditorProbe::nextPresetButton (e)); }, 3, 13 },
        { "previous preset", [] (TesselEditor& e) { clickNow (EditorProbe::previousPresetButton (e)); }, 1, 13 },
        // As JUCE's popup selects the item the musician picked.
        { "a preset from the popup", [] (TesselEditor& e) { EditorProbe::presetBox (e).setSelectedId (7); }, 6, 13 },
        { "a vary rate from the popup", [] (TesselEditor& e) { EditorProbe::varyRateBox (e).setSelectedId (4); }, 2,
          3 },
    };

    auto* random = processor.apvts.getParameter (paramIds::random);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.setCurrentProgram (2);
        EditorProbe::refresh (*editor);
        random->setValueNotifyingHost (0.13f);
        ProgramApplications applied (processor);

        c.choose (*editor);
        EditorProbe::refresh (*editor);
        deliverAsyncMessages();
        EditorProbe::refresh (*editor);

        const bool presetChosen = c.program != 2;
        EXPECT_EQ (processor.getCurrentProgram(), c.program);
        EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), c.program + 1);
        EXPECT_EQ (processor.vary.rateIndex.load(), c.rateIndex);
        EXPECT_EQ (EditorProbe::varyRateBox (*editor).getSelectedId(), c.rateIndex + 1);
        EXPECT_EQ (applied.count, presetChosen ? 1 : 0);
        EXPECT_NEAR (random->getValue(),
                     presetChosen ? random->convertTo0to1 (presettest::expectedPresets[c.program].random) : 0.13f,
                     1e-6f);

        // Nothing more arrives later to apply the preset again.
        random->setValueNotifyingHost (0.29f);
        EditorProbe::refresh (*editor);
        deliverAsyncMessages();
        EditorProbe::refresh (*editor);
        EXPECT_EQ (applied.count, presetChosen ? 1 : 0);
        EXPECT_NEAR (random->getValue(), 0.29f, 1e-6f);
    }
}

// The host changes the program, or a state restores the vary rate, while a
// choice in the box is on its way: the refresh leaves the box to the choice,
// which is taken when its notification comes; each program is applied once.
TEST_F (TesselEditorTest, AChoiceOnItsWayWinsOverAChangeBehindTheBox)
{
    ProgramApplications applied (processor);
    EditorProbe::presetBox (*editor).setSelectedId (7);
    processor.setCurrentProgram (4);
    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), 7);
    deliverAsyncMessages();
    EditorProbe::refresh (*editor);
    EXPECT_EQ (processor.getCurrentProgram(), 6);
    EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), 7);
    EXPECT_EQ (applied.count, 2);

    EditorProbe::varyRateBox (*editor).setSelectedId (4);
    processor.vary.setRateIndex (9);
    EditorProbe::refresh (*editor);
    deliverAsyncMessages();
    EditorProbe::refresh (*editor);
    EXPECT_EQ (processor.vary.rateIndex.load(), 3);
    EXPECT_EQ (EditorProbe::varyRateBox (*editor).getSelectedId(), 4);

    // With no choice on its way, the next change is shown at the next refresh.
    processor.setCurrentProgram (8);
    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::presetBox (*editor).getSelectedId(), 9);
    EXPECT_EQ (EditorProbe::varyRateBox (*editor).getSelectedId(), 14);
    EXPECT_EQ (applied.count, 3);
}

TEST_F (TesselEditorTest, RefreshFollowsLockVaryRateAndProgram)
{
    auto* lock = processor.apvts.getParameter (paramIds::lock);
    lock->setValueNotifyingHost (1.0f);
    EditorProbe::refresh (*editor);
    EXPECT_FALSE (EditorProbe::lengthBox (*editor).isEnabled());
    lock->setValueNotifyingHost (0.0f);
    EditorProbe::refresh (*editor);
    EXPECT_TRUE (EditorProbe::lengthBox (*editor).isEnabled());

    processor.vary.setRateIndex (5);
    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::varyRateBox (*editor).getSelectedId(), 6);

    EditorProbe::varyRateBox (*editor).setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (processor.vary.rateIndex.load(), 0);
    EditorProbe::varyRateBox (*editor).setSelectedId (17, juce::sendNotificationSync);
    EXPECT_EQ (processor.vary.rateIndex.load(), 16);
}

TEST_F (TesselEditorTest, BadgesFollowTheEnginesEffectFlags)
{
    EXPECT_EQ (EditorProbe::badgeMask (*editor), processor.getEngine().uiFxFlags.load());
    EngineProbe::set (ProcessorProbe::engine (processor).uiFxFlags, fxFlag (fxTape) | fxFlag (fxPan));
    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::badgeMask (*editor), fxFlag (fxTape) | fxFlag (fxPan));
    EngineProbe::set (ProcessorProbe::engine (processor).uiFxFlags, 0);
    EditorProbe::refresh (*editor);
    EXPECT_EQ (EditorProbe::badgeMask (*editor), 0);
}

TEST_F (TesselEditorTest, HoverReadoutShowsTheFocusedIntensityKnob)
{
    EditorProbe::refresh (*editor);
    EXPECT_TRUE (EditorProbe::hoverLabel (*editor).getText().isEmpty());

    processor.apvts.getParameter (fxAmountId (fxTape))->setValueNotifyingHost (0.4567f);
    juce::Component window;
    window.setSize (900, 500);
    window.addToDesktop (0);
    window.addAndMakeVisible (*editor);
    auto& tape = EditorProbe::fxRow (*editor, fxTape).amount.slider;
    tape.setWantsKeyboardFocus (true);
    tape.grabKeyboardFocus();
    EditorProbe::refresh (*editor);
    if (tape.hasKeyboardFocus (false))
    {
        EXPECT_EQ (EditorProbe::hoverLabel (*editor).getText(), "Tape Drive Intensity  45.67 %");
    }
    window.removeChildComponent (editor.get());
}

// Whatever a host sends the window, the next refresh and paint give a picture
// inside the window's bounds, with every control placed at a sane size, and
// nothing breaks.
TEST_F (TesselEditorTest, AnythingAHostSendsGivesACleanPicture)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* what;
        std::function<void (TesselEditor&, TesselProcessor&)> send;
    };
    const Case cases[] = {
        { "a window of 0 x 0", [] (TesselEditor& e, TesselProcessor&) { e.setSize (0, 0); } },
        { "a window 0 wide", [] (TesselEditor& e, TesselProcessor&) { e.setSize (0, 456); } },
        { "a window of 100000 x 100000", [] (TesselEditor& e, TesselProcessor&) { e.setSize (100000, 100000); } },
        { "a window of negative size", [] (TesselEditor& e, TesselProcessor&) { e.setSize (-50, -30); } },
        { "a scale factor of 0", [] (TesselEditor& e, TesselProcessor&) { e.setScaleFactor (0.0f); } },
        { "a scale factor that is not a number", [=] (TesselEditor& e, TesselProcessor&) { e.setScaleFactor (nan); } },
        { "an infinite scale factor", [=] (TesselEditor& e, TesselProcessor&) { e.setScaleFactor (inf); } },
        { "a negative scale factor", [] (TesselEditor& e, TesselProcessor&) { e.setScaleFactor (-2.0f); } },
        { "program -5", [] (TesselEditor&, TesselProcessor& p) { p.setCurrentProgram (-5); } },
        { "program 99", [] (TesselEditor&, TesselProcessor& p) { p.setCurrentProgram (99); } },
        { "a parameter at 7",
          [] (TesselEditor&, TesselProcessor& p)
          {
              for (const auto* id : { paramIds::mix, paramIds::random, paramIds::freq, paramIds::lock })
                  p.apvts.getParameter (id)->setValueNotifyingHost (7.0f);
          } },
        { "a parameter that is not a number",
          [=] (TesselEditor&, TesselProcessor& p)
          {
              for (const auto* id : { paramIds::mix, paramIds::smooth, paramIds::slices })
                  p.apvts.getParameter (id)->setValueNotifyingHost (nan);
              p.apvts.getParameter (fxAmountId (fxTape))->setValueNotifyingHost (nan);
          } },
        { "a prepare at another rate between a tick and a paint",
          [] (TesselEditor& e, TesselProcessor& p)
          {
              EditorProbe::sliceStrip (e).tick (0.0);
              p.prepareToPlay (192000.0, 4096);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TesselProcessor p;
        p.prepareToPlay (48000.0, 512);
        TesselEditor e (p);
        c.send (e, p);
        EditorProbe::refresh (e);
        EditorProbe::sliceStrip (e).tick (1.0 / 60.0);

        // The transform the host's scale left stays invertible and finite.
        const auto t = e.getTransform();
        EXPECT_FALSE (t.isSingularity());
        EXPECT_TRUE (std::isfinite (t.mat00) && std::isfinite (t.mat11));

        // Painted into a picture of the design size whatever the window's
        // size: inside a usable window everything is opaque.
        juce::Image image (juce::Image::ARGB, 824, 456, true);
        {
            juce::Graphics g (image);
            e.paintEntireComponent (g, false);
        }
        if (e.getWidth() >= 824 && e.getHeight() >= 456)
        {
            EXPECT_EQ (image.getPixelAt (400, 200).getAlpha(), 255);
        }

        for (auto* child : e.getChildren())
        {
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_GE (child->getHeight(), 0);
            EXPECT_TRUE (e.getLocalBounds().isEmpty() || e.getLocalBounds().contains (child->getBounds()))
                << child->getName() << " " << child->getBounds().toString();
        }
        EXPECT_EQ (EditorProbe::presetBox (e).getSelectedId(), p.getCurrentProgram() + 1);
        EXPECT_GE (p.getCurrentProgram(), 0);
        EXPECT_LT (p.getCurrentProgram(), p.getNumPrograms());
    }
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

namespace
{
// A component painted on its own, with its children, over nothing.
juce::Image paintAlone (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// The text of `shown` as JUCE's own look-and-feel draws a label in the given
// font: the same text, size, border, justification and colour.
juce::Image drawnByJuceIn (const juce::Label& shown, const juce::Font& font)
{
    juce::LookAndFeel_V4 juceLook;
    juce::Label label;
    label.setLookAndFeel (&juceLook);
    label.setBounds (shown.getLocalBounds());
    label.setBorderSize (shown.getBorderSize());
    label.setJustificationType (shown.getJustificationType());
    label.setMinimumHorizontalScale (shown.getMinimumHorizontalScale());
    label.setColour (juce::Label::textColourId, shown.findColour (juce::Label::textColourId));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setFont (font);
    label.setText (shown.getText(), juce::dontSendNotification);
    const auto image = paintAlone (label);
    label.setLookAndFeel (nullptr);
    return image;
}

juce::Label* labelOf (juce::ComboBox& box)
{
    for (auto* child : box.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}
} // namespace

// The preset name is drawn in the medium face, like a title, and the hover
// readout in the mono face, each at its own height, rather than in the body
// face that other labels get; the stepper around the name is measured in the
// face the name is drawn in.
TEST_F (TesselEditorTest, PresetNameInTheMediumFaceAndReadoutInTheMonoFace)
{
    auto* name = labelOf (EditorProbe::presetBox (*editor));
    ASSERT_NE (name, nullptr);
    auto& readout = EditorProbe::hoverLabel (*editor);

    for (const int k : { 1, 2 })
    {
        SCOPED_TRACE ("scale " + juce::String (k));
        editor->setSize (824 * k, 456 * k);
        readout.setText (FxSection::hoverText (fxTape, 0.4567), juce::dontSendNotification);
        ASSERT_EQ (name->getText(), "Everyday Chop");

        const auto size = (float) k;
        const struct
        {
            const char* what;
            juce::Label& label;
            juce::Font own, body;
        } cases[] = {
            { "preset name", *name, qv::theme::makeFont (qv::theme::mediumTypeface(), 12.5f * size, juce::Font::bold),
              qv::theme::makeFont (qv::theme::regularTypeface(), 12.5f * size, juce::Font::plain) },
            { "hover readout", readout,
              qv::theme::makeFont (qv::theme::monoTypeface(), 11.0f * size, juce::Font::plain),
              qv::theme::makeFont (qv::theme::regularTypeface(), 11.0f * size, juce::Font::plain) },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            const auto drawn = paintAlone (c.label);
            EXPECT_LE (painttest::largestDifference (drawn, drawnByJuceIn (c.label, c.own)), 1);
            // The body face would show: the two pictures are told apart.
            EXPECT_GT (painttest::largestDifference (drawn, drawnByJuceIn (c.label, c.body)), 100);
        }

        // The chevrons sit either side of the name as wide as it is drawn.
        const auto font = EditorProbe::lookAndFeel (*editor).getLabelFont (*name);
        EXPECT_EQ (font.getTypefacePtr(), qv::theme::mediumTypeface());
        auto& box = EditorProbe::presetBox (*editor);
        const auto s = (float) box.getHeight() / 22.0f;
        EXPECT_EQ (box.getWidth(), juce::roundToInt (font.getStringWidthFloat (name->getText()) + 16.0f * s));
        EXPECT_EQ (EditorProbe::previousPresetButton (*editor).getRight(), box.getX());
        EXPECT_EQ (EditorProbe::nextPresetButton (*editor).getX(), box.getRight());
    }
}

namespace
{
// Counts the processor's announcements that its saved state changed outside
// the parameters, which JUCE's VST3 client passes on as setDirty.
struct StateEdits final : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        count += details.nonParameterStateChanged ? 1 : 0;
    }
    int count = 0;
};
} // namespace

TEST_F (TesselEditorTest, EveryEditOfTheSavedStateOutsideTheParametersIsAnnounced)
{
    StateEdits edits;
    processor.addListener (&edits);

    auto* knob = dynamic_cast<qv::KnobWithLabel*> (controlAt (*editor, paramIds::mix));
    ASSERT_NE (knob, nullptr);
    auto& slider = knob->slider;
    const auto event = [&slider] (juce::ModifierKeys mods, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &slider, &slider, now,
                                 { 10.0f, 30.0f }, now, 1, false);
    };
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    const auto mixIndex = (size_t) processor.vary.indexOf (paramIds::mix);

    // A range set with Alt+drag: once, when the drag ends.
    slider.mouseDown (event (alt, 30.0f));
    slider.mouseDrag (event (alt, 10.0f));
    EXPECT_EQ (edits.count, 0);
    slider.mouseUp (event (alt, 10.0f));
    EXPECT_GT (processor.vary.ranges[mixIndex].load(), 0.0f);
    EXPECT_EQ (edits.count, 1);

    // The range cleared with Alt+double-click.
    slider.mouseDoubleClick (event (alt, 10.0f));
    EXPECT_EQ (processor.vary.ranges[mixIndex].load(), 0.0f);
    EXPECT_EQ (edits.count, 2);

    // A vary rate chosen in the header; the one already chosen is no edit.
    EditorProbe::varyRateBox (*editor).setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (edits.count, 3);
    EditorProbe::varyRateBox (*editor).onChange();
    EXPECT_EQ (edits.count, 3);

    // A plain drag of the value is a parameter's business, not this one.
    slider.mouseDown (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 30.0f));
    slider.mouseDrag (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 20.0f));
    slider.mouseUp (event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 20.0f));
    EXPECT_EQ (edits.count, 3);

    processor.removeListener (&edits);
}
