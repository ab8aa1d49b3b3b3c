/*
 * Exercises KnobWithLabel: how it places its slider, name and value plate by role and bounds, how
 * it picks full or compact mode by height, and what text and colours it paints. LabelledKnob
 * builds a knob on a 0..100 range at 42. It can bind the slider through a vary model to the one
 * parameter of a stub processor. Once bound and given a range, Alt over the knob or an Alt drag
 * swaps the value for the range text. Images are checked either by their strongest ink in a band
 * of rows or row for row against drawValueReadout.
 */
#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/knob/KnobPainter.h"
#include "toolkit/knob/ValueReadout.h"
#include "toolkit/theme/Theme.h"
#include "toolkit/vary/VaryBinding.h"

#include "tests/toolkit/PaintTesting.h"
#include "testsupport/stubs/StubProcessor.h"

#include <limits>

namespace
{
namespace theme = qv::theme;
using juce::Colour;

// Built from UTF-8 bytes so the expected range texts are the same juce::String the readout makes.
const auto plusMinus = juce::String::fromUTF8 ("\xc2\xb1");

// Gives the vary model one float parameter, "amount" over 0..1, to attach to and bind by ID.
class OneParameter final : public StubProcessor
{
public:
    OneParameter()
    {
        addParameter (new juce::AudioParameterFloat (juce::ParameterID { "amount", 1 }, "Amount", 0.0f, 1.0f, 0.5f));
    }
};

// A knob named "Dry/Wet" showing percent, on a range 0..100 at value 42.
struct LabelledKnob
{
    // The model attaches first so that bind() and setRange() can find "amount". One decimal plus a
    // percent turns 42 into "42.0 %", and setBounds comes last so the knob is laid out at its
    // final size.
    LabelledKnob (int role, int width, int height)
    {
        model.attach (processor);
        knob.setRole (role);
        knob.slider.setRange (0.0, 100.0);
        knob.slider.setValue (42.0, juce::dontSendNotification);
        knob.slider.textFromValueFunction = [] (double v) { return juce::String (v, 1) + " %"; };
        knob.setBounds (0, 0, width, height);
    }

    void bind() { qv::vary::bind (knob.slider, model, "amount", {}); }
    // Writes the range of the "amount" entry; 0.3 comes back as "30 %" in the range text.
    void setRange (float r) { qv::vary::writeRange (model, model.indexOf ("amount"), r); }

    // A synthetic event on the slider at (30, y) with the press recorded at (30, 30), so a later
    // event with a smaller y is a drag upwards by 30 - y pixels.
    juce::MouseEvent event (juce::ModifierKeys mods, float y = 30.0f)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 30.0f, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &knob.slider,
                                 &knob.slider, now, { 30.0f, 30.0f }, now, 1, false);
    }

    // The component's own paint (name, plate or compact line), at a scale.
    juce::Image paint (float scale = 1.0f)
    {
        painttest::Canvas canvas (knob.getWidth(), knob.getHeight(), scale);
        knob.paint (canvas.g);
        return canvas.image;
    }

    // Built in this order and destroyed in reverse, so the knob goes before the model and the
    // model before the processor it is attached to.
    OneParameter processor;
    qv::vary::Model model;
    qv::KnobWithLabel knob { "Dry/Wet", qv::KnobRole::large };
};

// The pixel that stands out most (the highest alpha) in rows top..bottom.
Colour inkBetween (const juce::Image& image, int top, int bottom)
{
    // Colour() has zero alpha, so a band with no ink returns transparent. The strict comparison
    // keeps the first pixel on a tie.
    Colour ink;
    for (int y = juce::jmax (0, top); y < juce::jmin (bottom, image.getHeight()); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto p = image.getPixelAt (x, y); p.getAlpha() > ink.getAlpha())
                ink = p;
    return ink;
}

// Compares exactly. Rows are not clamped, so callers keep top..bottom inside both images.
bool sameRows (const juce::Image& a, const juce::Image& b, int top, int bottom)
{
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}

