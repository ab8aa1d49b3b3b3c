/*
 * Changes a few of qv::LookAndFeel's hooks so text follows the editor's window scale. Text-button
 * and combo-box fonts are multiplied by fontScale(). A combo box marked with the preset-name
 * property skips the base drawing, and its label is stretched over the whole box.
 * positionComboBoxText sets or clears the ownFont property on each label it places. The base
 * getLabelFont reads that property to decide whether the label keeps the font set here.
 */
#include "toolkit/lookandfeel/LayoutLookAndFeel.h"

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Theme.h"

#include <cmath>

namespace qv::layout
{
namespace
{
const juce::Identifier presetNameKey { property::presetName };
const juce::Identifier ownFontKey { property::ownFont };
} // namespace

LookAndFeel::LookAndFeel (juce::Colour accentColour) : qv::LookAndFeel (accentColour) {}

LookAndFeel::~LookAndFeel() = default;

float LookAndFeel::fontScale() const noexcept
{
    // NaN fails every comparison, so jlimit would return it unchanged; it has to be caught before
    // the limit.
    if (std::isnan (scale))
        return 1.0f;

    return juce::jlimit (0.0f, maxFontScale, scale);
}

bool LookAndFeel::isPresetBox (const juce::ComboBox& box)
{
    // A box that never got the property reads as false.
    return (bool) box.getProperties().getWithDefault (presetNameKey, false);
}

juce::Font LookAndFeel::getTextButtonFont (juce::TextButton&, int)
{
    // Unlike the base class, the size ignores the button's height and is never squeezed to fit:
    // 11.5 design pixels times the scale, so 23 at scale 2.
    return theme::makeFont (theme::regularTypeface(), 11.5f * fontScale(), juce::Font::plain);
}

void LookAndFeel::drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                                int buttonW, int buttonH, juce::ComboBox& box)
{
    // The preset box is only its label's text.
    if (isPresetBox (box))
        return;

    qv::LookAndFeel::drawComboBox (g, width, height, isButtonDown, buttonX, buttonY, buttonW, buttonH, box);
}

juce::Font LookAndFeel::getComboBoxFont (juce::ComboBox& box)
{
    if (isPresetBox (box))
        return theme::makeFont (theme::mediumTypeface(), 12.5f * fontScale(), juce::Font::bold);

    return theme::makeFont (theme::regularTypeface(), 12.0f * fontScale(), juce::Font::plain);
}

void LookAndFeel::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    if (! isPresetBox (box))
    {
        // Cleared on every pass so a label whose box has lost the property goes back to the base
        // class's regular face instead of keeping the bold preset font.
        label.getProperties().remove (ownFontKey);
        qv::LookAndFeel::positionComboBoxText (box, label);
        return;
    }

    label.setBounds (0, 0, box.getWidth(), box.getHeight());
    label.setFont (getComboBoxFont (box));
    label.getProperties().set (ownFontKey, true);
    label.setJustificationType (juce::Justification::centred);
    label.setColour (juce::Label::textColourId, theme::cream);
}

void LookAndFeel::drawCornerResizer (juce::Graphics&, int, int, bool, bool) {}
} // namespace qv::layout
