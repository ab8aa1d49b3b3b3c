/*
 * Builds the icon-button part: a grid with one column per icon and one row per entry of looks,
 * each cell holding a fresh qv::IconButton set to that look and placed through the Stage. The rows
 * for dark looks sit below an extra gap on a dark band. rowTop sets both the part's design height
 * and where each row is painted, so the two always agree.
 */
#include "testsupport/sheet/ToolkitSheet.h"

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"
#include "toolkit/widgets/IconButton.h"

namespace sheet
{
namespace
{
// One row of the grid: its title, whether it sits on the dark band, is a pill, is toggled or is
// disabled, and the button state it is forced into.
struct Look
{
    const char* title;
    bool onDark, pill, toggled, disabled;
    juce::Button::ButtonState state;
};

const Look looks[] = {
    { "Rest", false, false, false, false, juce::Button::buttonNormal },
    { "Hover", false, false, false, false, juce::Button::buttonOver },
    { "Pressed", false, false, false, false, juce::Button::buttonDown },
    { "Toggled on", false, false, true, false, juce::Button::buttonNormal },
    { "Disabled", false, false, false, true, juce::Button::buttonNormal },
    { "Pill", false, true, false, false, juce::Button::buttonNormal },
    { "Pill, hover", false, true, false, false, juce::Button::buttonOver },
    { "Pill, pressed", false, true, false, false, juce::Button::buttonDown },
    { "On dark", true, false, false, false, juce::Button::buttonNormal },
    { "Dark, hover", true, false, false, false, juce::Button::buttonOver },
    { "Dark, toggled on", true, false, true, false, juce::Button::buttonNormal },
    { "Dark, disabled", true, false, false, true, juce::Button::buttonNormal },
};

const char* const iconNames[] = { "Arrow ccw",     "Arrow cw",    "Chevron up", "Chevron down", "Chevron left",
                                  "Chevron right", "Floppy disk", "Dice",       "Info",         "Power",
                                  "Folder",        "Plus",        "Cross" };
// Keeps the names in step with the icon count, because the icon index is cast straight to
// qv::IconButton::Icon below.
static_assert (std::size (iconNames) == qv::IconButton::numIcons);

constexpr float labelColumn = 128.0f;
constexpr float column = 74.0f;
constexpr float headerRow = 26.0f;
constexpr float row = 30.0f;
constexpr float button = 22.0f;
constexpr float darkGap = 10.0f;

// The index of the first dark look, or the number of looks if there is none. The band runs from
// this row to the end of the table, so dark looks have to come after every light one.
size_t firstDarkLook()
{
    size_t i = 0;
    while (i < std::size (looks) && ! looks[i].onDark)
        ++i;
    return i;
}

// For example, look 8 (the first dark one) starts at 26 + 240 + 10 = 276, and rowTop(12) = 26 +
// 360 + 10 = 396 is the part's height.
float rowTop (size_t look) { return headerRow + row * (float) look + (look >= firstDarkLook() ? darkGap : 0.0f); }
} // namespace

Part iconStates()
{
    Part part;
    part.title = "Icon buttons";
    // 128 + 74 * 13 = 1090 design pixels.
    part.designWidth = (int) (labelColumn + column * (float) qv::IconButton::numIcons);
    part.designHeight = (int) rowTop (std::size (looks));
    part.paint = [] (Stage& stage)
    {
        // The dark looks sit on the header's colour, as icons in a header do.
        const auto width = labelColumn + column * (float) qv::IconButton::numIcons;
        // The band starts 2 above the first dark row, at 274, and is 396 - 274 = 122 tall.
        const auto darkTop = rowTop (firstDarkLook()) - 2.0f;
        stage.darkBand ({ 0.0f, darkTop, width, rowTop (std::size (looks)) - darkTop });

        auto& g = stage.g;
        g.setFont (qv::theme::makeFont (qv::theme::regularTypeface(), 10.5f * stage.k, juce::Font::plain));
        for (int icon = 0; icon < qv::IconButton::numIcons; ++icon)
        {
            g.setColour (qv::theme::dimText);
            // The icon names head their columns, in a box 20 high at the top.
            g.drawText (iconNames[icon],
                        stage.unit ({ labelColumn + column * (float) icon, 0.0f, column, headerRow - 6.0f }),
                        juce::Justification::centred);
        }

        for (size_t l = 0; l < std::size (looks); ++l)
        {
            const auto& look = looks[l];
            const auto top = rowTop (l);
            g.setColour (qv::theme::labelText);
            g.drawText (look.title, stage.unit ({ 12.0f, top, labelColumn - 16.0f, row }),
                        juce::Justification::centredLeft);

            for (int icon = 0; icon < qv::IconButton::numIcons; ++icon)
            {
                // A new button for every cell, so no state carries over from one look to the next.
                qv::IconButton iconButton (iconNames[icon], (qv::IconButton::Icon) icon);
                iconButton.getProperties().set (qv::property::iconPill, look.pill);
                iconButton.setToggleState (look.toggled, juce::dontSendNotification);
                iconButton.setEnabled (! look.disabled);
                iconButton.setState (look.state);
                // Centred in its cell: (74 - 22) / 2 = 26 across and (30 - 22) / 2 = 4 down.
                stage.place (iconButton, labelColumn + column * (float) icon + (column - button) / 2.0f,
                             top + (row - button) / 2.0f, button, button, look.onDark,
                             juce::String (iconNames[icon]) + " icon, " + juce::String (look.title).toLowerCase());
            }
        }
    };
    return part;
}
} // namespace sheet
