/*
 * Checks the colour table and the V4 colour scheme that qv::LookAndFeel sets up from its
 * constructor. The first test pairs each JUCE identifier with a fixed number and an exact ARGB
 * value, and fails with the row's name in the trace. The second reads the scheme's UI colours and
 * the look-and-feel's accent and theme members. The third shows that a label resolves its colour
 * through the look-and-feel of its parent at each lookup.
 */
#include "toolkit/lookandfeel/LookAndFeel.h"
#include "toolkit/theme/Theme.h"

#include <gtest/gtest.h>

namespace
{
// The colour table after construction. Each row names the identifier twice,
// as the number a host's other look-and-feels know it by and by JUCE's name,
// so that a renumbered JUCE identifier shows here too.
TEST (LookAndFeelColours, TableHoldsEveryOverriddenEntry)
{
    // Each row holds the expected number, JUCE's identifier, a name for the trace, and the exact
    // ARGB value that findColour must return.
    const struct
    {
        int number;
        int id;
        const char* name;
        juce::uint32 argb;
    } rows[] = {
        { 0x1005700, juce::ResizableWindow::backgroundColourId, "ResizableWindow::background", 0xff0c0d10 },
        { 0x1005701, juce::DocumentWindow::textColourId, "DocumentWindow::text", 0xffefe5d8 },
        { 0x1000281, juce::Label::textColourId, "Label::text", 0xffd0bfa6 },
        { 0x1000283, juce::Label::backgroundWhenEditingColourId, "Label::backgroundWhenEditing", 0xff24252b },
        { 0x1000284, juce::Label::textWhenEditingColourId, "Label::textWhenEditing", 0xffefe5d8 },
        { 0x1000285, juce::Label::outlineWhenEditingColourId, "Label::outlineWhenEditing", 0xffc9783f },
        { 0x1001311, juce::Slider::rotarySliderFillColourId, "Slider::rotarySliderFill", 0xffc9783f },
        { 0x1001312, juce::Slider::rotarySliderOutlineColourId, "Slider::rotarySliderOutline", 0xff2a2b31 },
        { 0x1001310, juce::Slider::trackColourId, "Slider::track", 0xffc9783f },
        { 0x1001200, juce::Slider::backgroundColourId, "Slider::background", 0xff0f1013 },
        { 0x1001300, juce::Slider::thumbColourId, "Slider::thumb", 0xff24252b },
        { 0x1001400, juce::Slider::textBoxTextColourId, "Slider::textBoxText", 0xffd0bfa6 },
        { 0x1001700, juce::Slider::textBoxOutlineColourId, "Slider::textBoxOutline", 0x00000000 },
        { 0x1001500, juce::Slider::textBoxBackgroundColourId, "Slider::textBoxBackground", 0x00000000 },
        { 0x1001600, juce::Slider::textBoxHighlightColourId, "Slider::textBoxHighlight", 0x59c9783f },
        { 0x1000100, juce::TextButton::buttonColourId, "TextButton::button", 0xff24252b },
        { 0x1000101, juce::TextButton::buttonOnColourId, "TextButton::buttonOn", 0xffc9783f },
        { 0x1000102, juce::TextButton::textColourOffId, "TextButton::textOff", 0xfff3e7d8 },
        { 0x1000103, juce::TextButton::textColourOnId, "TextButton::textOn", 0xfff3e7d8 },
        { 0x1006501, juce::ToggleButton::textColourId, "ToggleButton::text", 0xffd0bfa6 },
        { 0x1006502, juce::ToggleButton::tickColourId, "ToggleButton::tick", 0xffc9783f },
        { 0x1006503, juce::ToggleButton::tickDisabledColourId, "ToggleButton::tickDisabled", 0xff6d665e },
        { 0x1000b00, juce::ComboBox::backgroundColourId, "ComboBox::background", 0x00000000 },
        { 0x1000c00, juce::ComboBox::outlineColourId, "ComboBox::outline", 0x00000000 },
        { 0x1000a00, juce::ComboBox::textColourId, "ComboBox::text", 0xfff3e7d8 },
        { 0x1000e00, juce::ComboBox::arrowColourId, "ComboBox::arrow", 0xffd0bfa6 },
        { 0x1000d00, juce::ComboBox::buttonColourId, "ComboBox::button", 0xff24252b },
        { 0x1000700, juce::PopupMenu::backgroundColourId, "PopupMenu::background", 0xff18191d },
        { 0x1000600, juce::PopupMenu::textColourId, "PopupMenu::text", 0xfff3e7d8 },
        { 0x1000601, juce::PopupMenu::headerTextColourId, "PopupMenu::headerText", 0xffa09689 },
        { 0x1000900, juce::PopupMenu::highlightedBackgroundColourId, "PopupMenu::highlightedBackground", 0xffc9783f },
        { 0x1000800, juce::PopupMenu::highlightedTextColourId, "PopupMenu::highlightedText", 0xfff3e7d8 },
        { 0x1000200, juce::TextEditor::backgroundColourId, "TextEditor::background", 0xff24252b },
        { 0x1000201, juce::TextEditor::textColourId, "TextEditor::text", 0xffefe5d8 },
        { 0x1000205, juce::TextEditor::outlineColourId, "TextEditor::outline", 0xff2d2e33 },
        { 0x1000206, juce::TextEditor::focusedOutlineColourId, "TextEditor::focusedOutline", 0xffc9783f },
        { 0x1000202, juce::TextEditor::highlightColourId, "TextEditor::highlight", 0x4cc9783f },
        { 0x1000204, juce::CaretComponent::caretColourId, "CaretComponent::caret", 0xffefe5d8 },
        { 0x1001800, juce::AlertWindow::backgroundColourId, "AlertWindow::background", 0xff17181c },
        { 0x1001810, juce::AlertWindow::textColourId, "AlertWindow::text", 0xffefe5d8 },
        { 0x1001820, juce::AlertWindow::outlineColourId, "AlertWindow::outline", 0xff2d2e33 },
        { 0x1001b00, juce::TooltipWindow::backgroundColourId, "TooltipWindow::background", 0xff131418 },
        { 0x1001c00, juce::TooltipWindow::textColourId, "TooltipWindow::text", 0xfff3e7d8 },
        { 0x1001c10, juce::TooltipWindow::outlineColourId, "TooltipWindow::outline", 0xff0b0c0f },
        { 0x1000400, juce::ScrollBar::thumbColourId, "ScrollBar::thumb", 0x996a5d50 },
        { 0x1002800, juce::ListBox::backgroundColourId, "ListBox::background", 0xff17181c },
        { 0x1002810, juce::ListBox::outlineColourId, "ListBox::outline", 0x00000000 },
        { 0x1005813, juce::TabbedButtonBar::tabTextColourId, "TabbedButtonBar::tabText", 0xffa09689 },
        { 0x1005815, juce::TabbedButtonBar::frontTextColourId, "TabbedButtonBar::frontText", 0xffefe5d8 },
        { 0x1005801, juce::TabbedComponent::outlineColourId, "TabbedComponent::outline", 0xff2d2e33 },
        { 0x1005400, juce::GroupComponent::outlineColourId, "GroupComponent::outline", 0xff2d2e33 },
        { 0x1005410, juce::GroupComponent::textColourId, "GroupComponent::text", 0xffa09689 },
        // Not overridden: what JUCE derives from the scheme's highlighted fill
        // and widget background.
        { 0x1001a00, juce::ProgressBar::foregroundColourId, "ProgressBar::foreground (scheme)", 0xff1d1e23 },
        { 0x1001900, juce::ProgressBar::backgroundColourId, "ProgressBar::background (scheme)", 0xff17181c },
    };

    // The constructor's colour becomes the accent; none of the table values expected here equals
    // it.
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));

    // The two ProgressBar rows expect the scheme's highlightedFill and widgetBackground values
    // from the next test, so they follow the scheme rather than an entry of their own.
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (row.id, row.number);
        // Equality is exact, with no tolerance; on failure the display string shows the colour
        // that was found.
        EXPECT_EQ (lf.findColour (row.id).getARGB(), row.argb) << lf.findColour (row.id).toDisplayString (true);
    }
}

