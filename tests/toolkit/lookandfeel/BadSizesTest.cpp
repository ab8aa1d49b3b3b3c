/*
 * Checks that slider, button, combo box, popup menu and label drawing survive empty, negative,
 * huge and non-finite sizes or values, both through the look-and-feel and through the free painter
 * functions. Each case paints into a 64 x 64 image with lafprobe::paint. run either expects no
 * painted pixels, or expects the result to equal a reference painting of a clamped value. The
 * slider helpers build a Sliders set on the case's rig so the draw calls have a live component.
 * The last test checks comboBoxTextBounds arithmetic directly, without painting.
 */
#include "tests/toolkit/lookandfeel/LafRig.h"
#include "toolkit/lookandfeel/ButtonPainter.h"
#include "toolkit/lookandfeel/ComboBoxPainter.h"
#include "toolkit/lookandfeel/SliderPainter.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace
{
using lafprobe::panel;

// Non-finite inputs, used below as positions, sizes and angles.
const auto nan = std::numeric_limits<float>::quiet_NaN();
const auto inf = std::numeric_limits<float>::infinity();
// 2^30, a positive int far larger than the 64 x 64 canvas, used both as a size and as an offset.
constexpr int huge = 1 << 30;

// What a bad size or value may do: paint nothing, or paint what a clamped
// value paints; either way it returns.
enum class Outcome
{
    nothing,
    asReference,
};

struct Case
{
    const char* name;
    // The painting under test; it receives the case's own rig, so components it adds belong to
    // that rig.
    std::function<void (LafRig&, juce::Graphics&)> paint;
    Outcome outcome = Outcome::nothing;
    // Only called when outcome is asReference, so cases expecting nothing may leave it null.
    std::function<void (LafRig&, juce::Graphics&)> reference = nullptr;
};

// Each case gets a fresh LafRig, so components added by one case are not present in the next;
// SCOPED_TRACE tags failures with the case name.
void run (std::initializer_list<Case> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        // Whatever lands inside the 64 x 64 canvas counts as painted, even when the requested size
        // is huge.
        const auto image = lafprobe::paint (64, 64, [&] (juce::Graphics& g) { c.paint (rig, g); });

        if (c.outcome == Outcome::nothing)
        {
            EXPECT_EQ (lafprobe::paintedPixels (image), 0);
        }
        else
        {
            // The reference is painted with the same rig as the case, so both see the same
            // components and colours.
            const auto reference = lafprobe::paint (64, 64, [&] (juce::Graphics& g) { c.reference (rig, g); });
            // Without this, two blank images would compare equal and a clamped case would pass
            // while painting nothing.
            EXPECT_GT (lafprobe::paintedPixels (reference), 0);
            EXPECT_TRUE (lafprobe::sameImages (image, reference));
        }
    }
}

// Adds all four slider styles to the rig at 64 x 64; each helper draws with only one of them, and
// the sliders live until the helper returns, after its draw call.
struct Sliders
{
    explicit Sliders (LafRig& rig)
    {
        for (auto* s : { &linear, &bar, &twoValue, &rotary })
            rig.add (*s, 64, 64);
    }

    juce::Slider linear { juce::Slider::LinearHorizontal, juce::Slider::NoTextBox };
    juce::Slider bar { juce::Slider::LinearBar, juce::Slider::NoTextBox };
    juce::Slider twoValue { juce::Slider::TwoValueHorizontal, juce::Slider::NoTextBox };
    juce::Slider rotary { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };
};

void linear (LafRig& rig, juce::Graphics& g, int x, int y, int w, int h, float pos)
{
    Sliders s (rig);
    // The same pos is passed as the slider position and as both range ends.
    rig.lf.drawLinearSlider (g, x, y, w, h, pos, pos, pos, juce::Slider::LinearHorizontal, s.linear);
}

void bar (LafRig& rig, juce::Graphics& g, int w, int h, float pos)
{
    Sliders s (rig);
    // Only the position varies; both range ends are passed as 0.
    rig.lf.drawLinearSlider (g, 0, 0, w, h, pos, 0, 0, juce::Slider::LinearBar, s.bar);
}

void twoValue (LafRig& rig, juce::Graphics& g, float low, float high)
{
    Sliders s (rig);
    // Fixed 60 x 60 area at (2, 2); low and high are passed as the two thumb values, with the
    // plain position at 0.
    rig.lf.drawLinearSlider (g, 2, 2, 60, 60, 0, low, high, juce::Slider::TwoValueHorizontal, s.twoValue);
}

void rotary (LafRig& rig, juce::Graphics& g, int w, int h, float pos, float start, float end)
{
    Sliders s (rig);
    rig.lf.drawRotarySlider (g, 0, 0, w, h, pos, start, end, s.rotary);
}