// The slider is centred in the width, (112 - 60) / 2 = 26, and every figure doubles at 224 wide. A
// small knob is full only from 73.5 pixels of height: 74 is full, and 60 is compact with an 11
// pixel name. A height of 0 still counts as full.
TEST (KnobWithLabel, LaysTheRoleOutByTheWidthAndChoosesTheModeByTheHeight)
{
    const struct
    {
        int role, width, height;
        juce::Rectangle<int> slider;
        bool full;
        float nameFont;
        juce::Rectangle<float> plate;
    } cases[] = {
        { qv::KnobRole::large, 112, 104, { 26, 4, 60, 60 }, true, 12.0f, { 0.0f, 84.0f, 112.0f, 17.0f } },
        { qv::KnobRole::large, 224, 208, { 52, 8, 120, 120 }, true, 24.0f, { 0.0f, 168.0f, 224.0f, 34.0f } },
        { qv::KnobRole::large, 112, 0, { 26, 4, 60, 60 }, true, 12.0f, { 0.0f, 84.0f, 112.0f, 17.0f } },
        { qv::KnobRole::medium, 84, 90, { 19, 4, 46, 46 }, true, 12.0f, { 0.0f, 70.0f, 84.0f, 17.0f } },
        { qv::KnobRole::small, 64, 76, { 15, 3, 34, 34 }, true, 12.0f, { 0.0f, 58.0f, 64.0f, 16.0f } },
        { qv::KnobRole::small, 64, 74, { 15, 3, 34, 34 }, true, 12.0f, { 0.0f, 58.0f, 64.0f, 16.0f } }, // 73.5 <= 74
        { qv::KnobRole::small, 64, 60, { 15, 3, 34, 34 }, false, 11.0f, { 0.0f, 58.0f, 64.0f, 16.0f } }, // 73.5 > 60
        { qv::KnobRole::small, 32, 30, { 8, 2, 17, 17 }, false, 10.3f, { 0.0f, 29.0f, 32.0f, 8.0f } }, // fonts stay
                                                                                                       // readable
    };

    for (const auto& c : cases)
    {
        qv::KnobWithLabel knob ("Smooth", c.role);
        knob.setBounds (0, 0, c.width, c.height);
        const auto layout = knob.currentLayout();
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        EXPECT_EQ (knob.slider.getBounds(), c.slider);
        EXPECT_EQ (layout.full, c.full);
        EXPECT_FLOAT_EQ (layout.nameFontHeight, c.nameFont);
        EXPECT_EQ (layout.readoutArea, c.plate);
        EXPECT_EQ ((int) knob.slider.getProperties()["qvKnobRole"], c.role);
    }
}

