/*
 * Builds the toolkit's JUCE look-and-feel. The constructor stores the accent, fills the base
 * palette, makes the embedded regular face the default sans-serif and calls applyColours, which
 * writes the colour scheme and then a table of control colour IDs. getTypefaceForFont sends
 * requests for the default sans-serif to the embedded faces through bodyTypefaceFor. The drawing
 * overrides read a look struct from the control and pass it to a painter function. paintGuards
 * checks sizes, positions and font heights first, so bad values from the host draw nothing.
 * drawLabel and getLabelFont honour the ownFont property that the layout subclass puts on
 * preset-box labels.
 */
#include "toolkit/lookandfeel/LookAndFeel.h"

#include "toolkit/help/HelpText.h"
#include "toolkit/knob/KnobGeometry.h"
#include "toolkit/knob/KnobPainter.h"
#include "toolkit/knob/KnobState.h"
#include "toolkit/lookandfeel/ButtonPainter.h"
#include "toolkit/lookandfeel/ComboBoxPainter.h"
#include "toolkit/lookandfeel/PaintGuards.h"
#include "toolkit/lookandfeel/SliderPainter.h"
#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <limits>

namespace qv
{
namespace
{
const juce::Identifier knobRoleKey { property::knobRole };
const juce::Identifier ownFontKey { property::ownFont };

// The knob role a slider carries, -1 when it carries none. A number that no
// int holds is no role.
int knobRoleOf (const juce::Slider& slider)
{
    // An absent property reads as -1, which drawRotarySlider treats as "not a toolkit knob".
    const auto value = slider.getProperties().getWithDefault (knobRoleKey, -1);
    // Casting a non-finite double, or one beyond int's range, is undefined in C++, so such a value
    // maps to -1. For example 2.0 gives 2 and 3e10 gives -1.
    if (value.isDouble())
    {
        const auto d = (double) value;
        return std::isfinite (d) && std::abs (d) < (double) std::numeric_limits<int>::max() ? (int) d : -1;
    }
    return (int) value;
}

// Bar styles go to paintLinearBar in drawLinearSlider; the two- and three-value styles below stay
// with JUCE's painting.
bool isBarStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical;
}

bool isMultiValueStyle (juce::Slider::SliderStyle style)
{
    return style == juce::Slider::TwoValueHorizontal || style == juce::Slider::TwoValueVertical
           || style == juce::Slider::ThreeValueHorizontal || style == juce::Slider::ThreeValueVertical;
}

// A label's text drawn without background or outline, in the given colour
// and font, inside its border.
void drawPlainLabelText (juce::Graphics& g, juce::Label& label, juce::LookAndFeel& lf, juce::Colour colour,
                         const juce::Font& font, int maxLines)
{
    // The text area is the label's bounds inset by getLabelBorderSize.
    const auto area = lf.getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
    g.setColour (colour);
    g.setFont (font);
    g.drawFittedText (label.getText(), area, label.getJustificationType(), maxLines, label.getMinimumHorizontalScale());
}
} // namespace

// Palette fields are filled in declaration order, with the control shade as the menu background.
// The outline and the default text are fixed colour literals.
LookAndFeel::LookAndFeel (juce::Colour accentColour) :
    accent (accentColour),
    theme { theme::windowBackground, theme::widgetBackground, theme::controlShade, juce::Colour (0xff2e2f35),
            juce::Colour (0xffefe5d8) }
{
    // When the embedded face is missing, JUCE's own default sans-serif stays in place.
    if (const auto& regular = theme::regularTypeface(); regular != nullptr)
        setDefaultSansSerifTypeface (regular);

    // Called last, so the scheme is built from the theme fields that were just initialised.
    applyColours();
}

LookAndFeel::~LookAndFeel() = default;

