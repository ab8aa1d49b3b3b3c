#pragma once

#include "toolkit/lookandfeel/LookAndFeel.h"

namespace qv::layout
{
// The look-and-feel of an editor laid out by the layout engine and scaled
// with its window: qv::LookAndFeel with text-button and combo-box fonts that
// follow `scale`, and a second look for the preset-name box (property
// "qvPresetName"), which shows only its text, centred over the whole box in
// the medium face, like a title. Message thread only.
class LookAndFeel : public qv::LookAndFeel
{
public:
    explicit LookAndFeel (juce::Colour accent);
    ~LookAndFeel() override;

    juce::Font getTextButtonFont (juce::TextButton& button, int buttonHeight) override;

    void drawComboBox (juce::Graphics& g, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox& box) override;
    juce::Font getComboBoxFont (juce::ComboBox& box) override;
    void positionComboBoxText (juce::ComboBox& box, juce::Label& label) override;

    // Draws nothing: the editor's help strip draws the window's grip in its
    // lower right corner, under the resize corner that takes the drag, and a
    // second grip of JUCE's own would be drawn across it.
    void drawCornerResizer (juce::Graphics& g, int width, int height, bool isMouseOver, bool isMouseDragging) override;

    // Component pixels per design pixel of the editor that uses this
    // look-and-feel. The owner writes it at the start of every layout pass,
    // before it resizes its children, so that they pick up fonts at the new
    // scale.
    float scale = 1.0f;

    // The scale the fonts are made at: `scale` itself for any size a window
    // can have; one that is not a number counts as 1, a negative one as 0,
    // and one beyond any window is limited to maxFontScale.
    float fontScale() const noexcept;
    static constexpr float maxFontScale = 100.0f;

private:
    static bool isPresetBox (const juce::ComboBox& box);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};
} // namespace qv::layout
