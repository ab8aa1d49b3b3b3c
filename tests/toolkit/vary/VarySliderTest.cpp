/*
 * Tests a rotary knob bound to one slot of a vary model. An Alt+drag sets that slot's range from
 * the vertical distance since the press, an Alt+double-click clears it, and pollModel copies the
 * model's range and live offset into the knob's properties. The fixture attaches the model to a
 * stub processor with a float, a bool and a choice parameter, binds the knob to the float, and
 * counts each call of the bind callback in changes. Ranges and offsets are planted directly
 * through VaryProbe, and setRange recounts the model afterwards so its active count matches what
 * was planted. The last two tests call the binding's namespace functions with slots the model
 * lacks.
 */
#include "toolkit/vary/VarySlider.h"
#include "testsupport/VaryProbe.h"
#include "toolkit/vary/VaryBinding.h"

#include "testsupport/stubs/StubProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Property names on the slider under which the slot's range and live offset are mirrored; the
// tests read them back through getProperties.
const juce::Identifier varyRangeKey { "qvVaryRange" };
const juce::Identifier varyLiveKey { "qvVaryLive" };

// A processor with one parameter of each kind a knob meets: a float
// ("amount", 0..1), a bool ("toggle") and a choice ("mode").
class KnobParameters final : public StubProcessor
{
public:
    // Only the float parameter gets a slot: the bool gives indexOf -1, and bind leaves the bool,
    // the choice and an unknown id unbound, as the VaryBinding tests check.
    KnobParameters()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "amount", 1 }, "Amount", 0.0f, 1.0f, 0.5f));
        addParameter (new juce::AudioParameterBool (juce::ParameterID { "toggle", 1 }, "Toggle", false));
        addParameter (new juce::AudioParameterChoice (juce::ParameterID { "mode", 1 }, "Mode", { "a", "b" }, 0));
    }
};

// A bound knob on a model attached to those parameters.
class VarySliderTest : public ::testing::Test
{
protected:
    VarySliderTest()
    {
        model.attach (processor);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (0.0, 1.0);
        // Starting at 0.25 rather than at the double-click value of 0.5 lets the value checks tell
        // a reset apart from an untouched knob.
        slider.setValue (0.25, juce::dontSendNotification);
        slider.setDoubleClickReturnValue (true, 0.5); // JUCE's default: Alt+click resets too
        slider.setBounds (0, 0, 60, 60);
        // Each finished range edit calls this callback once, so changes counts edits: an Alt+drag
        // and an Alt+double-click each add one, and a disabled knob's drag adds none.
        qv::vary::bind (slider, model, "amount", [this] { ++changes; });
        slot = model.indexOf ("amount");
    }

    // Every event carries pressY as its mouse-down position and x 30, the middle of the 60 pixel
    // knob, so a drag's total distance is pressY - y; e.g. y 60 is 40 pixels up.
    juce::MouseEvent event (float y, juce::ModifierKeys mods, int clicks = 1) const
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 const_cast<qv::VarySlider*> (&slider), const_cast<qv::VarySlider*> (&slider), now,
                                 { 30.0f, pressY }, now, clicks, false);
    }

    // An Alt+drag from pressY to y, with the extra modifiers during the drag.
    void altDrag (float y, juce::ModifierKeys dragMods = {})
    {
        // Alt with the left button on press, drag and release; only the drag event gets the extra
        // modifiers, so a Shift case has Shift held during the drag alone.
        const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        slider.mouseDown (event (pressY, alt));
        slider.mouseDrag (event (y, alt.withFlags (dragMods.getRawFlags())));
        slider.mouseUp (event (y, alt));
    }

    float range() const { return model.ranges[(size_t) slot].load(); }
    // Writes the slot through VaryProbe without going through the knob, then recounts so
    // activeCount agrees with the planted ranges before the next step.
    void setRange (float r)
    {
        VaryProbe::set (model.ranges[(size_t) slot], r);
        model.countActive();
    }

    static constexpr float pressY = 100.0f;
    KnobParameters processor;
    qv::vary::Model model;
    qv::VarySlider slider;
    int slot = -1;
    int changes = 0;
};
} // namespace