void LookAndFeel::applyColours()
{
    // Arguments follow ColourScheme's UIColour order: the default fill is the orange accent, and
    // highlighted text and menu text reuse the default text. LookAndFeel_V4::setColourScheme
    // rewrites many colour IDs itself, so it must run before the table, or it would overwrite the
    // table's entries.
    setColourScheme ({ theme.windowBackground, theme.widgetBackground, theme.menuBackground, theme.outline,
                       theme.defaultText, theme::orangeAccent, theme.defaultText, theme::highlightedFill,
                       theme.defaultText });

    // Used for the backgrounds and outlines that must not show at all.
    const juce::Colour none = juce::Colours::transparentBlack;
    const struct
    {
        int id;
        juce::Colour colour;
    } table[] = {
        { juce::ResizableWindow::backgroundColourId, theme.windowBackground },
        { juce::DocumentWindow::textColourId, theme.defaultText },
        { juce::Label::textColourId, theme::labelText },
        { juce::Label::backgroundWhenEditingColourId, theme::controlShade },
        { juce::Label::textWhenEditingColourId, theme.defaultText },
        { juce::Label::outlineWhenEditingColourId, theme::orangeAccent },
        { juce::Slider::rotarySliderFillColourId, theme::orangeAccent },
        { juce::Slider::rotarySliderOutlineColourId, theme::controlTop },
        { juce::Slider::trackColourId, theme::orangeAccent },
        { juce::Slider::backgroundColourId, theme::controlBase },
        { juce::Slider::thumbColourId, theme::controlShade },
        { juce::Slider::textBoxTextColourId, theme::labelText },
        { juce::Slider::textBoxOutlineColourId, none },
        { juce::Slider::textBoxBackgroundColourId, none },
        { juce::Slider::textBoxHighlightColourId, theme::orangeAccent.withAlpha ((juce::uint8) 0x59) },
        { juce::TextButton::buttonColourId, theme::controlShade },
        { juce::TextButton::buttonOnColourId, theme::orangeAccent },
        { juce::TextButton::textColourOffId, theme::cream },
        { juce::TextButton::textColourOnId, theme::cream },
        { juce::ToggleButton::textColourId, theme::labelText },
        { juce::ToggleButton::tickColourId, theme::orangeAccent },
        { juce::ToggleButton::tickDisabledColourId, theme::faintText },
        { juce::ComboBox::backgroundColourId, none },
        { juce::ComboBox::outlineColourId, none },
        { juce::ComboBox::textColourId, theme::cream },
        { juce::ComboBox::arrowColourId, theme::labelText },
        { juce::ComboBox::buttonColourId, theme::controlShade },
        { juce::PopupMenu::backgroundColourId, theme::menuBackground },
        { juce::PopupMenu::textColourId, theme::cream },
        { juce::PopupMenu::headerTextColourId, theme::dimText },
        { juce::PopupMenu::highlightedBackgroundColourId, theme::orangeAccent },
        { juce::PopupMenu::highlightedTextColourId, theme::cream },
        { juce::TextEditor::backgroundColourId, theme::controlShade },
        { juce::TextEditor::textColourId, theme.defaultText },
        { juce::TextEditor::outlineColourId, theme::outline },
        { juce::TextEditor::focusedOutlineColourId, theme::orangeAccent },
        { juce::TextEditor::highlightColourId, theme::orangeAccent.withAlpha ((juce::uint8) 0x4c) },
        { juce::CaretComponent::caretColourId, theme.defaultText },
        { juce::AlertWindow::backgroundColourId, theme::widgetBackground },
        { juce::AlertWindow::textColourId, theme.defaultText },
        { juce::AlertWindow::outlineColourId, theme::outline },
        { juce::TooltipWindow::backgroundColourId, theme::plateBottom },
        { juce::TooltipWindow::textColourId, theme::cream },
        { juce::TooltipWindow::outlineColourId, theme::badgeInk },
        { juce::ScrollBar::thumbColourId, theme::mutedOutline.withAlpha ((juce::uint8) 0x99) },
        { juce::ListBox::backgroundColourId, theme::widgetBackground },
        { juce::ListBox::outlineColourId, none },
        { juce::TabbedButtonBar::tabTextColourId, theme::dimText },
        { juce::TabbedButtonBar::frontTextColourId, theme.defaultText },
        { juce::TabbedComponent::outlineColourId, theme::outline },
        { juce::GroupComponent::outlineColourId, theme::outline },
        { juce::GroupComponent::textColourId, theme::dimText },
    };

    // Each entry overrides whatever the scheme gave that ID.
    for (const auto& entry : table)
        setColour (entry.id, entry.colour);
}

