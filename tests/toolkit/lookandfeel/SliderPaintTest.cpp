/*
 * Pixel-level tests of slider painting. They cover where a linear slider's fill starts (the left
 * or bottom end, or 0 when the range crosses 0, unless the "bipolar" property is false), how a
 * disabled slider fades, and the thumb's body, rim, shadow and focus ring through
 * paintLinearSlider. They also cover the straight cut of the bar styles and the fact that
 * multi-value styles are painted exactly as LookAndFeel_V4 paints them. For rotary sliders they
 * check the area and role that reach qv::drawKnob. Each test hosts sliders in a LafRig, paints
 * them into images with lafprobe helpers, and compares sampled pixels or whole images.
 */
#include "tests/toolkit/lookandfeel/LafRig.h"
#include "toolkit/knob/KnobPainter.h"
#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/lookandfeel/SliderPainter.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using lafprobe::covered;
using lafprobe::gradientAt;
using lafprobe::panel;
using lafprobe::pixelNear;
namespace theme = qv::theme;

// The rectangle handed to drawLinearSlider, plus whether it runs left to right or bottom to top.
struct Track
{
    juce::Rectangle<int> area;
    bool horizontal;
};

// JUCE's pixel position of a value along a track.
float positionOf (juce::Slider& slider, double value, const Track& t)
{
    // valueToProportionOfLength maps the value into 0..1 over the slider's range. Horizontal
    // positions count from the left edge and vertical ones from the bottom upward. For example,
    // range -1..1 with value 0.5 gives 0.75, so x = 10 + 0.75 × 200 = 160.
    const auto p = (float) slider.valueToProportionOfLength (value);
    const auto a = t.area.toFloat();
    return t.horizontal ? a.getX() + p * a.getWidth() : a.getBottom() - p * a.getHeight();
}

// Only the single sliderPos is meaningful for these styles; the min and max positions are passed
// as 0.
juce::Image paintLinear (LafRig& rig, juce::Slider& slider, const Track& t, float pos, int imageSize = 220)
{
    return lafprobe::paint (imageSize, imageSize,
                            [&] (juce::Graphics& g)
                            {
                                const auto a = t.area;
                                rig.lf.drawLinearSlider (g, a.getX(), a.getY(), a.getWidth(), a.getHeight(), pos, 0, 0,
                                                         slider.getSliderStyle(), slider);
                            });
}

