/*
 * Checks how qv::LookAndFeel picks typefaces and heights. The default sans-serif font maps to the
 * embedded regular, medium and italic faces according to its style, and every other family is left
 * to JUCE. Menus, alerts, labels, combo boxes, text buttons, toggle buttons and slider text boxes
 * each get a fixed face and height. The static bodyTypefaceFor is tested on its own through a
 * table. The remaining tests go through a LookAndFeel instance, and expectFonts compares each
 * font's face pointer and height.
 */
#include "toolkit/lookandfeel/LookAndFeel.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

namespace
{
using qv::theme::italicTypeface;
using qv::theme::mediumTypeface;
using qv::theme::monoTypeface;
using qv::theme::regularTypeface;

// No family name is given, so the font names JUCE's default sans-serif. Only the style varies
// between cases; the 12 px height plays no part in which face is picked.
juce::Font defaultSans (int style) { return juce::Font (12.0f, style); }

TEST (LookAndFeelFonts, BodyFaceFollowsTheStyleOfTheDefaultSansSerif)
{
    // The embedded faces must have loaded. If regular were null, the plain row would expect the
    // same null as the "plain without any face" row, and the table would prove nothing.
    ASSERT_NE (regularTypeface(), nullptr);
    ASSERT_NE (mediumTypeface(), nullptr);
    ASSERT_NE (italicTypeface(), nullptr);

    // A null Ptr marks a face that is absent, for the fallback rows below.
    const juce::Typeface::Ptr none;
    const auto& r = regularTypeface();
    const auto& m = mediumTypeface();
    const auto& i = italicTypeface();
    const auto boldItalic = juce::Font::bold | juce::Font::italic;

    // The rows pin the rules down. Bold picks medium, and italic picks italic whether or not bold
    // is also set. A missing face falls back: bold italic drops to medium, while italic alone and
    // bold alone drop to regular. Another family and the mono font both give null, meaning no body
    // face applies.
    const struct
    {
        const char* name;
        juce::Font font;
        juce::Typeface::Ptr regular, medium, italic;
        juce::Typeface::Ptr expected;
    } cases[] = {
        { "plain", defaultSans (juce::Font::plain), r, m, i, r },
        { "bold", defaultSans (juce::Font::bold), r, m, i, m },
        { "italic", defaultSans (juce::Font::italic), r, m, i, i },
        { "bold italic", defaultSans (boldItalic), r, m, i, i },
        { "bold italic without the italic face", defaultSans (boldItalic), r, m, none, m },
        { "italic without the italic face", defaultSans (juce::Font::italic), r, m, none, r },
        { "bold without the medium face", defaultSans (juce::Font::bold), r, none, i, r },
        { "plain without any face", defaultSans (juce::Font::plain), none, none, none, none },
        { "another family", juce::Font ("Serif", 12.0f, juce::Font::plain), r, m, i, none },
        { "the mono face", qv::theme::monoFont (12.0f, false), r, m, i, none },
    };

    // The case name is streamed into the failure message so a failing row can be identified.
    for (const auto& c : cases)
        EXPECT_EQ (qv::LookAndFeel::bodyTypefaceFor (c.font, c.regular, c.medium, c.italic), c.expected) << c.name;
}

TEST (LookAndFeelFonts, DefaultSansSerifResolvesToTheEmbeddedFaces)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));

    // The virtual override resolves to the same faces the table predicts, including italic for
    // bold italic.
    EXPECT_EQ (lf.getTypefaceForFont (defaultSans (juce::Font::plain)), regularTypeface());
    EXPECT_EQ (lf.getTypefaceForFont (defaultSans (juce::Font::bold)), mediumTypeface());
    EXPECT_EQ (lf.getTypefaceForFont (defaultSans (juce::Font::bold | juce::Font::italic)), italicTypeface());

    // Another family is JUCE's business, never one of the body faces.
    const auto serif = lf.getTypefaceForFont (juce::Font (juce::Font::getDefaultSerifFontName(), 12.0f, 0));
    // For another family only one thing is checked: the result is none of the body faces. What
    // JUCE returns is not pinned down.
    EXPECT_NE (serif, regularTypeface());
    EXPECT_NE (serif, mediumTypeface());
    EXPECT_NE (serif, italicTypeface());
}

// face points at the Ptr held by the theme accessor, so identity is compared rather than typeface
// contents.
struct FontCase
{
    const char* name;
    juce::Font font;
    const juce::Typeface::Ptr* face;
    float height;
};

void expectFonts (std::initializer_list<FontCase> cases)
{
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Pointer equality: the font must carry exactly the shared embedded face object.
        EXPECT_EQ (c.font.getTypefacePtr(), *c.face);
        // EXPECT_FLOAT_EQ allows a few ULPs, so 12.48 computed as 0.52 × 24 still matches.
        EXPECT_FLOAT_EQ (c.font.getHeight(), c.height);
    }
}