juce::Typeface::Ptr LookAndFeel::bodyTypefaceFor (const juce::Font& font, const juce::Typeface::Ptr& regular,
                                                  const juce::Typeface::Ptr& medium, const juce::Typeface::Ptr& italic)
{
    // The comparison is by typeface name, so a font made with a real face name never reaches the
    // body faces, even when its style matches.
    if (font.getTypefaceName() != juce::Font::getDefaultSansSerifFontName())
        return nullptr;

    if (font.isItalic() && italic != nullptr)
        return italic;
    if (font.isBold() && medium != nullptr)
        return medium;
    return regular;
}

juce::Typeface::Ptr LookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The theme faces are fetched on every call. A null result falls through to JUCE's lookup.
    if (auto face = bodyTypefaceFor (font, theme::regularTypeface(), theme::mediumTypeface(), theme::italicTypeface()))
        return face;

    return juce::LookAndFeel::getTypefaceForFont (font);
}

//==============================================================================
void LookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                        bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The background and drawButtonText read the look from the same button with the same flags, so
    // pressed and hovered states agree.
    paintTextButtonBackground (g, (float) button.getWidth(), (float) button.getHeight(), backgroundColour,
                               readTextButtonLook (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown));
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton& button, int buttonHeight)
{
    // 52 % of the button height, kept between 9 and 13: a 20 px button gives 10.4, and a 30 px
    // button gives 15.6, limited to 13.
    const auto size = juce::jlimit (9.0f, 13.0f, (float) buttonHeight * 0.52f);
    const auto font = theme::makeFont (theme::regularTypeface(), size, juce::Font::plain);

    // Squeeze a text that would not fit into 86 % of the button's width.
    const auto textWidth = font.getStringWidthFloat (button.getButtonText());
    const auto room = (float) button.getWidth() * 0.86f;
    // Assumes the text width scales with size. Size 12, text 100 px wide, button 80 px: room is
    // 68.8, so 68.8 * 12 / 100 = 8.26, never below 8. A zero-width button keeps the unsqueezed
    // font instead of getting size 0.
    if (room < textWidth && room > 0.0f)
        return theme::makeFont (theme::regularTypeface(), juce::jmax (room * size / textWidth, 8.0f),
                                juce::Font::plain);

    return font;
}

void LookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool shouldDrawButtonAsHighlighted,
                                  bool shouldDrawButtonAsDown)
{
    const auto width = button.getWidth(), height = button.getHeight();
    // Checked before any colour or font work, so a zero or non-finite size from the host draws
    // nothing.
    if (! paintGuards::isPaintableSize ((float) width, (float) height))
        return;

    const auto look = readTextButtonLook (button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
    g.setColour (textButtonTextColour (look));

    // A nonzero direction from chevronDirection replaces the text with a painted chevron in the
    // same colour.
    if (const auto direction = chevronDirection (button.getButtonText()); direction != 0)
    {
        paintButtonChevron (g, (float) width, (float) height, direction, look.down);
        return;
    }

    // Goes through the virtual getTextButtonFont, so a subclass's font (such as the layout look's
    // scaled one) is what gets drawn here.
    const auto font = getTextButtonFont (button, height);
    if (! paintGuards::isUsableFontHeight (font.getHeight()))
        return;

    g.setFont (font);
    // One line only. Compact looks allow no horizontal squeezing (scale 1.0); other looks may
    // shrink the text to 80 % of its width.
    g.drawFittedText (titleCase (button.getButtonText()), textButtonTextBox (width, height, look),
                      juce::Justification::centred, 1, look.compact ? 1.0f : 0.8f);
}

void LookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool shouldDrawButtonAsHighlighted,
                                    bool)
{
    const auto width = (float) button.getWidth(), height = (float) button.getHeight();
    const auto look = readToggleSwitchLook (button, shouldDrawButtonAsHighlighted);
    paintToggleSwitch (g, width, height, look);

    // The track's width sets where the text starts: 9 px past its right edge.
    const auto track = toggleSwitchTrack (width, height, look.hasText);
    // A switch without text, or with an empty track, gets only the switch.
    if (! look.hasText || track.isEmpty())
        return;

    const auto left = track.getWidth() + 9.0f;
    g.setColour (
        button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (look.enabled ? 1.0f : 0.45f));
    g.setFont (toggleSwitchFont (height));
    // A width left negative by a very wide track is raised to 0, so the text area is empty instead
    // of inverted.
    g.drawFittedText (
        button.getButtonText(),
        { juce::roundToInt (left), 0, juce::roundToInt (juce::jmax (width - left, 0.0f)), juce::roundToInt (height) },
        juce::Justification::centredLeft, 1, 0.8f);
}