// From the cases, a plain drag moves the range 0.0025 per pixel (40 px up: 0.1 to 0.2) and Shift
// one fifth of that (0.1 to 0.12). Results clamp to 0..0.5: 200 px down from 0.1 ends at 0, 100 px
// up from 0.45 at 0.5, and a drag to -1e30 still lands on 0.5.
TEST_F (VarySliderTest, AltDragSetsTheRangeFromTheTotalDistanceClampedToItsLimits)
{
    struct Case
    {
        const char* what;
        float startRange;
        float dragToY;
        juce::ModifierKeys::Flags extra;
        float expected;
    };
    const Case cases[] = {
        { "40 px up", 0.1f, 60.0f, juce::ModifierKeys::noModifiers, 0.2f },
        { "40 px up with Shift", 0.1f, 60.0f, juce::ModifierKeys::shiftModifier, 0.12f },
        { "down past zero", 0.1f, 300.0f, juce::ModifierKeys::noModifiers, 0.0f },
        { "up past the ceiling", 0.45f, 0.0f, juce::ModifierKeys::noModifiers, 0.5f },
        { "far up", 0.0f, -1.0e30f, juce::ModifierKeys::noModifiers, 0.5f },
    };

    for (const auto& c : cases)
    {
        setRange (c.startRange);
        altDrag (c.dragToY, juce::ModifierKeys (c.extra));
        EXPECT_NEAR (range(), c.expected, 1.0e-6f) << c.what;
        // The mirrored property must match right after the drag, with no pollModel call, and range
        // editing must have ended once the mouse is up.
        EXPECT_NEAR ((double) slider.getProperties()[varyRangeKey], c.expected, 1.0e-6) << c.what;
        EXPECT_FALSE (slider.isEditingRange()) << c.what;
    }
}

TEST_F (VarySliderTest, AltPressAndDragNeverMoveTheKnobsValue)
{
    // 80 px up from 0 sets a range of 0.2.
    altDrag (20.0f);
    EXPECT_EQ (slider.getValue(), 0.25);
    EXPECT_GT (range(), 0.0f);
    EXPECT_EQ (changes, 1); // the owner hears of the finished edit once
}

TEST_F (VarySliderTest, RangeCrossingZeroRecountsTheModel)
{
    // A fresh model has no slot with a range; 40 px up takes amount from 0 to 0.1 and the count to
    // 1.
    EXPECT_EQ (model.activeCount.load(), 0);
    altDrag (60.0f);
    EXPECT_EQ (model.activeCount.load(), 1);

    // 0.1 -> 0.2 stays above zero: the count is not touched, so a stale count
    // planted here survives.
    VaryProbe::set (model.activeCount, 7);
    altDrag (60.0f);
    EXPECT_EQ (model.activeCount.load(), 7);

    // Restores the true count of 1; 300 px down from 0.2 clamps to 0, and reaching zero recounts
    // to 0.
    model.countActive();
    altDrag (400.0f);
    EXPECT_EQ (range(), 0.0f);
    EXPECT_EQ (model.activeCount.load(), 0);
}

TEST_F (VarySliderTest, AltDoubleClickClearsTheRangeWithoutResettingTheValue)
{
    // Polls first so the knob's range property holds 0.3; the check below shows the double-click
    // set it back to 0.
    setRange (0.3f);
    slider.pollModel();
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    slider.mouseDoubleClick (event (pressY, alt, 2));

    EXPECT_EQ (range(), 0.0f);
    EXPECT_EQ ((double) slider.getProperties()[varyRangeKey], 0.0);
    EXPECT_EQ (slider.getValue(), 0.25);
    EXPECT_EQ (changes, 1);

    // A plain double-click is the slider's own: back to its default value.
    slider.mouseDoubleClick (event (pressY, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 2));
    EXPECT_EQ (slider.getValue(), 0.5);
}

TEST_F (VarySliderTest, DisabledKnobStartsNoRangeEditButAltDoubleClickStillClears)
{
    // A disabled knob ignores an Alt+drag entirely: the range stays at 0.2 and the callback never
    // runs.
    setRange (0.2f);
    slider.setEnabled (false);
    altDrag (0.0f);
    EXPECT_EQ (range(), 0.2f);
    EXPECT_EQ (changes, 0);

    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    slider.mouseDoubleClick (event (pressY, alt, 2));
    EXPECT_EQ (range(), 0.0f);
}

