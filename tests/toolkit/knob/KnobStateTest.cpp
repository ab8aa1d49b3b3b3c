/*
 * Checks how readKnobState turns a juce::Slider, its properties and the position and angles passed
 * in into the KnobState the painter draws, and that knobGeometry falls back to the large role.
 * Each case builds a rotary slider through Knob, sets properties with chained with() calls, then
 * reads the state once. The last test passes the read state straight to drawKnob, so that broken
 * ranges are followed from slider to pixels.
 */
#include "toolkit/knob/KnobState.h"
#include "toolkit/knob/KnobGeometry.h"
#include "toolkit/knob/KnobPainter.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Palette.h"

#include "tests/toolkit/PaintTesting.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// A double NaN, used both as a slider bound or value and as a var for properties.
constexpr auto nan = std::numeric_limits<double>::quiet_NaN();

// A rotary slider over [minimum, maximum] at value, with its default.
struct Knob
{
    // The range comes before the value so that setValue is clamped into it. The default goes in as
    // the double-click return value, which is where these tests expect readKnobState to find it;
    // an interval of 0 keeps the slider continuous.
    Knob (double minimum, double maximum, double value, double defaultValue = 0.0, double interval = 0.0)
    {
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (minimum, maximum, interval);
        slider.setValue (value, juce::dontSendNotification);
        slider.setDoubleClickReturnValue (true, defaultValue);
    }

    // Replaces any earlier value under the key and returns the knob, so calls chain.
    Knob& with (const char* key, const juce::var& value)
    {
        slider.getProperties().set (key, value);
        return *this;
    }

    // Position 0.25 and angles 1 and 5 are fixed. The plain case below shows they pass through
    // unchanged, so the slider's own value never sets the position here.
    qv::KnobState read() const { return qv::readKnobState (slider, 0.25f, 1.0f, 5.0f); }

    juce::Slider slider;
};

// Every role outside medium and small, the lowest int included, gets the large cell: 112 wide with
// a 60 pixel knob.
TEST (KnobGeometry, RolesOtherThanMediumAndSmallReadAsLarge)
{
    for (const int role : { -1, 3, 99, std::numeric_limits<int>::min() })
    {
        const auto g = qv::knobGeometry (role);
        EXPECT_EQ (g.cellWidth, 112.0f) << role;
        EXPECT_EQ (g.knobSize, 60.0f) << role;
    }
    EXPECT_EQ (qv::knobGeometry (qv::KnobRole::medium).cellWidth, 84.0f);
    EXPECT_EQ (qv::knobGeometry (qv::KnobRole::small).readoutHeight, 16.0f);
}

TEST (KnobState, ArcOriginIsZeroClampedIntoTheRangeForBipolarKnobs)
{
    const struct
    {
        const char* what;
        double minimum, maximum;
        std::optional<bool> bipolar;
        float origin;
    } cases[] = {
        { "-1..1 is bipolar by its range", -1.0, 1.0, {}, 0.5f },
        { "-1..3 starts at the proportion of 0", -1.0, 3.0, {}, 0.25f },
        { "0..1 starts at the start angle", 0.0, 1.0, {}, 0.0f },
        { "-1..1 with bipolar false", -1.0, 1.0, false, 0.0f },
        { "2..10 with bipolar true: the minimum", 2.0, 10.0, true, 0.0f },
        { "-10..-2 with bipolar true: the maximum", -10.0, -2.0, true, 1.0f },
    };

    for (const auto& c : cases)
    {
        Knob knob (c.minimum, c.maximum, c.maximum);
        // Left unset, the property is absent rather than false, so the range alone decides.
        if (c.bipolar)
            knob.with (qv::property::bipolar, *c.bipolar);
        EXPECT_FLOAT_EQ (knob.read().originPosition, c.origin) << c.what;
    }
}