void LookAndFeel::changeToggleButtonWidthToFitText (juce::ToggleButton& button)
{
    const auto font = theme::makeFont (theme::regularTypeface(), 12.5f, juce::Font::plain);
    const auto textWidth = juce::roundToInt (font.getStringWidthFloat (button.getButtonText()));
    // The width is the text's width at 12.5 px in the regular face plus 36 px; position and height
    // are kept. The font here is fixed and does not follow toggleSwitchFont.
    button.setBounds (button.getX(), button.getY(), textWidth + 36, button.getHeight());
}

//==============================================================================
juce::Font LookAndFeel::getAlertWindowTitleFont()
{
    return theme::makeFont (theme::mediumTypeface(), 15.0f, juce::Font::bold);
}

juce::Font LookAndFeel::getAlertWindowMessageFont()
{
    return theme::makeFont (theme::regularTypeface(), 12.5f, juce::Font::plain);
}

juce::Font LookAndFeel::getAlertWindowFont()
{
    return theme::makeFont (theme::regularTypeface(), 12.5f, juce::Font::plain);
}

void LookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    if (! paintGuards::isPaintableSize ((float) width, (float) height))
        return;

    // The fill follows the colour table, but the outline uses the fixed palette colour, so
    // recolouring a menu changes only its fill.
    g.fillAll (findColour (juce::PopupMenu::backgroundColourId));
    g.setColour (theme::outline);
    g.drawRect (juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height), 1.0f);
}

juce::Font LookAndFeel::getPopupMenuFont()
{
    return theme::makeFont (theme::regularTypeface(), 13.5f, juce::Font::plain);
}

//==============================================================================
void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int, int, int, int,
                                juce::ComboBox& box)
{
    // The button rectangle arguments are ignored; only the box's full size and the look read from
    // it reach the painter.
    paintComboBox (g, (float) width, (float) height, readComboBoxLook (box, isButtonDown));
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    // The same 52 % rule as text buttons, kept between 9 and 13: a 24 px box gives 12.48.
    return theme::makeFont (theme::regularTypeface(), juce::jlimit (9.0f, 13.0f, (float) box.getHeight() * 0.52f),
                            juce::Font::plain);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // Only the horizontal centring flag of the box's justification reaches comboBoxTextBounds.
    const bool centred = box.getJustificationType().testFlags (juce::Justification::horizontallyCentred);
    label.setBounds (comboBoxTextBounds (box.getWidth(), box.getHeight(), centred));
    label.setFont (getComboBoxFont (box));
    // Colour and a zero border are forced on every layout pass, overriding whatever the label was
    // given.
    label.setColour (juce::Label::textColourId, theme::cream);
    label.setBorderSize (juce::BorderSize<int> (0));
}