TEST (BadSizes, SlidersPaintNothingOrClamp)
{
    // A start of 1.25 pi and an end of 2.75 pi give a 1.5 pi (270 degree) sweep for the valid
    // rotary cases.
    const auto start = juce::MathConstants<float>::pi * 1.25f, end = juce::MathConstants<float>::pi * 2.75f;

    // Each reference uses the end that the bad value should clamp to. For a linear track at x 2
    // and 60 wide, NaN and -1e30 match 2.0 and infinity matches 62.0 (2 + 60). A bar 60 wide
    // matches 0 for NaN and 60 for 1e9.
    run ({
        { "linear, empty", [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 0, 0, 1.0f); } },
        { "linear, negative", [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, -40, -40, 1.0f); } },
        { "linear, huge", [] (LafRig& r, juce::Graphics& g) { linear (r, g, 0, 0, huge, huge, 100.0f); } },
        { "linear, far away", [] (LafRig& r, juce::Graphics& g) { linear (r, g, -huge, huge, 60, 20, 30.0f); } },
        { "linear, position not a number", [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 60, 20, nan); },
          Outcome::asReference, [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 60, 20, 2.0f); } },
        { "linear, position infinite", [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 60, 20, inf); },
          Outcome::asReference, [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 60, 20, 62.0f); } },
        { "linear, position far past the end",
          [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 60, 20, -1.0e30f); }, Outcome::asReference,
          [] (LafRig& r, juce::Graphics& g) { linear (r, g, 2, 2, 60, 20, 2.0f); } },
        { "bar, empty", [] (LafRig& r, juce::Graphics& g) { bar (r, g, 0, 24, 10.0f); } },
        { "bar, huge", [] (LafRig& r, juce::Graphics& g) { bar (r, g, huge, huge, 10.0f); } },
        { "bar, position not a number", [] (LafRig& r, juce::Graphics& g) { bar (r, g, 60, 24, nan); },
          Outcome::asReference, [] (LafRig& r, juce::Graphics& g) { bar (r, g, 60, 24, 0.0f); } },
        { "bar, position past the end", [] (LafRig& r, juce::Graphics& g) { bar (r, g, 60, 24, 1.0e9f); },
          Outcome::asReference, [] (LafRig& r, juce::Graphics& g) { bar (r, g, 60, 24, 60.0f); } },
        { "two values not numbers", [] (LafRig& r, juce::Graphics& g) { twoValue (r, g, nan, -inf); },
          Outcome::asReference, [] (LafRig& r, juce::Graphics& g) { twoValue (r, g, 2.0f, 2.0f); } },
        { "rotary, empty", [=] (LafRig& r, juce::Graphics& g) { rotary (r, g, 0, 0, 0.5f, start, end); } },
        { "rotary, negative", [=] (LafRig& r, juce::Graphics& g) { rotary (r, g, -60, -60, 0.5f, start, end); } },
        { "rotary, huge", [=] (LafRig& r, juce::Graphics& g) { rotary (r, g, huge, huge, 0.5f, start, end); } },
        { "rotary, angles not numbers", [] (LafRig& r, juce::Graphics& g) { rotary (r, g, 60, 60, 0.5f, nan, nan); } },
        { "rotary, position not a number",
          [=] (LafRig& r, juce::Graphics& g) { rotary (r, g, 60, 60, nan, start, end); }, Outcome::asReference,
          [=] (LafRig& r, juce::Graphics& g) { rotary (r, g, 60, 60, 0.0f, start, end); } },
    });
}

TEST (BadSizes, SliderPaintersTakeAnyRectangle)
{
    // A default-constructed look, shared by every rectangle.
    const qv::LinearSliderLook look;
    for (const auto& area : { juce::Rectangle<float> (nan, 0, 60, 20), juce::Rectangle<float> (0, 0, nan, 20),
                              juce::Rectangle<float> (0, 0, inf, inf), juce::Rectangle<float> (0, 0, 1.0e30f, 20),
                              juce::Rectangle<float> (0, 0, 0, 0) })
    {
        // The rectangles have a NaN origin, a NaN width, infinite size, a 1e30 width, or no area;
        // each must leave the image blank.
        SCOPED_TRACE (area.toString());
        const auto image = lafprobe::paint (64, 64,
                                            [&] (juce::Graphics& g)
                                            {
                                                qv::paintLinearSlider (g, area, 30.0f, 0.0f, true, look);
                                                // The second call also passes NaN as its fourth
                                                // argument.
                                                qv::paintLinearSlider (g, area, 30.0f, nan, false, look);
                                                qv::paintLinearBar (g, area, 30.0f, false, look);
                                                qv::paintLinearBar (g, area, 30.0f, true, look);
                                            });
        EXPECT_EQ (lafprobe::paintedPixels (image), 0);
    }
}