// The slider takes keyboard focus, but a click does not grab it; the label stays hidden and no
// text box is drawn.
TEST (KnobWithLabel, ConstructionGivesARotaryKnobWithoutTextBoxNamedAfterTheKnob)
{
    qv::KnobWithLabel knob ("Feedback", qv::KnobRole::small);
    EXPECT_EQ (knob.slider.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (knob.slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.slider.getName(), "Feedback");
    EXPECT_EQ (knob.label.getText(), "Feedback");
    EXPECT_FALSE (knob.label.isVisible());
    EXPECT_TRUE (knob.slider.isVisible());
    EXPECT_TRUE (knob.slider.getWantsKeyboardFocus());
    EXPECT_FALSE (knob.slider.getMouseClickGrabsKeyboardFocus());
    EXPECT_EQ (knob.geometry.cellWidth, 64.0f);
    EXPECT_FALSE (knob.integerReadout);

    // A new role re-lays the knob out at once.
    knob.setBounds (0, 0, 112, 104);
    knob.setRole (qv::KnobRole::large);
    EXPECT_EQ (knob.slider.getBounds(), juce::Rectangle<int> (26, 4, 60, 60));
    EXPECT_EQ (knob.label.getBounds(), juce::Rectangle<int> (0, 67, 112, 14));
    EXPECT_EQ ((int) knob.slider.getProperties()["qvKnobRole"], qv::KnobRole::large);
}

TEST (KnobWithLabel, RangeTextReplacesTheValueWhileAltHoversABoundKnobWithARange)
{
    LabelledKnob k (qv::KnobRole::large, 112, 104);
    const auto value = juce::String ("42.0 %");

    // Unbound: the value, Alt or not.
    EXPECT_EQ (k.knob.shownText (true, true), value);

    k.bind();
    EXPECT_EQ (k.knob.shownText (true, true), value) << "range 0";

    const struct
    {
        float range;
        bool over, alt;
        juce::String text;
    } cases[] = {
        { 0.3f, true, true, "Vary " + plusMinus + "30 %" },
        { 0.125f, true, true, "Vary " + plusMinus + "12 %" }, // 12.5 to the even neighbour
        { 0.25f, true, true, "Vary " + plusMinus + "25 %" },
        { 0.3f, false, true, value },
        { 0.3f, true, false, value },
    };
    for (const auto& c : cases)
    {
        k.setRange (c.range);
        EXPECT_EQ (k.knob.shownText (c.over, c.alt), c.text) << c.range << c.over << c.alt;
    }

    // During an Alt+drag the range shows even once Alt is let go.
    k.setRange (0.1f);
    // The drag starts with Alt at y 30 and moves 20 pixels up without it, taking the range from
    // 0.1 to 0.15. The text follows the gesture rather than the keys until mouseUp.
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    k.knob.slider.mouseDown (k.event (alt, 30.0f));
    k.knob.slider.mouseDrag (k.event (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 10.0f));
    EXPECT_EQ (k.knob.shownText (false, false), "Vary " + plusMinus + "15 %");
    k.knob.slider.mouseUp (k.event (alt, 10.0f));
    EXPECT_EQ (k.knob.shownText (false, false), value);
}

// The name ink must be the label colour, or faintText when disabled. From row 83 on, at the scale,
// the plate must match drawValueReadout of the same slider and text pixel for pixel, so the
// disabled look comes through the slider.
TEST (KnobWithLabel, FullModeDrawsTheNameAndTheValuePlateOfTheShownText)
{
    for (const float scale : { 1.0f, 2.0f })
        for (const bool enabled : { true, false })
        {
            SCOPED_TRACE (juce::String (scale) + (enabled ? " enabled" : " disabled"));
            LabelledKnob k (qv::KnobRole::large, 112, 104);
            k.knob.slider.setEnabled (enabled);
            const auto image = k.paint (scale);

            // The name line lies between 67 and 81, the plate from 84.
            EXPECT_TRUE (painttest::near (inkBetween (image, (int) (66 * scale), (int) (82 * scale)),
                                          enabled ? theme::labelText : theme::faintText, 2));

            painttest::Canvas expected (112, 104, scale);
            qv::drawValueReadout (expected.g, { 0.0f, 84.0f, 112.0f, 17.0f }, 1.0f, k.knob.slider, "42.0 %", false);
            EXPECT_TRUE (sameRows (image, expected.image, (int) (83 * scale), image.getHeight()));
        }
}

// An Alt mouseDown alone already puts the range on the plate. After mouseUp, an integerReadout
// knob turns "1.2 s" into "1 s".
TEST (KnobWithLabel, PlateShowsTheRangeDuringAnAltDragAndWholeNumbersWhenAsked)
{
    LabelledKnob k (qv::KnobRole::large, 112, 104);
    k.bind();
    k.setRange (0.3f);
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    k.knob.slider.mouseDown (k.event (alt));

    painttest::Canvas range (112, 104);
    qv::drawValueReadout (range.g, { 0.0f, 84.0f, 112.0f, 17.0f }, 1.0f, k.knob.slider, "Vary " + plusMinus + "30 %",
                          false);
    EXPECT_TRUE (sameRows (k.paint(), range.image, 83, 104));
    k.knob.slider.mouseUp (k.event (alt));

    k.knob.integerReadout = true;
    k.knob.slider.textFromValueFunction = [] (double) { return juce::String ("1.2 s"); };
    painttest::Canvas whole (112, 104);
    qv::drawValueReadout (whole.g, { 0.0f, 84.0f, 112.0f, 17.0f }, 1.0f, k.knob.slider, "1 s", false);
    EXPECT_TRUE (sameRows (k.paint(), whole.image, 83, 104));
}

// In compact mode the one line under the knob shows the name at 80 % alpha at rest, the value on
// hover, the deep accent when pressed and a dimmed value at zero; no plate below row 55.
TEST (KnobWithLabel, CompactModeDimsTheNameAtRestAndShowsTheValueWhenPreviewed)
{
    const struct
    {
        const char* what;
        int preview;
        double value;
        Colour ink;
    } cases[] = {
        { "rest: the dimmed name", 0, 42.0, theme::labelText.withMultipliedAlpha (0.8f) },
        { "hover: the value", 1, 42.0, theme::knobValueText },
        { "pressed: the value in the deep accent", 2, 42.0, theme::deepAccent },
        { "at zero: the value dimmed", 1, 0.0, theme::dimText },
    };

    // Painted at physical scales where the glyphs' stems cover whole pixels.
    for (const float scale : { 2.0f, 3.0f })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " at " + juce::String (scale));
            LabelledKnob k (qv::KnobRole::small, 64, 60);
            k.knob.slider.textFromValueFunction = [] (double v) { return juce::String (v); }; // no unit
            k.knob.slider.setValue (c.value, juce::dontSendNotification);
            // Set by its raw key: 0 rest, 1 hover, 2 pressed.
            k.knob.slider.getProperties().set ("qvKnobPreviewState", c.preview);
            // Stops the case if the knob went full, since then these rows would hold a name line
            // and a plate.
            ASSERT_FALSE (k.knob.currentLayout().full);

            const auto image = k.paint (scale);
            const auto ink = inkBetween (image, (int) (40 * scale), (int) (54 * scale));
            EXPECT_TRUE (painttest::near (ink, c.ink, 2)) << ink.toDisplayString (true);
            EXPECT_TRUE (inkBetween (image, (int) (55 * scale), image.getHeight()).isTransparent()) << "no plate";
        }
}

