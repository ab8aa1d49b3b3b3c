/*
 * Paints labels headless through the look-and-feel and compares them with reference images drawn
 * by drawFittedText, to tell which face, colour and line limit each case uses. valueBoxOf finds
 * the text box that a slider remakes after LafRig::add resends the look-and-feel change. The cases
 * cover a slider's value box, plain labels on the light and dark surfaces, a label with its own
 * text colour, and a value box being edited.
 */
#include "tests/toolkit/lookandfeel/LafRig.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using lafprobe::panel;
using lafprobe::pixelNear;
namespace theme = qv::theme;

const juce::Colour red = juce::Colours::red;

juce::Image paintLabel (LafRig& rig, juce::Label& label)
{
    // The image takes the label's own size, so pixel coordinates are local to the label.
    return lafprobe::paint (label.getWidth(), label.getHeight(),
                            [&] (juce::Graphics& g) { rig.lf.drawLabel (g, label); });
}

// The text as drawFittedText lays it out in a font and colour, to tell the
// faces apart.
juce::Image paintText (juce::Label& label, const juce::Font& font, juce::Colour colour, int lines)
{
    return lafprobe::paint (label.getWidth(), label.getHeight(),
                            [&] (juce::Graphics& g)
                            {
                                g.setColour (colour);
                                g.setFont (font);
                                // The label's border, justification and minimum horizontal scale
                                // are reused, so only the font, colour and line limit can differ
                                // from the look-and-feel's drawing.
                                g.drawFittedText (
                                    label.getText(), label.getBorderSize().subtractedFrom (label.getLocalBounds()),
                                    label.getJustificationType(), lines, label.getMinimumHorizontalScale());
                            });
}

juce::Label* valueBoxOf (juce::Slider& slider)
{
    // Returns the first Label child, or null when the slider has none.
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;

    return nullptr;
}

TEST (LabelPaint, SliderValueTextIsMonoWithoutBackgroundOrOutline)
{
    LafRig rig;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    rig.add (slider, 200, 24);
    slider.setValue (0.42, juce::dontSendNotification);
    ASSERT_NE (valueBoxOf (slider), nullptr);
    auto& box = *valueBoxOf (slider);
    // A red background and outline would show at the corners if either were painted, and the
    // checks below require those corners to stay panel.
    box.setColour (juce::Label::backgroundColourId, red);
    box.setColour (juce::Label::outlineColourId, red);
    box.setFont (juce::Font (14.0f));

    const auto image = paintLabel (rig, box);
    EXPECT_TRUE (pixelNear (image, 0, 0, panel, 0));
    EXPECT_TRUE (pixelNear (image, box.getWidth() - 1, box.getHeight() - 1, panel, 0));

    const auto colour = box.findColour (juce::Label::textColourId);
    EXPECT_EQ (colour, theme::labelText);
    // The text must match the mono face and differ from the regular face at the same height, which
    // tells the two faces apart.
    EXPECT_TRUE (
        lafprobe::sameImages (image, paintText (box, theme::makeFont (theme::monoTypeface(), 14.0f, 0), colour, 1)));
    EXPECT_FALSE (
        lafprobe::sameImages (image, paintText (box, theme::makeFont (theme::regularTypeface(), 14.0f, 0), colour, 1)));

    // Disabling the slider halves the text's alpha.
    slider.setEnabled (false);
    EXPECT_TRUE (
        lafprobe::sameImages (paintLabel (rig, box), paintText (box, theme::makeFont (theme::monoTypeface(), 14.0f, 0),
                                                                colour.withMultipliedAlpha (0.5f), 1)));
}

TEST (LabelPaint, SurfaceAndOwnColoursChooseTheDrawing)
{
    // Rows give the surface, an optional setup, the colour expected at (50, 1) above the text, and
    // the text colour. Only the light label and the dark label with its own text colour paint the
    // red background. Plain dark labels paint nothing behind the cream text.
    const struct
    {
        const char* name;
        bool onDark;
        std::function<void (juce::Label&)> setUp;
        juce::Colour corner, text;
    } cases[] = {
        { "light: JUCE's label with the table's colour", false, nullptr, red, theme::labelText },
        { "dark: cream text and nothing behind it", true, nullptr, panel, theme::cream },
        { "dark, disabled", true, [] (juce::Label& l) { l.setEnabled (false); }, panel,
          theme::cream.withMultipliedAlpha (0.5f) },
        { "dark with its own text colour: JUCE's label", true,
          [] (juce::Label& l) { l.setColour (juce::Label::textColourId, juce::Colours::aqua); }, red,
          juce::Colours::aqua },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LafRig rig;
        juce::Label label ({}, "MMMM");
        rig.add (label, 100, 30, c.onDark);
        label.setColour (juce::Label::backgroundColourId, red);
        if (c.setUp)
            c.setUp (label);

        const auto image = paintLabel (rig, label);
        EXPECT_TRUE (pixelNear (image, 50, 1, c.corner, 0));
        const auto under = c.corner;
        // Ink is measured inside a 2 pixel margin, between the row's background and the text
        // colour laid over it, so half-alpha text sets a paler target.
        const auto ink = painttest::inkIn (image, image.getBounds().reduced (2), under, under.overlaidWith (c.text));
        EXPECT_GT (ink.strongest, 0.85f);
        EXPECT_LE (ink.worstOffLine, 12);
    }
}

TEST (LabelPaint, OnDarkTheTextKeepsToOneLine)
{
    LafRig rig;
    juce::Label label ({}, "Slice length and more words");
    rig.add (label, 60, 60, true);
    label.setFont (juce::Font (14.0f));

    // On dark, the long text is limited to one line in the regular face, although 60 pixels of
    // height would hold several.
    EXPECT_TRUE (lafprobe::sameImages (
        paintLabel (rig, label),
        paintText (label, theme::makeFont (theme::regularTypeface(), 14.0f, 0), theme::cream, 1)));
}

// While its text is edited, a slider's value box is painted as any label.
TEST (LabelPaint, EditedValueTextIsJucesLabel)
{
    LafRig rig;
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxLeft);
    rig.add (slider, 200, 24);
    ASSERT_NE (valueBoxOf (slider), nullptr);
    auto& box = *valueBoxOf (slider);
    box.setColour (juce::Label::backgroundColourId, red);
    // The editor must be open, as the assertion checks, for the value box to be painted as a plain
    // JUCE label.
    box.showEditor();
    ASSERT_TRUE (box.isBeingEdited());

    // Red at row 1, mid-width, shows that the background is painted.
    EXPECT_TRUE (pixelNear (paintLabel (rig, box), box.getWidth() / 2, 1, red, 0));
    // Closes the editor and discards its text before the box is destroyed.
    box.hideEditor (true);
}
} // namespace