// Every case keeps the default outcome, so each must leave the 64 x 64 image without a single
// painted pixel.
TEST (BadSizes, ButtonsBoxesMenusAndLabelsPaintNothing)
{
    run ({
        { "text button, empty",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::TextButton b ("Lock");
              r.add (b, 0, 0);
              r.lf.drawButtonBackground (g, b, juce::Colours::grey, true, true);
              // The button was added at 0 x 0, so background and text are drawn with no area.
              r.lf.drawButtonText (g, b, true, true);
          } },
        { "text button, huge",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::TextButton b ("Lock");
              r.add (b, huge, huge);
              // Toggled so that the on-state path is also exercised at the huge size.
              b.setToggleState (true, juce::dontSendNotification);
              r.lf.drawButtonBackground (g, b, juce::Colours::grey, false, false);
              r.lf.drawButtonText (g, b, false, false);
          } },
        { "chevron, huge",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::TextButton b ("<");
              r.add (b, huge, 24);
              r.lf.drawButtonText (g, b, false, false);
          } },
        { "toggle, too narrow for a track",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::ToggleButton b ("Sync");
              r.add (b, 2, 22);
              r.lf.drawToggleButton (g, b, true, false);
          } },
        { "toggle, huge",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::ToggleButton b ("Sync");
              r.add (b, huge, huge);
              r.lf.drawToggleButton (g, b, true, false);
          } },
        { "painters given sizes that are not numbers",
          [] (LafRig&, juce::Graphics& g)
          {
              qv::TextButtonLook look;
              qv::paintTextButtonBackground (g, nan, 24, juce::Colours::grey, look);
              qv::paintTextButtonBackground (g, 80, -inf, juce::Colours::grey, look);
              // The chevron painter gets NaN for both sizes.
              qv::paintButtonChevron (g, nan, nan, 1, false);
              qv::paintToggleSwitch (g, inf, 22, {});
              qv::paintComboBox (g, nan, 24, {});
              qv::paintComboBox (g, 1.0e20f, 24, {});
          } },
        { "combo box, empty and negative",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::ComboBox box;
              r.add (box, 0, 0);
              r.lf.drawComboBox (g, 0, 0, true, 0, 0, 0, 0, box);
              // The second call passes a negative width and height.
              r.lf.drawComboBox (g, -10, -24, false, 0, 0, 0, 0, box);
          } },
        { "combo box, huge",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::ComboBox box;
              r.add (box, huge, huge);
              r.lf.drawComboBox (g, huge, huge, false, 0, 0, 0, 0, box);
          } },
        { "popup menu, empty, negative and huge",
          [] (LafRig& r, juce::Graphics& g)
          {
              r.lf.drawPopupMenuBackground (g, 0, 0);
              r.lf.drawPopupMenuBackground (g, -5, 40);
              r.lf.drawPopupMenuBackground (g, huge, huge);
          } },
        { "label with a font height that is not a number",
          [] (LafRig& r, juce::Graphics& g)
          {
              juce::Label label ({}, "Text");
              r.add (label, 60, 20);
              // A NaN font height must not produce text or glyph output.
              label.setFont (juce::Font (nan));
              // A red background would show as painted pixels if drawLabel filled the label's area
              // at all.
              label.setColour (juce::Label::backgroundColourId, juce::Colours::red);
              r.lf.drawLabel (g, label);
          } },
    });
}

// Placing a combo box's text never makes a negative or runaway rectangle.
TEST (BadSizes, ComboBoxTextBoundsStayInsideTheBox)
{
    // Every size is checked both left-aligned and centred.
    for (const auto& size : { juce::Point<int> (0, 0), juce::Point<int> (1, 1), juce::Point<int> (huge, 24),
                              juce::Point<int> (24, huge), juce::Point<int> (huge, huge) })
    {
        for (const auto centred : { false, true })
        {
            const auto bounds = qv::comboBoxTextBounds (size.x, size.y, centred);
            EXPECT_GE (bounds.getX(), 0);
            EXPECT_GE (bounds.getWidth(), 0);
            // A zero width may sit anywhere; otherwise the right edge must fit. For a 0 x 0 box, x
            // >= 0 and right <= 0 leave only width 0.
            EXPECT_TRUE (bounds.getWidth() == 0 || bounds.getRight() <= size.x) << bounds.toString();
            // The text always spans the box's full height, even for a huge height.
            EXPECT_EQ (bounds.getHeight(), size.y);
        }
    }
}
} // namespace