//==============================================================================
void LookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // getLabelFont may return a label's own font, whose height could be NaN; such a label draws
    // nothing.
    const auto font = getLabelFont (label);
    if (! paintGuards::isUsableFontHeight (font.getHeight()))
        return;

    // Disabled labels are drawn at half alpha in the two custom paths below; JUCE's path handles
    // its own.
    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;

    // A slider's value text: the mono face at the label's own height, with
    // no background or outline whatever its colours say.
    if (dynamic_cast<juce::Slider*> (label.getParentComponent()) != nullptr && ! label.isBeingEdited())
    {
        const auto mono = theme::makeFont (theme::monoTypeface(), font.getHeight(), juce::Font::plain);
        const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds());
        // As many mono lines as fit the inset height, at least 1: a 30 px area with a 12.5 px font
        // gives 2.
        const auto lines = juce::jmax (1, (int) ((float) area.getHeight() / mono.getHeight()));
        drawPlainLabelText (g, label, *this, label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha),
                            mono, lines);
        return;
    }

    // A label on a dark background with no text colour of its own gets cream text. One with an
    // explicit colour keeps JUCE's painting.
    if (theme::isOnDark (&label) && ! label.isBeingEdited() && ! label.isColourSpecified (juce::Label::textColourId))
    {
        drawPlainLabelText (g, label, *this, theme::cream.withMultipliedAlpha (alpha), font, 1);
        return;
    }

    // JUCE's label painting calls back into getLabelFont, so the regular-face rule below still
    // applies.
    juce::LookAndFeel_V2::drawLabel (g, label);
}

juce::Font LookAndFeel::getLabelFont (juce::Label& label)
{
    // Labels without the property keep their height but are forced into the regular body face and
    // plain style.
    if ((bool) label.getProperties().getWithDefault (ownFontKey, false))
        return label.getFont();

    return theme::makeFont (theme::regularTypeface(), label.getFont().getHeight(), juce::Font::plain);
}

//==============================================================================
void LookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                    float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                    juce::Slider& slider)
{
    const auto area = juce::Rectangle<int> (x, y, width, height).toFloat();
    // An empty or non-finite area from the host draws nothing.
    if (! paintGuards::isPaintable (area) || area.isEmpty())
        return;

    const bool horizontal = slider.isHorizontal();

    if (isBarStyle (style))
    {
        paintLinearBar (g, area, sliderPos, style == juce::Slider::LinearBarVertical, readLinearSliderLook (slider));
        return;
    }

    if (isMultiValueStyle (style))
    {
        // JUCE's own painting, with every position kept on the track.
        const auto low = horizontal ? area.getX() : area.getY();
        const auto high = horizontal ? area.getRight() : area.getBottom();
        const auto start = horizontal ? low : high;
        juce::LookAndFeel_V4::drawLinearSlider (
            g, x, y, width, height, paintGuards::clampPosition (sliderPos, low, high, start),
            paintGuards::clampPosition (minSliderPos, low, high, start),
            paintGuards::clampPosition (maxSliderPos, low, high, start), style, slider);
        return;
    }

    // Every other linear style uses the toolkit painter, with the fill starting at
    // linearSliderOrigin.
    paintLinearSlider (g, area, sliderPos, linearSliderOrigin (slider, area), horizontal,
                       readLinearSliderLook (slider));
}

void LookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                                    float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    auto role = knobRoleOf (slider);
    auto box = juce::Rectangle<int> (x, y, width, height).toFloat();

    // Roles outside the range from KnobRole::large to KnobRole::small take this branch, including
    // the -1 from knobRoleOf. A 100 x 60 area gives a centred 60 x 60 large knob.
    if (role < KnobRole::large || role > KnobRole::small)
    {
        // A slider that is no knob of the toolkit gets a large knob in the
        // biggest square of its area; one too small for a knob gets none.
        const auto side = (float) juce::jmin (width, height);
        if (side < 8.0f)
            return;

        box = box.withSizeKeepingCentre (side, side);
        role = KnobRole::large;
    }

    drawKnob (g, box, readKnobState (slider, sliderPosProportional, rotaryStartAngle, rotaryEndAngle), role);
}

juce::Label* LookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    // JUCE's text box is restyled, not replaced. The 12.5 px height also sets the mono height that
    // drawLabel's slider branch uses. The cleared outline and background keep JUCE's painting of
    // an edited label from showing a frame, except for the orange outline while editing.
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    label->setFont (theme::makeFont (theme::monoTypeface(), 12.5f, juce::Font::plain));
    label->setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label->setColour (juce::Label::outlineWhenEditingColourId, theme::orangeAccent);
    return label;
}
} // namespace qv
