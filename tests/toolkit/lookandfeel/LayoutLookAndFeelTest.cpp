/*
 * Checks qv::layout::LookAndFeel. It scales fonts by a settable scale and draws combo boxes marked
 * "qvPresetName" as bare centred text, while other boxes are drawn as under the base
 * qv::LookAndFeel. Rig gives controls a parent carrying this look-and-feel, and each test sets
 * scale before asking for fonts, painting, or placing a combo box label. Button, box and preset
 * text heights are 11.5, 12 and 12.5 times the scale. Scales that are not finite or are out of
 * range are limited through fontScale.
 */
#include "toolkit/lookandfeel/LayoutLookAndFeel.h"
#include "tests/toolkit/lookandfeel/LafProbe.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using lafprobe::panel;
namespace theme = qv::theme;

struct Rig
{
    // Installs lf on the parent so that children added later find it.
    Rig()
    {
        parent.setLookAndFeel (&lf);
        parent.setSize (1000, 1000);
    }

    // Detaches the children and the look-and-feel so that nothing still refers to lf when the rig
    // ends.
    ~Rig()
    {
        parent.removeAllChildren();
        parent.setLookAndFeel (nullptr);
    }

    qv::layout::LookAndFeel lf { juce::Colour (0xffa596d6) };
    juce::Component parent;
};

TEST (LayoutLookAndFeel, StartsAtScaleOneWithTheBaseColours)
{
    qv::layout::LookAndFeel lf (juce::Colour (0xffa596d6));
    EXPECT_EQ (lf.scale, 1.0f);
    EXPECT_EQ (lf.accent, juce::Colour (0xffa596d6));
    EXPECT_EQ (lf.findColour (juce::Label::textColourId), theme::labelText);
}

TEST (LayoutLookAndFeel, FontsFollowTheScaleWithoutLimits)
{
    const struct
    {
        float scale;
        // At a scale of 0.6, buttons get 11.5 × 0.6 = 6.9, boxes 7.2 and preset boxes 7.5. Neither
        // 0.6 nor 2.5 is clamped.
        float button, box, preset;
    } cases[] = {
        { 0.6f, 6.9f, 7.2f, 7.5f },
        { 1.0f, 11.5f, 12.0f, 12.5f },
        { 2.0f, 23.0f, 24.0f, 25.0f },
        { 2.5f, 28.75f, 30.0f, 31.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        Rig rig;
        rig.lf.scale = c.scale;
        // A long text in a narrow button is not shrunk by the font.
        juce::TextButton button ("A long button text that does not fit");
        juce::ComboBox box, preset;
        for (auto* comp : std::initializer_list<juce::Component*> { &button, &box, &preset })
        {
            rig.parent.addAndMakeVisible (comp);
            comp->setSize (40, 12);
        }
        preset.getProperties().set ("qvPresetName", true);

        // The 12 passed as the button height does not change the result; the height comes from the
        // scale alone.
        const auto buttonFont = rig.lf.getTextButtonFont (button, 12);
        EXPECT_FLOAT_EQ (buttonFont.getHeight(), c.button);
        EXPECT_EQ (buttonFont.getTypefacePtr(), theme::regularTypeface());

        const auto boxFont = rig.lf.getComboBoxFont (box);
        EXPECT_FLOAT_EQ (boxFont.getHeight(), c.box);
        EXPECT_EQ (boxFont.getTypefacePtr(), theme::regularTypeface());

        const auto presetFont = rig.lf.getComboBoxFont (preset);
        EXPECT_FLOAT_EQ (presetFont.getHeight(), c.preset);
        EXPECT_EQ (presetFont.getTypefacePtr(), theme::mediumTypeface());

        // The text drawer asks for the font through the virtual call.
        const auto drawn =
            lafprobe::paint (40, 12, [&] (juce::Graphics& g) { rig.lf.drawButtonText (g, button, false, false); });
        const auto expected = lafprobe::paint (
            40, 12,
            [&] (juce::Graphics& g)
            {
                g.setColour (theme::cream);
                g.setFont (buttonFont);
                // The area {6, 1, 28, 9} is the 40 x 12 button inset by 6 on each side, 1 at the
                // top and 2 at the bottom. The text is fitted to one line with a horizontal scale
                // of at least 0.8.
                g.drawFittedText (button.getButtonText(), { 6, 1, 28, 9 }, juce::Justification::centred, 1, 0.8f);
            });
        EXPECT_TRUE (lafprobe::sameImages (drawn, expected));
    }
}

TEST (LayoutLookAndFeel, PresetBoxIsOnlyItsCentredText)
{
    for (const auto onDark : { false, true })
    {
        SCOPED_TRACE (onDark ? "on dark" : "on light");
        Rig rig;
        rig.lf.scale = 2.0f;
        juce::ComboBox box;
        rig.parent.addAndMakeVisible (box);
        box.setSize (180, 24);
        box.getProperties().set ("qvPresetName", true);
        box.getProperties().set ("qvOnDark", onDark);

        const auto image = lafprobe::paint (
            180, 24, [&] (juce::Graphics& g) { rig.lf.drawComboBox (g, 180, 24, true, 0, 0, 180, 24, box); });
        // A preset box draws nothing at all on either surface, even while pressed.
        EXPECT_EQ (lafprobe::paintedPixels (image), 0);

        juce::Label label;
        label.setBorderSize (juce::BorderSize<int> (2));
        rig.lf.positionComboBoxText (box, label);
        // The label takes the whole box and keeps its border of 2, which other boxes' labels do
        // not. Its height is 12.5 × 2 = 25, in the medium face.
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (0, 0, 180, 24));
        EXPECT_EQ (label.getJustificationType(), juce::Justification::centred);
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 25.0f);
        EXPECT_EQ (label.getFont().getTypefacePtr(), theme::mediumTypeface());
        // The label is drawn in that face, not in the body face of other labels.
        EXPECT_EQ (rig.lf.getLabelFont (label).getTypefacePtr(), theme::mediumTypeface());
        EXPECT_EQ (label.findColour (juce::Label::textColourId), theme::cream);
        EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (2));
    }
}