// On 0..100 the tolerance is a thousandth of the range (0.1) plus half the interval. At interval 1
// that is 0.6, so a default of 50.5 matches the value 50 and 50.7 does not. The default's position
// is not snapped to the interval.
TEST (KnobState, DefaultIsClampedIntoTheRangeAndMatchedWithinTolerance)
{
    const struct
    {
        double value, defaultValue, interval;
        float defaultPosition;
        bool atDefault;
    } cases[] = {
        { 50.0, 50.0, 0.0, 0.5f, true },
        { 50.0, 50.09, 0.0, 0.5009f, true }, // within a thousandth of the range
        { 50.0, 50.11, 0.0, 0.5011f, false },
        { 50.0, 50.5, 1.0, 0.505f, true }, // plus half an interval
        { 50.0, 50.7, 1.0, 0.507f, false },
        { 100.0, 500.0, 0.0, 1.0f, false }, // a default above the range sits at the end
        { 0.0, -3.0, 0.0, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        const auto st = Knob (0.0, 100.0, c.value, c.defaultValue, c.interval).read();
        EXPECT_NEAR (st.defaultPosition, c.defaultPosition, 1.0e-6f) << c.defaultValue;
        EXPECT_EQ (st.atDefault, c.atDefault) << c.defaultValue;
    }
}

// Preview 1 forces hover, 2 hover and press, 3 focus. A disabled slider drops hover and press but
// keeps focus. Text that converts, such as "2", counts; NaN and 1e300 force nothing.
TEST (KnobState, PreviewStateForcesHoverPressAndFocusButAnEnabledTestGuardsTheFirstTwo)
{
    const struct
    {
        juce::var preview;
        bool enabled;
        bool hovered, pressed, focused;
    } cases[] = {
        { {}, true, false, false, false },  { 1, true, true, false, false },   { 2, true, true, true, false },
        { 3, true, false, false, true },    { 2, false, false, false, false }, { 3, false, false, false, true },
        { nan, true, false, false, false }, { "2", true, true, true, false },  { 1.0e300, true, false, false, false },
    };

    for (const auto& c : cases)
    {
        Knob knob (0.0, 1.0, 0.5);
        if (! c.preview.isVoid())
            knob.with (qv::property::knobPreviewState, c.preview);
        knob.slider.setEnabled (c.enabled);
        const auto st = knob.read();
        // Not the var's own text: JUCE's double-to-text casts a NaN to int.
        SCOPED_TRACE ("case " + std::to_string (&c - cases) + (c.enabled ? ", enabled" : ", disabled"));
        EXPECT_EQ (st.enabled, c.enabled);
        EXPECT_EQ (st.hovered, c.hovered);
        EXPECT_EQ (st.pressed, c.pressed);
        EXPECT_EQ (st.focused, c.focused);
    }
}

// A plain knob gets none of these. Setting only modDepth makes modulation present with value 0,
// the section green colour and no range or marker.
TEST (KnobState, PropertiesGiveTheVaryRingArcColourBypassAndModulation)
{
    auto plain = Knob (0.0, 1.0, 0.5).read();
    EXPECT_EQ (plain.varyRange, 0.0f);
    EXPECT_EQ (plain.varyLive, 0.0f);
    EXPECT_FALSE (plain.arcColour.has_value());
    EXPECT_FALSE (plain.modulation.has_value());
    EXPECT_FALSE (plain.bypassed);
    EXPECT_EQ (plain.position, 0.25f);
    EXPECT_EQ (plain.startAngle, 1.0f);
    EXPECT_EQ (plain.endAngle, 5.0f);

    Knob knob (0.0, 1.0, 0.5);
    // The arc colour goes in as a signed int holding the ARGB bits and the mod colour below as an
    // int64; both read back as the same colour.
    knob.with (qv::property::varyRange, 0.3)
        .with (qv::property::varyLive, -0.5)
        .with (qv::property::arcColour, (int) 0xff79a8b8u)
        .with (qv::property::bypassed, true)
        .with (qv::property::modDepth, -0.25);
    auto st = knob.read();
    EXPECT_FLOAT_EQ (st.varyRange, 0.3f);
    EXPECT_FLOAT_EQ (st.varyLive, -0.5f);
    EXPECT_EQ (st.arcColour, juce::Colour (0xff79a8b8));
    EXPECT_TRUE (st.bypassed);
    ASSERT_TRUE (st.modulation.has_value());
    EXPECT_FLOAT_EQ (st.modulation->depth, -0.25f);
    EXPECT_EQ (st.modulation->value, 0.0f);
    EXPECT_EQ (st.modulation->colour, qv::theme::sectionGreen);
    EXPECT_FALSE (st.modulation->readable);
    EXPECT_FALSE (st.modulation->range.has_value());
    EXPECT_FALSE (st.modulation->marker.has_value());

    knob.with (qv::property::modValue, 0.75)
        .with (qv::property::modColour, (juce::int64) 0xffdc8a88)
        .with (qv::property::readableModulation, true);
    st = knob.read();
    EXPECT_FLOAT_EQ (st.modulation->value, 0.75f);
    EXPECT_EQ (st.modulation->colour, juce::Colour (0xffdc8a88));
    EXPECT_TRUE (st.modulation->readable);
}

// Text that is no number reads as 0, a NaN colour as Colour() and empty text as false. A void
// modDepth still makes modulation present, so presence follows the key, not the value.
TEST (KnobState, PropertiesOfTheWrongTypeConvertAsVarDoes)
{
    Knob knob (0.0, 1.0, 0.5);
    knob.with (qv::property::varyRange, "not a number")
        .with (qv::property::arcColour, nan)
        .with (qv::property::bypassed, "")
        .with (qv::property::modDepth, juce::var());
    const auto st = knob.read();
    EXPECT_EQ (st.varyRange, 0.0f);
    EXPECT_EQ (st.arcColour, juce::Colour());
    EXPECT_FALSE (st.bypassed);
    EXPECT_TRUE (st.modulation.has_value()); // present, though empty
}
TEST (KnobState, SlidersWithUnusableRangesStillGiveAKnobThatDraws)
{
    constexpr auto inf = std::numeric_limits<double>::infinity();
    const struct
    {
        const char* what;
        double minimum, maximum, value, defaultValue;
    } cases[] = {
        { "NaN range", nan, nan, nan, nan },        { "NaN value and default", 0.0, 1.0, nan, nan },
        { "empty range", 3.0, 3.0, 3.0, 3.0 },      { "huge bounds", -1.0e308, 1.0e308, 1.0e300, -inf },
        { "infinite bounds", -inf, inf, 0.0, inf },
    };

    for (const auto& c : cases)
    {
        Knob knob (c.minimum, c.maximum, c.value, c.defaultValue);
        // The position comes from the slider's own proportion, so whatever the slider makes of the
        // range reaches the painter, with odd angles besides; the large knob must still draw
        // something.
        const auto position = (float) knob.slider.valueToProportionOfLength (knob.slider.getValue());
        const auto st = qv::readKnobState (knob.slider, position, 3.77f, 8.8f);
        painttest::Canvas canvas (70, 70);
        qv::drawKnob (canvas.g, { 5.0f, 5.0f, 60.0f, 60.0f }, st, qv::KnobRole::large);
        EXPECT_FALSE (canvas.isBlank()) << c.what;
    }
}
} // namespace
