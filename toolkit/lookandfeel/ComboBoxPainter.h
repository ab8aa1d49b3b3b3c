#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look-and-feel's combo boxes, painted from a plain description of the
// box's state so that every look can be drawn without a window. Message
// thread only.
namespace qv
{
struct ComboBoxLook
{
    bool onDark = false; // drawn on a dark surface (qv::theme::isOnDark)
    bool down = false; // the popup is being opened
    bool hovered = false; // the mouse is over the box or its label
    bool focused = false; // the box or its label has the keyboard focus
    bool enabled = true; // the box and all its parents are enabled
    bool showsArrow = false; // the box is wide enough for its arrow
};

// What the look-and-feel reads from a box for its look.
ComboBoxLook readComboBoxLook (const juce::ComboBox& box, bool isButtonDown);

// Whether a box of that size has room for its arrow: at least 2.4 times as
// wide as it is tall.
bool comboBoxShowsArrow (int width, int height);

// The body, the arrow and the focus ring of a box of that size.
void paintComboBox (juce::Graphics& g, float width, float height, const ComboBoxLook& look);

// Where a box of that size places its text label: inset from both sides and
// clear of the arrow; a centred text stays centred on the box.
juce::Rectangle<int> comboBoxTextBounds (int width, int height, bool centred);
} // namespace qv