TEST (LookAndFeelColours, SchemeIsMadeFromTheBasePalette)
{
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    const auto& scheme = lf.getCurrentColourScheme();

    const struct
    {
        UI colour;
        juce::uint32 argb;
    } rows[] = {
        { UI::windowBackground, 0xff0c0d10 }, { UI::widgetBackground, 0xff17181c }, { UI::menuBackground, 0xff24252b },
        { UI::outline, 0xff2e2f35 },          { UI::defaultText, 0xffefe5d8 },      { UI::defaultFill, 0xffc9783f },
        { UI::highlightedText, 0xffefe5d8 },  { UI::highlightedFill, 0xff1d1e23 },  { UI::menuText, 0xffefe5d8 },
    };

    for (const auto& row : rows)
        EXPECT_EQ (scheme.getUIColour (row.colour).getARGB(), row.argb) << (int) row.colour;

    // The accent is kept exactly as given, and theme.outline matches the scheme's outline.
    EXPECT_EQ (lf.accent.getARGB(), 0xffa596d6u);
    EXPECT_EQ (lf.theme.outline.getARGB(), 0xff2e2f35u);
}

// A component without colours of its own takes them from the look-and-feel
// it sits under.
TEST (LookAndFeelColours, ControlsFindTheTableThroughTheirParent)
{
    qv::LookAndFeel lf (juce::Colour (0xffa596d6));
    juce::Component editor;
    juce::Label label;
    editor.addAndMakeVisible (label);
    // The look-and-feel is set on the parent after the label is added, and the label still finds
    // it.
    editor.setLookAndFeel (&lf);

    EXPECT_EQ (label.findColour (juce::Label::textColourId), qv::theme::labelText);

    // A change to the table shows at once, so the label reads the table at each lookup rather than
    // keeping a copy.
    lf.setColour (juce::Label::textColourId, juce::Colours::red);
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::red);
    // Detaches the look-and-feel before lf goes out of scope.
    editor.setLookAndFeel (nullptr);
}
} // namespace