TEST_F (VarySliderTest, PollMirrorsRangeAndLiveOffsetOfTheModel)
{
    EXPECT_FALSE (slider.getProperties().contains (varyRangeKey));

    setRange (0.35f);
    VaryProbe::set (model.liveOffsets[(size_t) slot], -0.75f);
    slider.pollModel();
    EXPECT_EQ ((float) (double) slider.getProperties()[varyRangeKey], 0.35f);
    EXPECT_EQ ((float) (double) slider.getProperties()[varyLiveKey], -0.75f);

    // A preset that clears every range reaches the knob on the next poll.
    setRange (0.0f);
    slider.pollModel();
    EXPECT_EQ ((double) slider.getProperties()[varyRangeKey], 0.0);

    // A live offset that is not a number is passed on, never mistaken for "no change".
    VaryProbe::set (model.liveOffsets[(size_t) slot], std::numeric_limits<float>::quiet_NaN());
    slider.pollModel();
    EXPECT_TRUE (std::isnan ((double) slider.getProperties()[varyLiveKey]));
}

// The poll repaints the knob for a change it shows, and for nothing else:
// the live offset shows only while the knob has a range.
TEST_F (VarySliderTest, PollRepaintsOnlyForAChangeThatShows)
{
    // Where a window's peer would stand: collects the repaints.
    struct Recorder final : juce::CachedComponentImage
    {
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return ++repaints > 0; }
        bool invalidate (const juce::Rectangle<int>&) override { return ++repaints > 0; }
        void releaseResources() override {}
        int repaints = 0;
    };
    // The slider sits in a visible 60 x 60 window whose cached image is the recorder, so repaints
    // of the knob arrive as the recorder's invalidate calls.
    juce::Component window;
    window.setSize (60, 60);
    window.addAndMakeVisible (slider);
    window.setVisible (true);
    auto* recorder = new Recorder();
    window.setCachedComponentImage (recorder);

    struct Step
    {
        const char* what;
        float range, live;
        bool repaints;
    };
    // Each step plants a range and an offset and states whether the poll must repaint: a range
    // change always does, an offset change only while the range is above zero.
    const Step steps[] = {
        { "nothing set", 0.0f, 0.0f, false },
        { "an offset without a range", 0.0f, 0.6f, false },
        { "a range", 0.3f, 0.6f, true },
        { "nothing changed", 0.3f, 0.6f, false },
        { "the offset moves on the range", 0.3f, -0.2f, true },
        { "the range cleared", 0.0f, -0.2f, true },
        { "the offset glides back without a range", 0.0f, 0.0f, false },
    };
    for (const auto& step : steps)
    {
        setRange (step.range);
        VaryProbe::set (model.liveOffsets[(size_t) slot], step.live);
        // Cleared after planting, so only the poll's own repaints are counted.
        recorder->repaints = 0;
        slider.pollModel();
        EXPECT_EQ (recorder->repaints > 0, step.repaints) << step.what;
        // The offset property is mirrored on every step, whether or not it repaints.
        EXPECT_EQ ((float) (double) slider.getProperties()[varyLiveKey], step.live) << step.what;
    }

    // Detaches the recorder and the slider, which is a fixture member and outlives this local
    // window.
    window.setCachedComponentImage (nullptr);
    window.removeChildComponent (&slider);
}

TEST (VaryBinding, ParametersWithoutASlotStayPlainSliders)
{
    KnobParameters processor;
    qv::vary::Model model;
    model.attach (processor);

    for (const auto* id : { "toggle", "mode", "no such parameter" })
    {
        qv::VarySlider slider;
        qv::vary::bind (slider, model, id, {});
        EXPECT_FALSE (slider.isBound()) << id;
    }
}

TEST (VaryBinding, WritesOutsideTheModelsListAreIgnoredAndReadsGiveZero)
{
    KnobParameters processor;
    qv::vary::Model model;
    model.attach (processor);
    const auto toggle = model.indexOf ("toggle"); // -1: a bool has no slot
    EXPECT_EQ (toggle, -1);

    // -1, the first index past the list, and 255 upward all lie outside it; writes there also
    // leave the active count at 0.
    for (const int index : { -1, model.size(), 255, 256, 300 })
    {
        qv::vary::writeRange (model, index, 0.4f);
        EXPECT_EQ (qv::vary::readRange (model, index), 0.0f) << index;
        EXPECT_EQ (qv::vary::readLive (model, index), 0.0f) << index;
    }
    EXPECT_EQ (model.activeCount.load(), 0);

    const auto amount = model.indexOf ("amount");
    // A negative write, a NaN write and 0.7, above the ceiling, must all read back inside 0..0.5.
    for (const float written : { -3.0f, std::numeric_limits<float>::quiet_NaN(), 0.7f })
    {
        qv::vary::writeRange (model, amount, written);
        EXPECT_GE (qv::vary::readRange (model, amount), 0.0f) << written;
        EXPECT_LE (qv::vary::readRange (model, amount), 0.5f) << written;
    }
}
