#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
// The toolkit's look-and-feel: every standard JUCE control inside an editor
// gets the dark palette, the embedded body typefaces and the toolkit's own
// sliders, labels, buttons, combo boxes, popup menus and alert fonts.
//
// The colour scheme, the colour table and the default typeface are set once,
// by the constructor. Owners install it on a component before they add the
// controls that use it and uninstall it before destroying it, as JUCE asks of
// any look-and-feel. Message thread only.
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    // The base palette that the colour scheme is made from.
    struct Theme
    {
        juce::Colour windowBackground;
        juce::Colour widgetBackground;
        juce::Colour menuBackground;
        juce::Colour outline;
        juce::Colour defaultText;
    };

    explicit LookAndFeel (juce::Colour accent);
    ~LookAndFeel() override;

    // Fills the colour scheme and then the colour table; the constructor calls it.
    void applyColours();

    // Fonts that ask for the default sans-serif get the embedded body face of
    // their style; everything else is JUCE's answer.
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    // Buttons.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;
    void drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton& button) override;

    // Alert windows.
    juce::Font getAlertWindowTitleFont() override;
    juce::Font getAlertWindowMessageFont() override;
    juce::Font getAlertWindowFont() override;

    // Popup menus.
    void drawPopupMenuBackground (juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    // Combo boxes.
    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // Labels. A label is drawn in the regular body face at its font's
    // height, unless it carries property::ownFont: then in its own font.
    void drawLabel (juce::Graphics& g, juce::Label& label) override;
    juce::Font getLabelFont (juce::Label& label) override;

    // Sliders.
    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle style, juce::Slider& slider) override;
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;
    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    // The colour given to the constructor. The painters draw with the fixed
    // colours of the palette, not with this one.
    juce::Colour accent;
    Theme theme;

    // The face getTypefaceForFont picks for a font among the three body
    // faces: null when the font does not ask for the default sans-serif or
    // the face its style needs (italic, else bold, else regular) is missing.
    // A bold italic font gets the italic face; a missing italic face falls
    // back to the medium one for a bold font.
    static juce::Typeface::Ptr bodyTypefaceFor (const juce::Font& font, const juce::Typeface::Ptr& regular,
                                                const juce::Typeface::Ptr& medium, const juce::Typeface::Ptr& italic);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace qv