// Any other box, or one whose "qvPresetName" is false, looks as under the
// base look-and-feel, with its text in the regular face at 12 x scale.
TEST (LayoutLookAndFeel, OtherBoxesAreTheBaseBoxes)
{
    // A missing property, false, and an empty string all count as not a preset name.
    for (const auto& preset : { juce::var(), juce::var (false), juce::var ("") })
    {
        Rig rig;
        rig.lf.scale = 1.5f;
        qv::LookAndFeel base (juce::Colour (0xffa596d6));
        juce::ComboBox box;
        rig.parent.addAndMakeVisible (box);
        box.setSize (100, 24);
        if (! preset.isVoid())
            box.getProperties().set ("qvPresetName", preset);

        const auto ours = lafprobe::paint (
            100, 24, [&] (juce::Graphics& g) { rig.lf.drawComboBox (g, 100, 24, false, 0, 0, 100, 24, box); });
        const auto theirs = lafprobe::paint (
            100, 24, [&] (juce::Graphics& g) { base.drawComboBox (g, 100, 24, false, 0, 0, 100, 24, box); });
        // Requiring more than 100 painted pixels stops the comparison from passing on two blank
        // images.
        EXPECT_GT (lafprobe::paintedPixels (ours), 100);
        EXPECT_TRUE (lafprobe::sameImages (ours, theirs));

        juce::Label label;
        rig.lf.positionComboBoxText (box, label);
        EXPECT_EQ (label.getBounds(), juce::Rectangle<int> (8, 0, 64, 24));
        // The height is 12 × 1.5 = 18 in the regular face, and the bounds are the base ones from 8
        // to 72.
        EXPECT_FLOAT_EQ (label.getFont().getHeight(), 18.0f);
        EXPECT_EQ (label.getFont().getTypefacePtr(), theme::regularTypeface());
    }
}

// The owner writes the scale from the window's size; a value that is no
// window's never makes a font that cannot be drawn.
TEST (LayoutLookAndFeel, ScalesThatNoWindowHasStillMakeDrawableFonts)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float scale;
        float fontScale;
    } cases[] = {
        { nan, 1.0f }, { inf, 100.0f }, { -inf, 0.0f }, { -2.0f, 0.0f }, { 0.0f, 0.0f }, { 1.0e30f, 100.0f }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        Rig rig;
        rig.lf.scale = c.scale;
        // fontScale maps NaN to 1 and limits every other value to 0 through 100. So -inf, -2 and 0
        // give 0, and inf and 1e30 give 100.
        EXPECT_EQ (rig.lf.fontScale(), c.fontScale);

        juce::TextButton button ("Lock");
        juce::ComboBox box;
        rig.parent.addAndMakeVisible (button);
        rig.parent.addAndMakeVisible (box);
        button.setSize (80, 24);
        box.setSize (100, 24);
        // Selecting an item gives the box some text to paint.
        box.addItem ("1/16", 1);
        box.setSelectedId (1, juce::dontSendNotification);

        // Even at a fontScale of 0, both fonts come out finite and above zero.
        for (const auto& font : { rig.lf.getTextButtonFont (button, 24), rig.lf.getComboBoxFont (box) })
            EXPECT_TRUE (std::isfinite (font.getHeight()) && font.getHeight() > 0.0f);

        // Painting the button and the box, text and all, finishes.
        painttest::paintComponent (button, 80, 24, panel);
        painttest::paintComponent (box, 100, 24, panel);
    }
}
} // namespace