TEST (LookAndFeelFonts, FixedFontsOfMenusAlertsAndLabels)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    juce::Label label, ownFace;
    // The label's family and style are both overridden: only its 17 px height survives into the
    // result.
    label.setFont (juce::Font ("Serif", 17.0f, juce::Font::bold | juce::Font::italic));
    ownFace.setFont (qv::theme::makeFont (monoTypeface(), 11.0f, juce::Font::plain));
    // This property is what makes getLabelFont keep the label's mono face at 11 px instead of
    // switching to the regular face.
    ownFace.getProperties().set (qv::property::ownFont, true);

    expectFonts ({
        { "popup menu", lf.getPopupMenuFont(), &regularTypeface(), 13.5f },
        { "alert title", lf.getAlertWindowTitleFont(), &mediumTypeface(), 15.0f },
        { "alert message", lf.getAlertWindowMessageFont(), &regularTypeface(), 12.5f },
        { "alert", lf.getAlertWindowFont(), &regularTypeface(), 12.5f },
        // Only the label font's height counts.
        { "label", lf.getLabelFont (label), &regularTypeface(), 17.0f },
        // A label with a face of its own keeps it.
        { "label with its own face", lf.getLabelFont (ownFace), &monoTypeface(), 11.0f },
    });
}

// The rows fix the rule: height is 0.52 × the box height, clamped to 9..13. For example, 24 gives
// 12.48; 10 gives 5.2, raised to 9; 0 gives 9; and 40 gives 20.8, capped at 13.
TEST (LookAndFeelFonts, ComboBoxFontFollowsTheBoxHeightWithinLimits)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    const struct
    {
        int height;
        float expected;
    } cases[] = { { 24, 12.48f }, { 10, 9.0f }, { 0, 9.0f }, { 40, 13.0f } };

    for (const auto& c : cases)
    {
        juce::ComboBox box;
        box.setSize (100, c.height);
        expectFonts ({ { "combo box", lf.getComboBoxFont (box), &regularTypeface(), c.expected } });
    }
}

TEST (LookAndFeelFonts, TextButtonFontShrinksALongTextToTheButtonWidth)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    // The long text is too wide for a 100 px button at 10.4 px, which forces the shrink path.
    const juce::String longText = "A rather long button text";
    // Text width grows linearly with font height, so the expected squeezed height is 10.4 × 86 /
    // (width at 10.4). That is the height at which the text is 86 px wide, with a floor of 8.
    const auto widthAt = [] (const juce::String& text, float height)
    { return qv::theme::makeFont (regularTypeface(), height, juce::Font::plain).getStringWidthFloat (text); };

    const struct
    {
        const char* name;
        juce::String text;
        int width, height;
        float expected;
    } cases[] = {
        { "fits", "Lock", 100, 20, 10.4f },
        { "clamped up", "Lock", 100, 8, 9.0f },
        { "clamped down", "Lock", 100, 40, 13.0f },
        { "squeezed", longText, 100, 20, juce::jmax (86.0f * 10.4f / widthAt (longText, 10.4f), 8.0f) },
        { "squeezed to no less than 8", longText, 40, 20, 8.0f },
        { "a button without width keeps its font", longText, 0, 20, 10.4f },
    };

    for (const auto& c : cases)
    {
        // Each row gets a fresh button, so sizes from earlier rows do not carry over.
        juce::TextButton button (c.text);
        button.setSize (c.width, c.height);
        // The row's height is passed as the button height argument as well as being the
        // component's own height.
        expectFonts ({ { c.name, lf.getTextButtonFont (button, c.height), &regularTypeface(), c.expected } });
    }
}

// The new width is the text measured at 12.5 px in the regular face, rounded, plus 36. Position
// and height stay as they were, so an empty text gives a width of exactly 36.
TEST (LookAndFeelFonts, ToggleButtonWidthFitsItsText)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    for (const juce::String text : { "", "Lock", "Lock the slice length" })
    {
        juce::ToggleButton button (text);
        button.setBounds (5, 6, 10, 22);
        lf.changeToggleButtonWidthToFitText (button);

        const auto measured = qv::theme::makeFont (regularTypeface(), 12.5f, 0).getStringWidthFloat (text);
        EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (5, 6, juce::roundToInt (measured) + 36, 22)) << text;
    }
}

TEST (LookAndFeelFonts, SliderTextBoxUsesTheMonoFaceWithoutFrame)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    juce::Slider slider (juce::Slider::LinearHorizontal, juce::Slider::TextBoxRight);
    // The outline is set red on the slider only to show that the text box ignores it and stays
    // transparent.
    slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::red);
    // The caller owns the label returned by createSliderTextBox; unique_ptr deletes it at the end
    // of the test.
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (slider));

    expectFonts ({ { "text box", box->getFont(), &monoTypeface(), 12.5f } });
    EXPECT_EQ (box->findColour (juce::Label::outlineColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (box->findColour (juce::Label::backgroundColourId), juce::Colours::transparentBlack);
    EXPECT_EQ (box->findColour (juce::Label::outlineWhenEditingColourId), qv::theme::orangeAccent);
    // The rest is JUCE's text box, coloured from the slider.
    EXPECT_EQ (box->findColour (juce::Label::textColourId), slider.findColour (juce::Slider::textBoxTextColourId));
    EXPECT_EQ (box->getJustificationType(), juce::Justification::centred);
}
} // namespace