// A horizontal track over (10, 0, 200, 20) runs along rows 8 to 11, a
// vertical one over (0, 10, 20, 200) along columns 8 to 11.
TEST (LinearSliderPaint, FillRunsFromTheOriginToTheValue)
{
    const Track horizontal { { 10, 0, 200, 20 }, true };
    const Track vertical { { 0, 10, 20, 200 }, false };

    const struct
    {
        const char* name;
        Track track;
        double minimum, value;
        std::optional<bool> bipolar;
        juce::Point<int> filled, empty;
    } cases[] = {
        { "unipolar from the left", horizontal, 0.0, 0.5, {}, { 50, 9 }, { 160, 9 } },
        { "a range across 0 fills from 0", horizontal, -1.0, 0.5, {}, { 130, 9 }, { 50, 9 } },
        { "below 0 fills back to 0", horizontal, -1.0, -0.5, {}, { 80, 9 }, { 130, 9 } },
        { "bipolar off fills from the left", horizontal, -1.0, 0.5, false, { 50, 9 }, { 180, 9 } },
        { "bipolar on a range from 0 fills from its left end", horizontal, 0.0, 0.5, true, { 50, 9 }, { 160, 9 } },
        { "vertical from the bottom", vertical, 0.0, 0.25, {}, { 9, 190 }, { 9, 100 } },
        { "vertical across 0", vertical, -1.0, 0.5, {}, { 9, 80 }, { 9, 150 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::Slider slider (c.track.horizontal ? juce::Slider::LinearHorizontal : juce::Slider::LinearVertical,
                             juce::Slider::NoTextBox);
        rig.add (slider, 220, 220);
        // The maximum is fixed at 1, so only the minimum decides whether the range crosses 0.
        slider.setRange (c.minimum, 1.0);
        // The property is only set when a row gives one, so unset rows test the default behaviour.
        if (c.bipolar)
            slider.getProperties().set ("bipolar", *c.bipolar);

        const auto image = paintLinear (rig, slider, c.track, positionOf (slider, c.value, c.track));
        // A tolerance of 1 per channel absorbs rounding in the compositing.
        EXPECT_TRUE (pixelNear (image, c.filled.x, c.filled.y, theme::orangeAccent, 1));
        EXPECT_TRUE (pixelNear (image, c.empty.x, c.empty.y, theme::controlTop, 1));
    }
}

TEST (LinearSliderPaint, DisabledFillFadesButTheThumbStays)
{
    const Track track { { 10, 0, 200, 20 }, true };
    LafRig rig;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
    rig.add (slider, 220, 20);
    slider.setRange (0.0, 1.0);
    const auto pos = positionOf (slider, 0.5, track);
    const auto enabled = paintLinear (rig, slider, track, pos);

    slider.setEnabled (false);
    const auto disabled = paintLinear (rig, slider, track, pos);
    // A disabled fill is the accent at half alpha laid over the empty-track colour.
    EXPECT_TRUE (pixelNear (disabled, 50, 9, theme::controlTop.overlaidWith (theme::orangeAccent.withAlpha (0.5f)), 1));
    // Columns 107 to 113 lie under the thumb at x 110. Identical pixels there show that disabling
    // changes the fill but not the thumb.
    for (const auto x : { 107, 110, 113 })
        EXPECT_EQ (disabled.getPixelAt (x, 10), enabled.getPixelAt (x, 10)) << x;

    slider.setEnabled (true);
    // trackColourId on the slider replaces the accent as the fill colour.
    slider.setColour (juce::Slider::trackColourId, theme::sectionGreen);
    EXPECT_TRUE (pixelNear (paintLinear (rig, slider, track, pos), 50, 9, theme::sectionGreen, 1));
}

// A thumb at 110.5 on the track over (10, 0, 200, 20) is the box
// (106, 2, 9, 16): its rim runs down column 106, the focus ring down 104
// (seen above the track).
TEST (LinearSliderPaint, ThumbBodyRimShadowAndFocusRing)
{
    const juce::Rectangle<float> area (10.0f, 0.0f, 200.0f, 20.0f);
    const struct
    {
        const char* name;
        bool hovered, focused;
        juce::Colour rim, ring;
    } cases[] = {
        { "at rest", false, false, theme::thumbRim, panel },
        { "under the mouse", true, false, theme::mutedOutline, panel },
        { "focused", false, true, theme::thumbRim, theme::orangeAccent },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        qv::LinearSliderLook look;
        look.hovered = c.hovered;
        look.focused = c.focused;
        // paintLinearSlider is called without any slider. The fourth argument, 10, is the track's
        // left end, where the fill starts, and the look flags alone choose the rim and ring
        // colours.
        const auto image = lafprobe::paint (
            220, 24, [&] (juce::Graphics& g) { qv::paintLinearSlider (g, area, 110.5f, 10.0f, true, look); });

        // The body is a vertical gradient from thumbTop at the box's top (y 2) to thumbBottom at
        // its bottom (y 18), sampled at row 10. A tolerance of 2 allows for the gradient's
        // rounding.
        EXPECT_TRUE (pixelNear (image, 110, 10, gradientAt (theme::thumbTop, 2.0f, theme::thumbBottom, 18.0f, 10), 2));
        EXPECT_TRUE (pixelNear (image, 106, 10, c.rim, 1));
        // Row 5 is above the track (rows 8 to 11), so the track cannot hide the ring at column
        // 104.
        EXPECT_TRUE (pixelNear (image, 104, 5, c.ring, 1));
        // Row 18 is the first row below the thumb box, where the shadow (alpha 0xb4) darkens the
        // panel.
        EXPECT_TRUE (pixelNear (image, 110, 18, panel.overlaidWith (theme::shadow.withAlpha ((juce::uint8) 0xb4)), 1));
    }
}

TEST (LinearSliderPaint, ThumbStandsAcrossAVerticalTrack)
{
    qv::LinearSliderLook look;
    const auto image =
        lafprobe::paint (40, 220,
                         [&] (juce::Graphics& g) {
                             // Here the fill origin is 210, the track's bottom end, and the thumb
                             // sits at y 100.5.
                             qv::paintLinearSlider (g, { 0.0f, 10.0f, 40.0f, 200.0f }, 100.5f, 210.0f, false, look);
                         });
    // 16 wide (the 40 pixels capped) and 9 tall: (12, 96, 16, 9), rim along row 96.
    EXPECT_TRUE (pixelNear (image, 20, 96, theme::thumbRim, 1));
    // The thumb is 16 wide centred in 40, so it starts at x 12 and column 11 is pure panel.
    EXPECT_TRUE (pixelNear (image, 11, 100, panel, 0));
    // Row 150 lies between the thumb and the origin at 210, so it is filled.
    EXPECT_TRUE (pixelNear (image, 20, 150, theme::orangeAccent, 1));
}

TEST (BarSliderPaint, ValuePartIsCutStraightAtTheValue)
{
    // The value part is the accent at alpha 0x8c laid over the bar's background.
    const auto value = theme::orangeAccent.withAlpha ((juce::uint8) 0x8c);
    const auto darkOutline = theme::shadow.withAlpha ((juce::uint8) 0x4c);

    const struct
    {
        const char* name;
        juce::Slider::SliderStyle style;
        bool onDark, enabled;
        float pos;
        juce::Point<int> inValue, outside, edge;
        juce::Colour background, valueColour, edgeColour;
    } cases[] = {
        { "horizontal",
          juce::Slider::LinearBar,
          false,
          true,
          100.4f,
          { 99, 12 },
          { 100, 12 },
          { 0, 12 },
          theme::controlBase,
          value,
          theme::outline },
        { "horizontal on dark",
          juce::Slider::LinearBar,
          true,
          true,
          100.4f,
          { 99, 12 },
          { 100, 12 },
          { 0, 12 },
          theme::controlShade,
          value,
          theme::controlShade.overlaidWith (value).overlaidWith (darkOutline) },
        { "horizontal, disabled",
          juce::Slider::LinearBar,
          false,
          false,
          100.6f,
          { 100, 12 },
          { 101, 12 },
          { 0, 12 },
          theme::controlBase,
          value.withMultipliedAlpha (0.5f),
          theme::outline },
        { "vertical",
          juce::Slider::LinearBarVertical,
          false,
          true,
          150.0f,
          { 12, 150 },
          { 12, 149 },
          { 12, 199 },
          theme::controlBase,
          value,
          theme::outline },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::Slider slider (c.style, juce::Slider::NoTextBox);
        const bool vertical = c.style == juce::Slider::LinearBarVertical;
        const auto w = vertical ? 24 : 200, h = vertical ? 200 : 24;
        // onDark goes to the rig, and the expected colours switch to the controlShade set.
        rig.add (slider, w, h, c.onDark);
        slider.setEnabled (c.enabled);
        const auto image = lafprobe::paint (
            w, h, [&] (juce::Graphics& g) { rig.lf.drawLinearSlider (g, 0, 0, w, h, c.pos, 0, 0, c.style, slider); });

        EXPECT_TRUE (pixelNear (image, c.inValue.x, c.inValue.y, c.background.overlaidWith (c.valueColour), 2));
        EXPECT_TRUE (pixelNear (image, c.outside.x, c.outside.y, c.background, 1));
        // The edge pixel lies inside the value part. On the light panel the outline covers it
        // completely; on dark, the translucent shadow outline is layered over the shade and the
        // value colour.
        EXPECT_TRUE (pixelNear (image, c.edge.x, c.edge.y, c.edgeColour, 1));
    }
}

// Two- and three-value sliders are JUCE's.
TEST (LinearSliderPaint, MultiValueStylesAreJucesOwn)
{
    for (const auto style : { juce::Slider::TwoValueHorizontal, juce::Slider::ThreeValueVertical })
    {
        LafRig rig;
        juce::Slider slider (style, juce::Slider::NoTextBox);
        rig.add (slider, 200, 200);
        // The slider finds its colours through its parent either way.
        juce::LookAndFeel_V4 reference;

        const auto ours = lafprobe::paint (
            200, 200,
            [&] (juce::Graphics& g) { rig.lf.drawLinearSlider (g, 10, 10, 180, 180, 100, 50, 150, style, slider); });
        const auto juces = lafprobe::paint (
            200, 200,
            [&] (juce::Graphics& g)
            { reference.juce::LookAndFeel_V4::drawLinearSlider (g, 10, 10, 180, 180, 100, 50, 150, style, slider); });
        // Requiring over 100 painted pixels keeps two blank images from passing as equal.
        EXPECT_GT (lafprobe::paintedPixels (ours), 100);
        EXPECT_TRUE (lafprobe::sameImages (ours, juces));
    }
}

TEST (RotarySliderPaint, KnobFillsTheSquareOfItsAreaOrItsRoleBox)
{
    const struct
    {
        const char* name;
        std::optional<int> role;
        juce::Rectangle<int> area;
        std::optional<juce::Rectangle<float>> knobBox;
        int knobRole;
    } cases[] = {
        { "no role: the centred square, large", {}, { 0, 0, 120, 80 }, juce::Rectangle<float> (20, 0, 80, 80), 0 },
        { "no role, tall", {}, { 10, 0, 50, 90 }, juce::Rectangle<float> (10, 20, 50, 50), 0 },
        { "no role, too small", {}, { 0, 0, 7, 50 }, std::nullopt, 0 },
        { "small role takes the whole area", 2, { 0, 0, 7, 50 }, juce::Rectangle<float> (0, 0, 7, 50), 2 },
        { "medium role", 1, { 0, 0, 120, 80 }, juce::Rectangle<float> (0, 0, 120, 80), 1 },
        { "role 3 is no role", 3, { 0, 0, 120, 80 }, juce::Rectangle<float> (20, 0, 80, 80), 0 },
        { "negative role is no role", -4, { 0, 0, 120, 80 }, juce::Rectangle<float> (20, 0, 80, 80), 0 },
    };

    // These are the rotary start and end angles, 1.25π and 2.75π, passed to both paintings so the
    // knob states match.
    const auto start = juce::MathConstants<float>::pi * 1.25f, end = juce::MathConstants<float>::pi * 2.75f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        rig.add (slider, 120, 90);
        slider.setRange (0.0, 1.0);
        slider.setValue (0.3, juce::dontSendNotification);
        if (c.role)
            slider.getProperties().set ("qvKnobRole", *c.role);

        const auto a = c.area;
        const auto ours = lafprobe::paint (130, 100,
                                           [&] (juce::Graphics& g) {
                                               rig.lf.drawRotarySlider (g, a.getX(), a.getY(), a.getWidth(),
                                                                        a.getHeight(), 0.3f, start, end, slider);
                                           });
        // When nothing is expected, the only check is an empty image; the comparison is skipped.
        if (! c.knobBox)
        {
            EXPECT_EQ (lafprobe::paintedPixels (ours), 0);
            continue;
        }

        const auto knob =
            lafprobe::paint (130, 100,
                             [&] (juce::Graphics& g) {
                                 // The reference paints the expected box and role directly, with
                                 // the knob state read from the same slider, value and angles.
                                 qv::drawKnob (g, *c.knobBox, qv::readKnobState (slider, 0.3f, start, end), c.knobRole);
                             });
        EXPECT_GT (lafprobe::paintedPixels (ours), 20);
        EXPECT_TRUE (lafprobe::sameImages (ours, knob));
    }
}

// A real slider paints through the look-and-feel it finds: its text box
// is the look-and-feel's.
TEST (RotarySliderPaint, SliderPaintsItsKnobThroughTheLookAndFeel)
{
    LafRig rig;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    rig.add (slider, 60, 60);
    slider.setRange (0.0, 1.0);
    slider.setValue (0.7, juce::dontSendNotification);
    // The slider paints itself over the panel colour. Matching drawKnob on its full 60×60 bounds
    // with role 0 shows that its paint goes through the look-and-feel.
    const auto image = painttest::paintComponent (slider, 60, 60, panel);
    const auto knob = lafprobe::paint (
        60, 60,
        [&] (juce::Graphics& g)
        {
            const auto params = slider.getRotaryParameters();
            qv::drawKnob (g, { 0, 0, 60, 60 },
                          qv::readKnobState (slider, 0.7f, params.startAngleRadians, params.endAngleRadians), 0);
        });
    EXPECT_TRUE (lafprobe::sameImages (image, knob));
}
// The knob with label sets its slider's role; the look-and-feel then gives
// the knob painter the slider's whole area in that role.
TEST (RotarySliderPaint, KnobWithLabelPaintsInItsRole)
{
    for (const auto role : { qv::KnobRole::large, qv::KnobRole::medium, qv::KnobRole::small })
    {
        SCOPED_TRACE (role);
        LafRig rig;
        qv::KnobWithLabel knob ("Mix", role);
        const auto geometry = qv::knobGeometry (role);
        // The rig is sized to the role's cell, so the label and slider lay out as they would in
        // use.
        rig.add (knob, (int) geometry.cellWidth, (int) geometry.cellHeight);
        knob.slider.setValue (knob.slider.proportionOfLengthToValue (0.6), juce::dontSendNotification);

        auto& slider = knob.slider;
        const auto w = slider.getWidth(), h = slider.getHeight();
        // A zero-width slider would give two empty images that compare equal, so the test stops
        // here.
        ASSERT_GT (w, 0);
        const auto image = painttest::paintComponent (slider, w, h, panel);
        const auto params = slider.getRotaryParameters();
        const auto expected = lafprobe::paint (
            w, h,
            [&] (juce::Graphics& g)
            {
                // The expected knob fills the slider's whole local bounds in the knob's own role.
                qv::drawKnob (g, slider.getLocalBounds().toFloat(),
                              qv::readKnobState (slider, 0.6f, params.startAngleRadians, params.endAngleRadians), role);
            });
        EXPECT_GT (lafprobe::paintedPixels (image), 100);
        EXPECT_TRUE (lafprobe::sameImages (image, expected));
    }
}
} // namespace
