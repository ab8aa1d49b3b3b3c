#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qv
{
// What the help strip shows for one control: its title, its current value
// (sliders and combo boxes only) and its explanation. All empty when nothing
// under the mouse explains itself.
struct HelpLine
{
    juce::String title;
    juce::String text;
    juce::String value;

    bool operator== (const HelpLine&) const = default;
};

// Works out the help line for the component under the mouse inside editor:
// the nearest help properties or tooltip on the way up from under, the value
// of a slider met on that way, the text of a button or combo box when nothing
// else names the control, and the dictionary's text when no text is given.
// Empty when either is null or under lies outside the editor. Message thread.
HelpLine findHelp (const juce::Component* editor, juce::Component* under);
} // namespace qv