// Enabled or not, an Alt press and release on a bound knob leave the value at 42 rather than the
// default of 80.
TEST (KnobWithLabel, AltClickNeverResetsABoundKnob)
{
    // The editor gives every knob a default with JUCE's default single-click
    // modifier, Alt. On a bound knob Alt belongs to the vary range.
    for (const bool enabled : { true, false })
    {
        LabelledKnob k (qv::KnobRole::large, 112, 104);
        k.knob.slider.setDoubleClickReturnValue (true, 80.0);
        k.bind();
        k.knob.slider.setEnabled (enabled);
        const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
        k.knob.slider.mouseDown (k.event (alt));
        k.knob.slider.mouseUp (k.event (alt));
        EXPECT_EQ (k.knob.slider.getValue(), 42.0) << enabled;
    }

    // An unbound knob keeps the plain slider's meaning of Alt+click.
    LabelledKnob unbound (qv::KnobRole::large, 112, 104);
    unbound.knob.slider.setDoubleClickReturnValue (true, 80.0);
    const juce::ModifierKeys alt (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier);
    // On the unbound knob the press alone resets the value to 80.
    unbound.knob.slider.mouseDown (unbound.event (alt));
    EXPECT_EQ (unbound.knob.slider.getValue(), 80.0);
}

// Zero, negative or huge bounds, and a cell width that is zero, negative or NaN, paint nothing. A
// single pixel still paints, and the slider never gets a negative width.
TEST (KnobWithLabel, BadSizesAndGeometriesPaintNothingOrClamp)
{
    const struct
    {
        const char* what;
        int width, height;
        float cellWidth;
        bool blank;
    } cases[] = {
        { "zero size", 0, 0, 112.0f, true },
        { "one pixel", 1, 1, 112.0f, false },
        { "negative bounds read as empty", -50, -50, 112.0f, true },
        { "huge", 1 << 30, 1 << 30, 112.0f, true },
        { "zero cell width", 112, 104, 0.0f, true },
        { "negative cell width", 112, 104, -112.0f, true },
        { "NaN cell width", 112, 104, std::numeric_limits<float>::quiet_NaN(), true },
    };

    for (const auto& c : cases)
    {
        qv::KnobWithLabel knob ("Smooth", qv::KnobRole::large);
        // The geometry is changed before the bounds so that the layout reads it.
        knob.geometry.cellWidth = c.cellWidth;
        knob.setBounds (0, 0, c.width, c.height);
        // Called directly because setBounds does not lay out again when the bounds stay the same,
        // as with the zero size on a new knob.
        knob.resized();
        painttest::Canvas canvas (120, 110);
        knob.paint (canvas.g);
        EXPECT_EQ (canvas.isBlank(), c.blank) << c.what;
        EXPECT_GE (knob.slider.getWidth(), 0) << c.what;
    }
}
} // namespace
